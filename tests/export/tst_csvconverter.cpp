/*
 * Checks the CSV export of table models from end to end, using a fixed-row model shaped like the
 * SQL table models. That model records which thread made each call and in what order, and it lets
 * a test hook the export's start and each section read, or make one read fail. Each test runs
 * CsvConverter::convert() and compares the file bytes, the file names, the console and dialog
 * signals, and the state of the progress window. formatNumber is also checked on its own against
 * QString::number. The failure, cancel and in-place cases check that no half-written file takes a
 * chosen name, and a child process killed by SIGKILL at each staging step checks what survives and
 * what the next export cleans up.
 */
#include "common/ProgressDialog.h"
#include "common/Connections.h"
#include "common/StagedFiles.h"
#include "export/CsvConverter.h"
#include "support/ClosedFolder.h"
#include "support/DbTestUtil.h"
#include "support/LongWorkProbe.h"
#include "support/PhaseHolds.h"
#include "support/TestMain.h"
#include "support/WriteShim.h"
#include "tables/TempDatabaseTableModel.h"
#include "tables/MyAbstractTableModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Row = QVector<QVariant>;

// A table model of fixed rows shaped like the SQL table models: grouped, a
// value column is followed by its flag column and shows "---" when its flag
// is not valid; flat, every column shows its stored value.
class FakeTableModel : public MyAbstractTableModel
{
public:
    // One entry per model row; each Row holds the stored value of every column, and an entry past
    // a row's end reads as an invalid QVariant, which data() returns as a cell with nothing
    // stored.
    QVector<Row> rows;
    // Reported by columnCount on its own, separate from rows, so a row shorter than this gives
    // invalid values for its last columns instead of an out-of-range access.
    int columns = 0;
    // Returned as-is by getColumnNames. In every expected header here the first name is replaced
    // by DateTime, or by Date and Time when they are separate fields.
    QStringList names;
    // Flags that isFlagValid rejects; the default {2} is the set the incorrectValues data calls
    // the sql rule, under which a stored flag 2 displays as "---".
    QSet<int> invalidFlags{2};
    // The format that getDateTimeFormat reports; stamps that do not match it come out as empty
    // date and time fields, as unmatchedStampGivesEmptyField expects.
    QString stampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Each argument setGroupByDate received, in order, so a test can check that the export set
    // grouping exactly once and to the settings' value.
    QList<bool> groupArgs;
    std::function<void()> onBegin; // runs when the export starts reading
    std::function<void()> onRead; // runs at every section read
    int failAtRead = 0;            // the read (from 1) that fails; 0: none
    // Applied inside setGroupByDate, so the visibility the export reads after grouping can differ
    // from the visibility it had before.
    QList<bool> visibilityAfterGrouping; // the list a grouping reload leaves, when set
    // Where and in which order the export called the model.
    QMutex mutex;
    // "group" and "read" in call order across both threads; guarded by mutex because reads come
    // from a thread other than the window's.
    QStringList calls;
    // Thread of the latest setGroupByDate call; rowsReadOffTheWindowThread requires the
    // application thread.
    QThread *groupedOn = nullptr;
    // Thread of the latest readRowExport call, which must differ from the application thread.
    QThread *readOn = nullptr;
    // Counts readRowExport calls from 1, the failing one included; it is raised before onRead
    // runs, so a hook sees the number of the read it runs in.
    int reads = 0;

    // Sets the base class's visibility list directly, with no reload; the grouped fixtures pass
    // false for each flag column, so only stamps and values are written.
    void setVisibility(const QList<bool> &v) { columnsVisibilityList = v; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows.size(); }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : columns; }
    // EditRole gives the raw stored value and DisplayRole the shown text. When grouped, every
    // column after the first looks one column to its right for its flag, so value 1.0 with flag 2
    // beside it shows "---" under the default rule. The look to the right also applies to flag
    // columns themselves, which flagReadFromItsOwnColumn relies on.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const Row &row = rows.at(index.row());
        // value() rather than at(): a short row gives an invalid QVariant, which the tests use as
        // a cell where nothing is stored.
        const QVariant stored = row.value(index.column());
        if (role == Qt::EditRole)
            return stored;
        if (role != Qt::DisplayRole)
            return QVariant();
        if (groupByDate && index.column() > 0) {
            // An absent flag reads as 0 through toInt(), and 0 is valid unless it is in
            // invalidFlags, so an empty cell with no flag stays empty instead of showing "---".
            const int flag = row.value(index.column() + 1).toInt();
            if (!isFlagValid(flag))
                return QStringLiteral("---");
        }
        return stored;
    }
    QStringList getColumnNames() const override { return names; }
    // Does here what a reload of the SQL models does: it switches the display mode, may swap in a
    // new visibility list, and records the thread and the call under the mutex.
    void setGroupByDate(bool group) override
    {
        groupByDate = group;
        groupArgs << group;
        if (!visibilityAfterGrouping.isEmpty())
            columnsVisibilityList = visibilityAfterGrouping;
        QMutexLocker lock(&mutex);
        groupedOn = QThread::currentThread();
        calls << QStringLiteral("group");
    }
    // The hook runs before the base class starts the export, so it acts before any row has been
    // read.
    bool beginRowExport() override
    {
        if (onBegin)
            onBegin();
        return MyAbstractTableModel::beginRowExport();
    }
    // Only flags in invalidFlags count as invalid; every other integer is valid, including the 0
    // of an absent flag.
    bool isFlagValid(int flag) const override { return !invalidFlags.contains(flag); }
    QString getDateTimeFormat() const override { return stampFormat; }
    // Records each read, then returns false without reading on read number failAtRead; otherwise
    // it runs onRead and lets the base class fill the section. The hook runs after the lock is
    // released, so a hook that waits on the window's thread holds no lock meanwhile.
    bool readRowExport(ExportSection &out, int maxRows) override
    {
        {
            QMutexLocker lock(&mutex);
            readOn = QThread::currentThread();
            calls << QStringLiteral("read");
            ++reads;
            if (reads == failAtRead)
                return false;
        }
        if (onRead)
            onRead();
        return MyAbstractTableModel::readRowExport(out, maxRows);
    }
};

// Returning "<missing>" for a file that cannot be opened makes a byte comparison fail with a
// readable value, and it never matches an expected empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Splits a CSV line into fields, honouring double quotes.
QStringList fields(const QByteArray &line, char sep)
{
    QStringList out;
    QByteArray cur;
    bool quoted = false;
    // A quote switches quoting on or off wherever it appears, not only at the start of a field;
    // inside quotes a doubled quote gives one quote. With ';' as separator, the line a;"b;""c"""
    // splits into a and b;"c".
    for (int i = 0; i < line.size(); ++i) {
        const char ch = line.at(i);
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
                cur += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == sep) {
            out << QString::fromUtf8(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last field is added after the loop, so an empty line gives one empty field and a
    // trailing separator gives a final empty field.
    out << QString::fromUtf8(cur);
    return out;
}

// One grouped parameter "U1 [V]" in two rows: an ordinary day and the
// spring-forward hour of Europe/Warsaw (02:30 UTC text).
void oneParameterGrouped(FakeTableModel &m, double first, double second)
{
    // Three columns: the stamp, the value and its flag. The flag column is hidden, so each row has
    // two fields, and both flags are 0, which is valid under the default rule.
    m.columns = 3;
    m.names = QStringList{QStringLiteral("dateTime_s"), QStringLiteral("U1 [V]")};
    m.setVisibility({true, true, false});
    m.rows = {Row{QStringLiteral("2024-01-31 13:05:07"), first, 0},
              Row{QStringLiteral("2024-03-31 02:30:00"), second, 0}};
}

// The progress window's Cancel, pressed as the user does, from the thread
// that reads the rows: it returns once the window's thread has taken it.
void pressCancel()
{
    // Blocks until the application thread has run the click, so the caller goes on only once the
    // Cancel has been taken. Calling it from the application thread itself would wait forever,
    // because Qt's blocking queued connection waits for the receiver's thread. It clicks the first
    // push button found in each visible progress window.
    QMetaObject::invokeMethod(
        qApp,
        []() {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = qobject_cast<QProgressDialog *>(w);
                if (!window || !window->isVisible())
                    continue;
                if (QPushButton *cancel = window->findChild<QPushButton *>())
                    cancel->click();
            }
        },
        Qt::BlockingQueuedConnection);
}

// Every entry of a folder, hidden ones too.
QStringList entries(const QString &folder)
{
    // Hidden entries are included so that staged files whose names start with a dot show up in the
    // listing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// While the size limit stands, a write past that many bytes of a file fails
// as on a full disk (the process's file size limit; the signal it raises is
// ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Ignoring SIGXFSZ turns a write past the limit into a failing call with EFBIG instead of
        // a signal that ends the process; the "disk" row of failureLeavesNoFile expects exactly
        // that reason.
        std::signal(SIGXFSZ, SIG_IGN);
        // The earlier limits are kept whole for the destructor. Only the soft limit is lowered; if
        // bytes exceeds the hard limit, setrlimit fails and isSet() reports false.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the earlier limits whether or not the lowering took effect.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// Tab-separated with a point decimal, ISO date and 24-hour time joined in one field. Every other
// setting keeps its default, and under the defaults the formats test shows the export grouping by
// date.
CsvExportSettings baseSettings()
{
    CsvExportSettings s;
    s.dateFormat = QStringLiteral("yyyy-MM-dd");
    s.timeFormat = QStringLiteral("HH:mm:ss");
    s.columnSeparator = '\t';
    s.decimalPoint = '.';
    return s;
}

} // namespace

// Every slot uses the same temporary folder; init() clears its files before each test, and tests
// that need a fresh subfolder remove and recreate it themselves.
class TestCsvConverter : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formats_data();
    void formats();
    void numbers_data();
    void numbers();
    void automaticPlacesReadBack();
    void numbersMatchToolkit_data();
    void numbersMatchToolkit();
    void splitting_data();
    void splitting();
    void followOnNames_data();
    void followOnNames();
    void incorrectValues_data();
    void incorrectValues();
    void invalidSampleOfSessionTable_data();
    void invalidSampleOfSessionTable();
    void flagReadFromItsOwnColumn();
    void hiddenColumnKeepsFieldsAligned();
    void hiddenColumnsReadAfterReload();
    void fieldsWithSpecialCharactersAreQuoted();
    void emptyModelWritesHeaderOnly();
    void unmatchedStampGivesEmptyField();
    void unopenableFileIsReported();
    void missingModelIsReported();
    void failedFlushIsReported();
    void progressWindowDeletedMidway();
    void rowsReadOffTheWindowThread();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void cancelWhileSavingIsRefused();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void inPlace_data();
    void inPlace();
    void successReplacesAnEarlierFile();
    void killedExport_data();
    void killedExport();
    void killedExportChild();

private:
    // Names inside the shared temporary folder, which QTemporaryDir removes with its contents when
    // the test object is destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Removes plain and hidden files left by the previous test but not subfolders; each test that uses
// a subfolder clears it on entry.
void TestCsvConverter::init()
{
    QVERIFY(m_dir.isValid());
    QDir d(m_dir.path());
    for (const QString &f : d.entryList(QDir::Files | QDir::Hidden))
        d.remove(f);
}

// Each row gives the date and time formats, whether they get separate fields, the character
// joining them otherwise, the column separator, the decimal point, the places (0 for automatic)
// and the whole expected file. The values 1.5 and 1000000 show automatic places dropping trailing
// zeros: 1.5 comes out as 1,500 with 3 places and as 1,5 with automatic places.
void TestCsvConverter::formats_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("separate");
    QTest::addColumn<char>("joiner");
    QTest::addColumn<char>("separator");
    QTest::addColumn<char>("decimal");
    QTest::addColumn<int>("places");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("iso blank tab comma auto")
        << "yyyy-MM-dd" << "HH:mm:ss" << false << ' ' << '\t' << ',' << 0
        << QByteArray("DateTime\tU1 [V]\r\n2024-01-31 13:05:07\t1,5\r\n2024-03-31 02:30:00\t1000000");
    QTest::newRow("dotted date T semicolon comma 3")
        << "dd.MM.yyyy" << "HH:mm:ss.zzz" << false << 'T' << ';' << ',' << 3
        << QByteArray("DateTime;U1 [V]\r\n31.01.2024T13:05:07.000;1,500\r\n31.03.2024T02:30:00.000;1000000,000");
    QTest::newRow("us separate comma point 2")
        << "MM/dd/yy" << "h:m:s ap" << true << ' ' << ',' << '.' << 2
        << QByteArray("Date,Time,U1 [V]\r\n01/31/24,1:5:7 pm,1.50\r\n03/31/24,2:30:0 am,1000000.00");
    QTest::newRow("yyyy.MM.dd separate tab comma 1")
        << "yyyy.MM.dd" << "HH:mm:ss" << true << ' ' << '\t' << ',' << 1
        << QByteArray("Date\tTime\tU1 [V]\r\n2024.01.31\t13:05:07\t1,5\r\n2024.03.31\t02:30:00\t1000000,0");
    QTest::newRow("dd-MM-yy blank semicolon point 5")
        << "dd-MM-yy" << "HH:mm:ss" << false << ' ' << ';' << '.' << 5
        << QByteArray("DateTime;U1 [V]\r\n31-01-24 13:05:07;1.50000\r\n31-03-24 02:30:00;1000000.00000");
    QTest::newRow("dd-MM-yyyy T comma point 4")
        << "dd-MM-yyyy" << "HH:mm:ss.zzz" << false << 'T' << ',' << '.' << 4
        << QByteArray("DateTime,U1 [V]\r\n31-01-2024T13:05:07.000,1.5000\r\n31-03-2024T02:30:00.000,1000000.0000");
    QTest::newRow("dd.MM.yy separate semicolon comma auto")
        << "dd.MM.yy" << "h:m:s ap" << true << ' ' << ';' << ',' << 0
        << QByteArray("Date;Time;U1 [V]\r\n31.01.24;1:5:7 pm;1,5\r\n31.03.24;2:30:0 am;1000000");
    QTest::newRow("MM/dd/yyyy blank tab point auto")
        << "MM/dd/yyyy" << "HH:mm:ss" << false << ' ' << '\t' << '.' << 0
        << QByteArray("DateTime\tU1 [V]\r\n01/31/2024 13:05:07\t1.5\r\n03/31/2024 02:30:00\t1000000");
}

// Checks the file bytes, that grouping was set once to true, and the last console message, whose
// text starts "Saved 2 records i" at level 1. The expected texts end rows with CRLF but put no
// line break after the last row.
void TestCsvConverter::formats()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, separate);
    QFETCH(char, joiner);
    QFETCH(char, separator);
    QFETCH(char, decimal);
    QFETCH(int, places);
    QFETCH(QByteArray, expected);

    FakeTableModel m;
    oneParameterGrouped(m, 1.5, 1000000.0);
    CsvExportSettings s;
    s.dateFormat = date;
    s.timeFormat = time;
    s.separateDateTimeColumns = separate;
    s.dateTimeSeparator = joiner;
    s.columnSeparator = separator;
    s.decimalPoint = decimal;
    s.decimalPlaces = qint16(places);
    CsvConverter c(path("export.csv"), s, &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), expected);
    QCOMPARE(m.groupArgs, QList<bool>{true});
    QCOMPARE(console.last().at(0).toString().left(17), QStringLiteral("Saved 2 records i"));
    QCOMPARE(console.last().at(1).toInt(), 1);
}

// Automatic places (0) keep at most 15 significant digits and switch to exponent form for 1e15 and
// 1e-05, as the toolkit's 'g' does. Fixed places round the exact binary value, so only values
// whose binary form is exactly the decimal tie round away from zero.
void TestCsvConverter::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<char>("decimal");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("1.5 auto") << 1.5 << 0 << '.' << QByteArray("1.5");
    QTest::newRow("million auto") << 1e6 << 0 << '.' << QByteArray("1000000");
    QTest::newRow("1e20 auto") << 1e20 << 0 << '.' << QByteArray("1e+20");
    QTest::newRow("1e15 auto") << 1e15 << 0 << '.' << QByteArray("1e+15");
    QTest::newRow("0.0001 auto") << 0.0001 << 0 << '.' << QByteArray("0.0001");
    QTest::newRow("0.00001 auto") << 0.00001 << 0 << '.' << QByteArray("1e-05");
    // Binary noise past 15 digits goes; 15 digits stay.
    QTest::newRow("224.876 auto") << 224.87599999999998 << 0 << '.' << QByteArray("224.876");
    QTest::newRow("computed sum auto") << 0.1 + 0.2 << 0 << ',' << QByteArray("0,3");
    QTest::newRow("10000.75 auto") << 10000.75 << 0 << '.' << QByteArray("10000.75");
    QTest::newRow("15 digits auto") << 123456789.012345 << 0 << '.' << QByteArray("123456789.012345");
    QTest::newRow("16 digits auto") << 123456789012345.6 << 0 << '.' << QByteArray("123456789012346");
    // An exact tie at the 15th digit goes away from zero, as the toolkit's does.
    QTest::newRow("tie auto") << 562949953421312.5 << 0 << '.' << QByteArray("562949953421313");
    QTest::newRow("integer tie auto") << 1000000000000005.0 << 0 << '.' << QByteArray("1.00000000000001e+15");
    QTest::newRow("negative zero auto") << -0.0 << 0 << '.' << QByteArray("0");
    QTest::newRow("infinity auto") << -qInf() << 0 << '.' << QByteArray("-inf");
    QTest::newRow("131400.25 auto") << 131400.25 << 0 << '.' << QByteArray("131400.25");
    QTest::newRow("12345678901.5 auto") << 12345678901.5 << 0 << ',' << QByteArray("12345678901,5");
    QTest::newRow("100 auto") << 100.0 << 0 << '.' << QByteArray("100");
    QTest::newRow("0.1 auto") << 0.1 << 0 << '.' << QByteArray("0.1");
    QTest::newRow("negative 3") << -0.5 << 3 << ',' << QByteArray("-0,500");
    QTest::newRow("1.5 3 comma") << 1.5 << 3 << ',' << QByteArray("1,500");
    QTest::newRow("rounding 2") << 2.675 << 2 << '.' << QByteArray("2.67"); // 2.67499999... in binary
    QTest::newRow("zero 1") << 0.0 << 1 << '.' << QByteArray("0.0");
    QTest::newRow("negative zero 1") << -0.0 << 1 << '.' << QByteArray("0.0");
    QTest::newRow("rounds to negative zero 1") << -0.04 << 1 << '.' << QByteArray("-0.0");
    // Exact ties (the binary value is the decimal) round away from zero.
    QTest::newRow("tie 1") << 231.25 << 1 << '.' << QByteArray("231.3");
    QTest::newRow("negative tie 1") << -6.25 << 1 << ',' << QByteArray("-6,3");
    QTest::newRow("tie 2") << 0.125 << 2 << '.' << QByteArray("0.13");
    QTest::newRow("below the tie in binary 1") << 9.95 << 1 << '.' << QByteArray("9.9"); // 9.9499999...
    QTest::newRow("above the tie in binary 2") << 99.995 << 2 << '.' << QByteArray("100.00"); // 99.99500000...45
    QTest::newRow("tie 4") << 9999.96875 << 4 << '.' << QByteArray("9999.9688");
    QTest::newRow("tie 5") << -0.984375 << 5 << '.' << QByteArray("-0.98438");
    QTest::newRow("tie after nines") << 99.75 << 1 << '.' << QByteArray("99.8");
    QTest::newRow("no tie 5") << 1.0 / 1048576 << 5 << '.' << QByteArray("0.00000"); // 9.5367431640625e-07
}

// formatNumber is static, so it is checked without a model or a file.
void TestCsvConverter::numbers()
{
    QFETCH(double, value);
    QFETCH(int, places);
    QFETCH(char, decimal);
    QFETCH(QByteArray, text);
    QCOMPARE(CsvConverter::formatNumber(value, places, decimal), text);
}

void TestCsvConverter::automaticPlacesReadBack()
{
    // Up to 15 significant digits read back as the same double.
    const double values[] = {131400.25, 12345678901.5, -273.15, 6.02214076e23, 230.123456789, 0.1, 1e-300,
                             999999999999999.0};
    for (double v : values) {
        const QByteArray t = CsvConverter::formatNumber(v, 0, '.');
        QCOMPARE(t.toDouble(), v);
    }
    // Computed values lose the noise of their last binary digits.
    QCOMPARE(CsvConverter::formatNumber(1.0 / 3.0, 0, '.'), QByteArray("0.333333333333333"));
    // 0.1 * 3 is 0.30000000000000004 in binary; at 15 significant digits it prints as 0.3.
    QCOMPARE(CsvConverter::formatNumber(0.1 * 3, 0, '.'), QByteArray("0.3"));
}

// One row per places setting, from 0 (automatic) to 5, so that a mismatch shows which mode it came
// from.
void TestCsvConverter::numbersMatchToolkit_data()
{
    QTest::addColumn<int>("places");
    for (int places = 0; places <= 5; ++places)
        QTest::newRow(places == 0 ? "auto" : qPrintable(QStringLiteral("%1 places").arg(places))) << places;
}

// The export's own conversion against the toolkit's on many values: any
// bits, decimals as instruments write them, and exact ties of every kind.
void TestCsvConverter::numbersMatchToolkit()
{
    QFETCH(int, places);
    // A fixed seed for each row makes every run draw the same values, so a failure repeats.
    QRandomGenerator random(4700u + uint(places));
    QVector<double> values;
    const int n = 15000;
    values.reserve(6 * n);
    for (int i = 0; i < n; ++i) {
        // Any finite double.
        const quint64 bits = random.generate64();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values << any;
        // Decimals of up to six places, up to a billion.
        const double scale = std::pow(10.0, random.bounded(7));
        // An integer in [-1e9, 1e9) divided by 10^k for k from 0 to 6 gives the decimals
        // instruments write; for example, 1000123456 minus 1e9, divided by 10^3, is 123.456.
        values << double(qint64(random.bounded(2000000000.0)) - 1000000000) / scale;
        // Ties of 'f': k / 2^j.
        values << std::ldexp(double(qint64(random.generate64() >> 20)) - (1LL << 43), -random.bounded(1, 24));
        // Ties of 15 significant digits below 1e15: m / 2^j, m odd, with a
        // 16-digit decimal.
        const int j = random.bounded(1, 23);
        // m/2^j times 10^j is m·5^j. Bounding m to [1e15/5^j, 1e16/5^j) makes that a 16-digit
        // integer, and an odd m makes it end in 5, a tie at the 15th digit. For j = 1, m =
        // 200000000000001 gives 100000000000000.5. The 9e15 cap keeps m below 2^53, so the double
        // holds m exactly.
        const double low = std::ceil(1e15 / std::pow(5.0, j)), high = std::min(1e16 / std::pow(5.0, j), 9e15);
        // Skips a j whose range holds no integer.
        if (low < high) {
            // The OR with 1 forces m to be odd.
            const quint64 m = quint64(low + random.bounded(high - low)) | 1;
            values << std::ldexp(double(m), -j);
        }
        // Integer ties of 15 significant digits.
        values << double(quint64(1e15) + quint64(random.bounded(9e14)) * 10 + 5);
        // 17-digit integers ending in 50 lie where doubles are spaced 2 apart, and 4 apart above
        // 2^54, so some are stored exactly as ties and others land beside them.
        values << double(quint64(1e16) + quint64(random.bounded(9e13)) * 100 + 50);
    }
    // Edge values, added once: both zeros, both infinities, NaN, the smallest subnormal and the
    // largest finite magnitudes.
    values << 0.0 << -0.0 << qInf() << -qInf() << qQNaN() << std::numeric_limits<double>::denorm_min()
           << std::numeric_limits<double>::max() << std::numeric_limits<double>::lowest();

    // Every mismatch is counted, but only the first five are printed, so a broken conversion does
    // not flood the log.
    int mismatches = 0;
    for (double v : qAsConst(values)) {
        // Each value is also tried negated, so negative ties and the negated edge values are
        // compared too.
        for (double sign : {1.0, -1.0}) {
            const double x = v * sign;
            const QByteArray ours = CsvConverter::formatNumber(x, places, '.');
            // The reference text is QString::number with 'g' and 15 digits for automatic places
            // and 'f' otherwise, compared as Latin-1 bytes with '.' as the decimal point on both
            // sides.
            const QByteArray toolkit =
                (places == 0 ? QString::number(x, 'g', 15) : QString::number(x, 'f', places)).toLatin1();
            if (ours != toolkit && ++mismatches <= 5)
                qWarning("%.17g with %d places: %s, the toolkit %s", x, places, ours.constData(),
                         toolkit.constData());
        }
    }
    QCOMPARE(mismatches, 0);
}

// Rows, and the number of files expected at 100 rows per file: 0 rows still make one file, and 101
// rows make two.
void TestCsvConverter::splitting_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("files");
    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("limit") << 100 << 1;
    QTest::newRow("limit + 1") << 101 << 2;
    QTest::newRow("2 x limit + 50") << 250 << 3;
}

void TestCsvConverter::splitting()
{
    // For 250 rows: files of 100, 100 and 50 rows named export.csv, export_1.csv and export_2.csv,
    // each with its own header, and the P values running from 1 to 250 across them.
    QFETCH(int, rows);
    QFETCH(int, files);
    const int limit = 100;

    FakeTableModel m;
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    for (int r = 0; r < rows; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 00:00:00"), double(r + 1), 0};
    CsvExportSettings s = baseSettings();
    s.limitRecordsPerFile = true;
    s.maxRecordsPerFile = limit;
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    // recordsWritten counts rows only, not header lines.
    QCOMPARE(c.recordsWritten(), qint64(rows));

    QStringList expectedNames{path("export.csv")};
    for (int i = 1; i < files; ++i)
        expectedNames << path(QStringLiteral("export_%1.csv").arg(i));
    QCOMPARE(c.writtenFiles(), expectedNames);
    // The QDir::Files filter without Hidden counts visible files only; there must be exactly as
    // many as the export wrote.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), files);

    int next = 1;
    for (int i = 0; i < files; ++i) {
        const QByteArray text = readAll(expectedNames.at(i));
        // Rows in file i: 100 for each full file and the remainder for the last; with 0 rows the
        // single file holds none.
        const int inFile = qMin(limit, rows - i * limit);
        if (inFile == 0) {
            QCOMPARE(text, QByteArray("DateTime\tP\r\n")); // the header alone
            continue;
        }
        QVERIFY2(!text.endsWith("\n"), qPrintable(expectedNames.at(i)));
        QCOMPARE(text.count("\r\n"), inFile); // the header's and one between each pair of rows
        // Every line break is a CRLF; no bare LF appears.
        QCOMPARE(text.count('\n'), text.count("\r\n"));
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.first(), QByteArray("DateTime\tP\r"));
        for (int l = 1; l < lines.size(); ++l)
            QCOMPARE(fields(lines.at(l).trimmed(), '\t').value(1), QString::number(next++));
    }
    QCOMPARE(next, rows + 1);
}

// The number goes before the first dot of the name, and a name without a dot gets the number
// followed by a trailing dot.
void TestCsvConverter::followOnNames_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("two dots") << "a.b.csv" << "a_1.b.csv";
    QTest::newRow("no suffix") << "export" << "export_1.";
}

void TestCsvConverter::followOnNames()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    FakeTableModel m;
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    // 101 rows at 100 per file force exactly one follow-on file.
    for (int r = 0; r < 101; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 00:00:00"), 1.0, 0};
    CsvExportSettings s = baseSettings();
    s.limitRecordsPerFile = true;
    s.maxRecordsPerFile = 100;
    CsvConverter c(path(first), s, &m);
    QVERIFY(c.convert());
    QCOMPARE(c.writtenFiles(), (QStringList{path(first), path(second)}));
    QVERIFY(QFile::exists(path(second)));
}

// handling 0 keeps the model's "---", 1 writes an empty field, and 2 writes
// errorValueCustomString. badFlag is one flag taken from the invalid set given to the model.
void TestCsvConverter::incorrectValues_data()
{
    QTest::addColumn<QList<int>>("invalidFlags");
    QTest::addColumn<int>("badFlag");
    QTest::addColumn<int>("handling");
    QTest::addColumn<QByteArray>("row");

    // Cells: a valid value, an invalid one, no value at that time, and a
    // stored sample without a number that is flagged invalid: the flag is
    // tested first, so it gets the handling; only where nothing is stored
    // does a field stay empty.
    const QList<int> sqlRule{2};
    const QList<int> recordRule{1, 256};
    QTest::newRow("sql rule, leave") << sqlRule << 2 << 0 << QByteArray("5.5;---;;---");
    QTest::newRow("sql rule, empty") << sqlRule << 2 << 1 << QByteArray("5.5;;;");
    QTest::newRow("sql rule, custom") << sqlRule << 2 << 2 << QByteArray("5.5;ERR;;ERR");
    QTest::newRow("record rule, leave") << recordRule << 256 << 0 << QByteArray("5.5;---;;---");
    QTest::newRow("record rule, empty") << recordRule << 256 << 1 << QByteArray("5.5;;;");
    QTest::newRow("record rule, custom") << recordRule << 1 << 2 << QByteArray("5.5;ERR;;ERR");
}

void TestCsvConverter::incorrectValues()
{
    QFETCH(QList<int>, invalidFlags);
    QFETCH(int, badFlag);
    QFETCH(int, handling);
    QFETCH(QByteArray, row);

    FakeTableModel m;
    // Replaces the default rule, so under recordRule the flags 1 and 256 are invalid and 2 is not.
    m.invalidFlags = QSet<int>(invalidFlags.begin(), invalidFlags.end());
    // Nine columns: the stamp, then four value/flag pairs. A is 5.5 with a valid flag, B is 7.25
    // with badFlag, C has neither value nor flag, and D has no value but badFlag.
    m.columns = 9;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                          QStringLiteral("D")};
    m.rows = {Row{QStringLiteral("2024-05-01 10:00:00"), 5.5, 0, 7.25, badFlag, QVariant(), QVariant(), QVariant(),
                  badFlag}};
    CsvExportSettings s = baseSettings();
    s.columnSeparator = ';';
    s.incorrectValuesHandling = handling;
    s.errorValueCustomString = QStringLiteral("ERR");
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime;A;B;C;D\r\n2024-05-01 10:00:00;") + row);
}

// The second row's T field for each handling; RH's 40 follows it unchanged.
void TestCsvConverter::invalidSampleOfSessionTable_data()
{
    QTest::addColumn<int>("handling");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("leave") << 0 << QByteArray("---;40");
    QTest::newRow("empty") << 1 << QByteArray(";40");
    QTest::newRow("custom") << 2 << QByteArray("ERR;40");
}

// A session's grouped table: T holds a sample without a number flagged
// invalid at the second time, RH nothing at the first.
void TestCsvConverter::invalidSampleOfSessionTable()
{
    QFETCH(int, handling);
    QFETCH(QByteArray, second);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A connection name and a database file for each row keep the rows from sharing a connection.
    const QString name = QStringLiteral("invalid%1").arg(handling);
    {
        QSqlDatabase db = testdb::open(name, dir.filePath(name + QStringLiteral(".sqlite")), testdb::Sync::Scratch);
        QCOMPARE(testdb::exec(db, {QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, name TEXT, "
                                                  "unit TEXT)"),
                                   QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY, idParameters INTEGER, "
                                                  "value DOUBLE, flag SMALLINT, dateTime INT8, observationId INT8)"),
                                   QStringLiteral("INSERT INTO Parameters VALUES (1, 'T', 'C'), (2, 'RH', '%')"),
                                   QStringLiteral("INSERT INTO Data VALUES (NULL, 1, 21.5, 0, 1700000000000, NULL), "
                                                  "(NULL, 1, NULL, 2, 1700000060000, NULL), "
                                                  "(NULL, 2, 40, 0, 1700000060000, NULL)")}),
                 QStringList());
        // Header names come out as the parameter name followed by its unit in brackets, such as "T
        // [C]".
        TempDatabaseTableModel m(db);
        CsvExportSettings s = baseSettings();
        s.columnSeparator = ';';
        s.incorrectValuesHandling = handling;
        s.errorValueCustomString = QStringLiteral("ERR");
        CsvConverter c(path("export.csv"), s, &m);
        QVERIFY(c.convert());
    }
    Connections::remove(name);
    // 1700000000000 ms since the epoch appears as 2023-11-14 22:13:20, and the second time one
    // minute later. RH's absent first sample is an empty field, and T's NULL sample flagged 2 gets
    // the handling.
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime;T [C];RH [%]\r\n2023-11-14 22:13:20;21.5;\r\n"
                                                     "2023-11-14 22:14:20;")
                                              + second);
}

void TestCsvConverter::flagReadFromItsOwnColumn()
{
    // The flag column of A shows "---" because the value to its right (B,
    // 2.0) reads as an invalid flag; A's own flag, 2, is what counts.
    FakeTableModel m;
    m.columns = 5;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("A"), QStringLiteral("B")};
    // Stamp, A 7.5, A's flag 2, B 2.0, B's flag 0. Handling 1 empties A; B is valid and prints as
    // 2 because automatic places drop the zero fraction.
    m.rows = {Row{QStringLiteral("2024-05-01 10:00:00"), 7.5, 2, 2.0, 0}};
    CsvExportSettings s = baseSettings();
    s.columnSeparator = ';';
    s.incorrectValuesHandling = 1;
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime;A;B\r\n2024-05-01 10:00:00;;2"));
}

// Flat export with the device name hidden: a hidden column leaves both the header and the rows,
// and every line must keep six fields, with Date and Time counting as two.
void TestCsvConverter::hiddenColumnKeepsFieldsAligned()
{
    FakeTableModel m;
    m.columns = 6;
    m.names = QStringList{QStringLiteral("Time"), QStringLiteral("Device name"), QStringLiteral("Name"),
                          QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Flag")};
    m.setVisibility({true, false, true, true, true, true});
    m.rows = {Row{QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("Meter A"), QStringLiteral("U1"), 230.5,
                  QStringLiteral("V"), QString::fromUtf8("\u2714")},
              Row{QStringLiteral("2024-05-01 10:01:00"), QStringLiteral("Meter A"), QStringLiteral("I1"), QVariant(),
                  QStringLiteral("A"), QString::fromUtf8("\u2716")}};
    CsvExportSettings s = baseSettings();
    s.groupByDate = false;
    s.columnSeparator = ',';
    s.separateDateTimeColumns = true;
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    // Grouping is set from the settings once, even when the value is false.
    QCOMPARE(m.groupArgs, QList<bool>{false});
    const QList<QByteArray> lines = readAll(path("export.csv")).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QByteArray("Date,Time,Name,Value,Unit,Flag\r"));
    // The check marks reach the file as UTF-8 bytes, which is how the byte literal here encodes
    // them.
    QCOMPARE(lines.at(1), QByteArray("2024-05-01,10:00:00,U1,230.5,V,\u2714\r"));
    // No value: an empty field, not 0.
    QCOMPARE(lines.at(2), QByteArray("2024-05-01,10:01:00,I1,,A,\u2716"));
    for (const QByteArray &l : lines)
        QCOMPARE(fields(l.trimmed(), ',').size(), 6);
}

void TestCsvConverter::hiddenColumnsReadAfterReload()
{
    // The flat reload decides which columns are hidden (the instrument name
    // of a file session): header and rows follow the reloaded model.
    FakeTableModel m;
    // Visibility starts with every column shown and only the grouping reload hides the device
    // name; an export that read visibility before grouping would write "Device name" and "Meter
    // A".
    m.columns = 4;
    m.names = QStringList{QStringLiteral("Time"), QStringLiteral("Device name"), QStringLiteral("Name"),
                          QStringLiteral("Value")};
    m.setVisibility({true, true, true, true});
    m.visibilityAfterGrouping = {true, false, true, true};
    m.rows = {Row{QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("Meter A"), QStringLiteral("U1"), 230.5}};
    CsvExportSettings s = baseSettings();
    s.groupByDate = false;
    s.columnSeparator = ';';
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime;Name;Value\r\n2024-05-01 10:00:00;U1;230.5"));
}

// Fields holding the separator, a double quote or a line break are wrapped in quotes with inner
// quotes doubled, in the header too. "ok" and 1,25 hold none of ';', '"' or LF and stay bare, so
// the comma decimal point needs no quotes with ';' as separator.
void TestCsvConverter::fieldsWithSpecialCharactersAreQuoted()
{
    FakeTableModel m;
    m.columns = 6;
    m.names = QStringList{QStringLiteral("Time"), QStringLiteral("Device; name"), QStringLiteral("Name"),
                          QStringLiteral("Value"), QStringLiteral("Unit"), QStringLiteral("Flag")};
    m.setVisibility({true, true, true, true, true, true});
    // The LF inside "U1\nL2" stays raw within its quotes, so the expected row breaks in the middle
    // of that field.
    m.rows = {Row{QStringLiteral("2024-05-01 10:00:00"), QStringLiteral("Hall \"B\"; east"),
                  QStringLiteral("U1\nL2"), 1.25, QStringLiteral("V;m"), QStringLiteral("ok")}};
    CsvExportSettings s = baseSettings();
    s.groupByDate = false;
    s.columnSeparator = ';';
    s.decimalPoint = ',';
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    const QByteArray text = readAll(path("export.csv"));
    QCOMPARE(text, QByteArray("DateTime;\"Device; name\";Name;Value;Unit;Flag\r\n"
                              "2024-05-01 10:00:00;\"Hall \"\"B\"\"; east\";\"U1\nL2\";1,25;\"V;m\";ok"));

    // The custom error text is quoted the same way.
    FakeTableModel g;
    oneParameterGrouped(g, 1.0, 2.0);
    // Gives the second row flag 2, invalid under the default rule, so its value becomes the custom
    // text.
    g.rows[1][2] = 2;
    CsvExportSettings gs = baseSettings();
    gs.columnSeparator = ',';
    gs.incorrectValuesHandling = 2;
    gs.errorValueCustomString = QStringLiteral("n/a, \"bad\"");
    CsvConverter gc(path("grouped.csv"), gs, &g);
    QVERIFY(gc.convert());
    // With ',' as separator, the comma and quotes in the custom text force quoting and doubling.
    QVERIFY(readAll(path("grouped.csv")).endsWith("02:30:00,\"n/a, \"\"bad\"\"\""));
}

void TestCsvConverter::emptyModelWritesHeaderOnly()
{
    // With no rows the file still gets its header and a CRLF after it; the console starts with the
    // start message and reports 0 records.
    FakeTableModel m;
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    CsvConverter c(path("export.csv"), baseSettings(), &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime\tP\r\n"));
    QCOMPARE(console.first().at(0).toString(), QStringLiteral("Start converting to csv"));
    QVERIFY(console.last().at(0).toString().startsWith(QStringLiteral("Saved 0 records in: ")));
}

void TestCsvConverter::unmatchedStampGivesEmptyField()
{
    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    // A stamp in another format than the model's cannot be read, so its date-time field is empty
    // while its value is still written.
    m.rows[0][0] = QStringLiteral("31/01/2024 13:05");
    CsvExportSettings s = baseSettings();
    s.columnSeparator = ';';
    CsvConverter c(path("export.csv"), s, &m);
    QVERIFY(c.convert());
    QCOMPARE(readAll(path("export.csv")), QByteArray("DateTime;U1 [V]\r\n;1\r\n2024-03-31 02:30:00;2"));

    // A model with milliseconds in its stamps.
    m.stampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    m.rows[0][0] = QStringLiteral("2024-01-31 13:05:07.250");
    s.timeFormat = QStringLiteral("HH:mm:ss.zzz");
    s.separateDateTimeColumns = true;
    CsvConverter ms(path("ms.csv"), s, &m);
    QVERIFY(ms.convert());
    // Now the first stamp matches the format with milliseconds and the second, which lacks them,
    // does not; with separate fields it gives two empty fields.
    QCOMPARE(readAll(path("ms.csv")), QByteArray("Date;Time;U1 [V]\r\n2024-01-31;13:05:07.250;1\r\n;;2"));
}

void TestCsvConverter::unopenableFileIsReported()
{
    // A folder that does not exist makes opening fail. One dialog carries the failure at level 3,
    // and the console gives the failure naming the path, followed by the system's reason, here
    // ENOENT.
    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    const QString name = path(QStringLiteral("no/such/folder/export.csv"));
    CsvConverter c(name, baseSettings(), &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QSignalSpy dialog(&c, &CsvConverter::dialogMessage);
    QVERIFY(!c.convert());
    QCOMPARE(dialog.size(), 1);
    QCOMPARE(dialog.first().at(0).toString(), QStringLiteral("Unable to write into a file"));
    // Argument 2 of dialogMessage is the level. Across these tests the console levels are 0 for
    // the start, 1 for saved, 2 for notices and cancels, and 3 for failures.
    QCOMPARE(dialog.first().at(2).toInt(), 3);
    // The failure, then the system's reason.
    QCOMPARE(console.at(console.size() - 2).at(0).toString(),
             QStringLiteral("Unable to write into a file (") + name + ")");
    QCOMPARE(console.last().at(0).toString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
    QCOMPARE(console.last().at(1).toInt(), 3);
}

void TestCsvConverter::missingModelIsReported()
{
    // A null model fails before any file is made: one dialog, and no file under the name.
    CsvConverter c(path("export.csv"), baseSettings(), nullptr);
    QSignalSpy dialog(&c, &CsvConverter::dialogMessage);
    QVERIFY(!c.convert());
    QCOMPARE(dialog.size(), 1);
    QVERIFY(!QFile::exists(path("export.csv")));
}

void TestCsvConverter::failedFlushIsReported()
{
    // /dev/full opens but fails every write with ENOSPC; the test is skipped where that device is
    // absent or not writable.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no /dev/full");
    // Everything fits the file's buffer until the end: only the final flush
    // meets the full disk, and the export must not count as saved.
    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    CsvConverter c(QStringLiteral("/dev/full"), baseSettings(), &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QSignalSpy dialog(&c, &CsvConverter::dialogMessage);
    QVERIFY(!c.convert());
    QCOMPARE(dialog.size(), 1);
    QCOMPARE(dialog.first().at(0).toString(), QStringLiteral("Unable to write into a file"));
    // No console message may claim the records were saved.
    for (const QList<QVariant> &call : console)
        QVERIFY(!call.at(0).toString().startsWith(QStringLiteral("Saved")));

    // Rows past the buffer fail at their own write.
    for (int r = 0; r < 20000; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 10:00:00"), 123456.5, 0};
    // About 600 KB of rows at roughly 30 bytes each; the failure is still reported through exactly
    // one dialog.
    CsvConverter big(QStringLiteral("/dev/full"), baseSettings(), &m);
    QSignalSpy bigDialog(&big, &CsvConverter::dialogMessage);
    QVERIFY(!big.convert());
    QCOMPARE(bigDialog.size(), 1);
}

void TestCsvConverter::progressWindowDeletedMidway()
{
    // Each read queues the deletion of the first ProgressDialog on the window's thread without
    // waiting for it. The export must survive its window going away and still write all 120000
    // rows; deleted must show that at least one deletion ran during convert().
    FakeTableModel m;
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    for (int r = 0; r < 120000; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 10:00:00"), 1.0, 0};
    int deleted = 0;
    m.onRead = [&deleted]() {
        // What a closing main window does to the progress window, on the
        // window's thread, while the rows are read on another.
        QMetaObject::invokeMethod(
            qApp,
            [&deleted]() {
                for (QWidget *w : QApplication::allWidgets()) {
                    if (auto *p = qobject_cast<ProgressDialog *>(w)) {
                        // break ends the loop at once, because deleting the window also deletes
                        // its child widgets, which are still in the list from allWidgets().
                        delete p;
                        ++deleted;
                        break;
                    }
                }
            },
            Qt::QueuedConnection);
    };
    CsvConverter c(path("export.csv"), baseSettings(), &m);
    QVERIFY(c.convert());
    QVERIFY(deleted >= 1);
    QCOMPARE(c.recordsWritten(), qint64(120000));
}

namespace {

// 3000 rows of one parameter: the export reads them in three sections (256
// rows, the rest, then none).
void threeSections(FakeTableModel &m)
{
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    for (int r = 0; r < 3000; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 10:00:00"), double(r), 0};
}

} // namespace

// Grouping must happen on the application thread and the reads on another, while the application
// thread keeps handling events: each read's blocking call returns only because the window's thread
// runs it.
void TestCsvConverter::rowsReadOffTheWindowThread()
{
    FakeTableModel m;
    threeSections(m);
    // What the window's thread shows while the rows are read: a progress
    // window in view, with a Cancel.
    QStringList shown;
    // At each read, captures the label of the visible progress window, with " [Cancel]" added when
    // its Cancel is enabled.
    m.onRead = [&shown]() {
        QMetaObject::invokeMethod(
            qApp,
            [&shown]() {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *window = qobject_cast<QProgressDialog *>(w); window && window->isVisible()) {
                        QPushButton *cancel = window->findChild<QPushButton *>();
                        shown << window->labelText() + (cancel && cancel->isEnabled() ? " [Cancel]" : "");
                    }
            },
            Qt::BlockingQueuedConnection);
    };
    CsvConverter c(path("export.csv"), baseSettings(), &m);
    QVERIFY(c.convert());
    QCOMPARE(c.recordsWritten(), qint64(3000));
    // The grouping is set on the window's thread before anything is read;
    // the rows are read on another.
    QCOMPARE(m.groupedOn, qApp->thread());
    QVERIFY(m.readOn && m.readOn != qApp->thread());
    // One grouping, then three reads: no read starts before grouping has returned.
    QCOMPARE(m.calls, (QStringList{"group", "read", "read", "read"}));
    // Three reads give three snapshots; the first shows the converting label, the last shows the
    // row-writing phase, and every one has Cancel enabled.
    QCOMPARE(shown.size(), 3);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Converting...")), qPrintable(shown.first()));
    for (const QString &s : qAsConst(shown))
        QVERIFY2(s.endsWith(QStringLiteral(" [Cancel]")), qPrintable(s));
    QVERIFY(shown.last().contains(QStringLiteral("Writing the rows")));
}

void TestCsvConverter::cancelLeavesNoFile_data()
{
    QTest::addColumn<QString>("moment");
    // Before the first row is read, with the first file begun; with 30
    // files of 100 rows each begun; after the last row is written.
    QTest::newRow("before the rows") << "begin";
    QTest::newRow("after the first section") << "read 2";
    QTest::newRow("after the last row") << "read 3";
}

// A Cancel at any moment of the export leaves no file of it under its chosen
// names, nor any of the files it wrote meanwhile; the files that were there
// before stay as they were.
void TestCsvConverter::cancelLeavesNoFile()
{
    QFETCH(QString, moment);
    const QString folder = path(QStringLiteral("cancel"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    // Two earlier files under the names the split export will use; both must survive every cancel
    // untouched.
    const QString first = QDir(folder).filePath(QStringLiteral("export.csv"));
    const QString second = QDir(folder).filePath(QStringLiteral("export_1.csv"));
    QVERIFY(!testdb::writeFile(first, "an earlier export").isEmpty());
    QVERIFY(!testdb::writeFile(second, "its second file").isEmpty());

    FakeTableModel m;
    threeSections(m);
    QStringList during;
    // Records the folder's entries just before cancelling, then presses Cancel from the reading
    // thread; during is captured by reference, so the test sees what the hook saw.
    auto cancelHere = [&during, folder]() {
        during = entries(folder);
        pressCancel();
    };
    // At "begin" the hook cancels before the first read; otherwise it cancels on the read whose
    // number matches, and m.reads already counts that read.
    if (moment == QLatin1String("begin"))
        m.onBegin = cancelHere;
    else
        m.onRead = [&m, &cancelHere, moment]() {
            if (moment == QStringLiteral("read %1").arg(m.reads))
                cancelHere();
        };
    CsvExportSettings s = baseSettings();
    s.limitRecordsPerFile = true;
    // 100 rows per file over 3000 rows asks for 30 files, so follow-on files are involved.
    s.maxRecordsPerFile = 100;
    CsvConverter c(first, s, &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QSignalSpy dialog(&c, &CsvConverter::dialogMessage);
    // A cancelled export returns false.
    QVERIFY(!c.convert());

    // The files were being written beside the chosen ones, under names of
    // their own, and went with the Cancel.
    if (moment != QLatin1String("begin")) {
        // More than the two earlier files means at least one staged file existed beside them;
        // staged names start with ".export" and end with ".part".
        QVERIFY2(during.size() > 2, qPrintable(during.join(' ')));
        for (const QString &name : qAsConst(during))
            QVERIFY2(name == QLatin1String("export.csv") || name == QLatin1String("export_1.csv")
                         || (name.startsWith(QLatin1String(".export")) && name.endsWith(QLatin1String(".part"))),
                     qPrintable(name));
    }
    // Afterwards only the two earlier files remain, each with its earlier bytes.
    QCOMPARE(entries(folder), (QStringList{"export.csv", "export_1.csv"}));
    QCOMPARE(readAll(first), QByteArray("an earlier export"));
    QCOMPARE(readAll(second), QByteArray("its second file"));
    // No file counts as written and no dialog appears: a cancel is reported on the console only,
    // at level 2.
    QVERIFY(c.writtenFiles().isEmpty());
    QCOMPARE(dialog.size(), 0);
    QCOMPARE(console.last().at(0).toString(), QStringLiteral("CSV export was cancelled; no file was written."));
    QCOMPARE(console.last().at(1).toInt(), 2);
    for (const QList<QVariant> &call : console)
        QVERIFY(!call.at(0).toString().startsWith(QStringLiteral("Saved")));
}

// Once its rows are written the export brings its files to the disk and
// gives them their names, which nothing stops, and nothing after it looks at
// the Cancel: the Cancel is locked from there to the export's end. A click
// then, one that lands before the window's thread (busy from the export's
// start) has turned to show the lock, is refused: the files are saved whole.
void TestCsvConverter::cancelWhileSavingIsRefused()
{
    const QString saving = QStringLiteral("Saving to the disk");
    const QString folder = path(QStringLiteral("saving"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString first = QDir(folder).filePath(QStringLiteral("export.csv"));
    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    CsvConverter c(first, baseSettings(), &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);

    // The saving phase is held: reached() tells the test the export got there, release() lets it
    // go on, and overstayed() is checked afterwards.
    PhaseHolds holds({saving});
    bool posted = false;
    bool cancelling = false;
    bool lockShown = false;
    // Called with each progress window state seen; it notes whether the window ever entered the
    // Cancelling phase and whether it showed the saving phase with Cancel disabled.
    const longwork::WindowStates states(nullptr, [&](QProgressDialog *window) {
        const QPushButton *cancel = window->findChild<QPushButton *>();
        const QString phase = longwork::phaseOf(window);
        cancelling = cancelling || phase == QStringLiteral("Cancelling");
        lockShown = lockShown || (phase == saving && cancel && !cancel->isEnabled());
    });
    // Runs on the application thread once convert() lets it handle events, with the export under
    // way; the busy wait below keeps that thread from updating the window, so the click is posted
    // before the window can show the lock.
    QTimer::singleShot(0, this, [&]() {
        QPushButton *cancel = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<QProgressDialog *>(w))
                if (window->isVisible())
                    cancel = window->findChild<QPushButton *>();
        // With no visible window there is no click, posted stays false, and the test fails.
        if (!cancel)
            return;
        // The work waits a moment for the window to show the lock, then
        // comes to the lock's phase.
        QElapsedTimer waited;
        waited.start();
        // Waits up to 60 seconds for the export to reach the held phase, checking every 2 ms.
        while (!holds.reached(saving) && waited.elapsed() < 60000)
            QThread::msleep(2);
        // The click is queued while the phase is held; then the hold is released and the thread
        // sleeps 300 ms, so the export moves on before the queued input is taken.
        posted = longwork::postClick(cancel);
        holds.release(saving);
        QThread::msleep(300);
        longwork::takeUserInput();
    });
    QVERIFY(c.convert());

    // The click was posted, the phase was reached and left in time, no cancel began, and the lock
    // was shown.
    QVERIFY(posted);
    QVERIFY(holds.reached(saving));
    QVERIFY(!holds.overstayed());
    QVERIFY(!cancelling);
    QVERIFY(lockShown);
    // The file holds every row, and no staged file is left beside it.
    QCOMPARE(readAll(first), QByteArray("DateTime\tU1 [V]\r\n2024-01-31 13:05:07\t1\r\n2024-03-31 02:30:00\t2"));
    QCOMPARE(entries(folder), QStringList{"export.csv"});
    for (const QList<QVariant> &call : console)
        QVERIFY(!call.at(0).toString().contains(QStringLiteral("cancelled")));
}

void TestCsvConverter::failureLeavesNoFile_data()
{
    // Each row names a failure, the dialog text it must produce and the system reason expected on
    // the console line after that text.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason"); // the system's, on the next line; empty: none told, "*": any
    const QString write = QStringLiteral("Unable to write into a file");
    // Root writes into any folder: the disk then has no room.
    QTest::newRow("the folder takes no file, or the disk is full") << "read-only" << write << "*";
    QTest::newRow("the chosen name is a folder") << "name-folder" << write << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("a write fails midway") << "disk" << write << QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::newRow("a follow-on file cannot be made") << "folder" << write << QString::fromLocal8Bit(std::strerror(EISDIR));
    QTest::newRow("a read fails midway") << "read" << "Unable to read the table data" << QString();
}

// An export that fails leaves nothing half-written: no file of it, the
// earlier file under its name untouched.
void TestCsvConverter::failureLeavesNoFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("failure"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString first = QDir(folder).filePath(QStringLiteral("export.csv"));
    QVERIFY(!testdb::writeFile(first, "an earlier export").isEmpty());
    QStringList before{QStringLiteral("export.csv")};

    FakeTableModel m;
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    // About 3 MB of rows.
    for (int r = 0; r < 60000; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 10:00:00"), 123456.123456 + r, 0};
    CsvExportSettings s = baseSettings();
    s.limitRecordsPerFile = true;
    // 30000 rows per file means the 60000 rows need two files, so the second file's name matters
    // for the "folder" row.
    s.maxRecordsPerFile = 30000;
    // A folder under the second file's name lets the first file be made but not the second; that
    // folder must still be there afterwards.
    if (failure == QLatin1String("folder")) {
        // The second file's name is taken by a folder.
        QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("export_1.csv"))));
        before << QStringLiteral("export_1.csv");
    } else if (failure == QLatin1String("read")) {
        // The second read fails, after the first section has been written.
        m.failAtRead = 2;
    }
    QString target = first;
    std::unique_ptr<writeshim::FullDisk> fullDisk;
    // The chosen name itself is a folder, so opening it for writing fails with EISDIR; the folder
    // stays and sorts before export.csv in the listing.
    if (failure == QLatin1String("name-folder")) {
        target = QDir(folder).filePath(QStringLiteral("chosen.csv"));
        QVERIFY(QDir().mkpath(target));
        before.prepend(QStringLiteral("chosen.csv"));
    } else if (failure == QLatin1String("read-only")) {
        // The file too: a file the user may write is written in place.
        QVERIFY(QFile::setPermissions(first, QFile::ReadOwner));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            fullDisk.reset(new writeshim::FullDisk(folder));
        }
    }
    CsvConverter c(target, s, &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    QSignalSpy dialog(&c, &CsvConverter::dialogMessage);
    {
        // The file size limit lasts only through the export, so the test's own file work
        // afterwards runs without it.
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == QLatin1String("disk")) {
            // 1 MiB is less than the rows' total, so some write of the export passes the limit.
            limit.reset(new FileSizeLimit(1024 * 1024));
            QVERIFY(limit->isSet());
        }
        QVERIFY(!c.convert());
    }
    // When the shim was used it must have refused at least one write, which shows the failure came
    // from it.
    if (fullDisk)
        QVERIFY(writeshim::FullDisk::refused() > 0);
    fullDisk.reset();
    // Write access is given back so that later runs can remove the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder lists exactly what was there before: no staged file, no new file, and the earlier
    // file unchanged.
    QCOMPARE(entries(folder), before);
    QCOMPARE(readAll(first), QByteArray("an earlier export"));
    QCOMPARE(dialog.size(), 1);
    QCOMPARE(dialog.first().at(0).toString(), message);
    for (const QList<QVariant> &call : console)
        QVERIFY(!call.at(0).toString().startsWith(QStringLiteral("Saved")));
    // The failure, then the reason the system gave for it.
    int told = -1;
    for (int i = 0; i < console.size(); ++i)
        if (console.at(i).at(0).toString().startsWith(message))
            told = i;
    QVERIFY(told >= 0);
    QCOMPARE(console.size(), reason.isEmpty() ? told + 1 : told + 2);
    if (!reason.isEmpty()) {
        QCOMPARE(console.last().at(1).toInt(), 3);
        const QString given = console.last().at(0).toString();
        QVERIFY2(reason == QLatin1String("*") ? !given.isEmpty() : given == reason, qPrintable(given));
    }
}

void TestCsvConverter::inPlace_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("reason");
    // The reasons come from the shims: ENOSPC from the full-disk shim on a write, EIO from the
    // failing sync.
    QTest::newRow("written whole") << "whole" << QString();
    QTest::newRow("a write fails") << "write" << QString::fromLocal8Bit(std::strerror(ENOSPC));
    QTest::newRow("the sync fails") << "sync" << QString::fromLocal8Bit(std::strerror(EIO));
    QTest::newRow("cancelled") << "cancel" << QString();
}

// A folder that takes no new file, holding the chosen file: the file is
// written where it is, which the console says before the first row; after
// any end but a whole one it says that the file may be incomplete.
void TestCsvConverter::inPlace()
{
    QFETCH(QString, end);
    QFETCH(QString, reason);
    const QString folder = path(QStringLiteral("in place"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString name = QDir(folder).filePath(QStringLiteral("export.csv"));
    QVERIFY(!testdb::writeFile(name, "an earlier export").isEmpty());

    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    if (end == QLatin1String("cancel"))
        m.onRead = []() { pressCancel(); };
    CsvConverter c(name, baseSettings(), &m);
    QSignalSpy console(&c, &CsvConverter::consoleMessage);
    bool saved = false;
    {
        // The folder is closed to new files only while convert() runs, and each shim applies
        // within the same scope.
        testdb::ClosedFolder closed(folder);
        // Skipped where the folder cannot be closed to new files.
        if (!closed.isClosed())
            QSKIP("the folder could not be closed to new files");
        std::unique_ptr<writeshim::FullDisk> full;
        std::unique_ptr<writeshim::FailingSync> failing;
        if (end == QLatin1String("write"))
            full.reset(new writeshim::FullDisk(folder));
        else if (end == QLatin1String("sync"))
            failing.reset(new writeshim::FailingSync(folder, writeshim::FailingSync::Files));
        saved = c.convert();
    }
    // Console lines as "level text" so the whole list can be compared at once.
    QStringList lines;
    for (const QList<QVariant> &call : console)
        lines << QStringLiteral("%1 %2").arg(call.at(1).toInt()).arg(call.at(0).toString());
    const QString native = QDir::toNativeSeparators(name);
    QStringList expected{QStringLiteral("0 Start converting to csv"),
                         QStringLiteral("2 The folder of %1 takes no new files: the file is written in place under "
                                        "its name, and it is incomplete until the export ends.")
                             .arg(native)};
    const QString incomplete =
        QStringLiteral("The file under the name %1 may be incomplete: it was written in place.").arg(native);
    if (end == QLatin1String("whole")) {
        QVERIFY(saved);
        QCOMPARE(readAll(name), QByteArray("DateTime\tU1 [V]\r\n2024-01-31 13:05:07\t1\r\n2024-03-31 02:30:00\t2"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.mid(0, 2), expected);
        QVERIFY(lines.last().startsWith(QStringLiteral("1 Saved 2 records in: ")));
    } else if (end == QLatin1String("cancel")) {
        QVERIFY(!saved);
        // A cancel in place says only "cancelled." without "no file was written", because the file
        // under the name has already been overwritten; the notice that it may be incomplete
        // follows.
        expected << QStringLiteral("2 CSV export was cancelled.") << QStringLiteral("2 ") + incomplete;
        QCOMPARE(lines, expected);
    } else {
        QVERIFY(!saved);
        // The failure names the path as given, the reason follows, and then the incomplete notice,
        // all at level 3.
        expected << QStringLiteral("3 Unable to write into a file (%1)").arg(name) << QStringLiteral("3 ") + reason
                 << QStringLiteral("3 ") + incomplete;
        QCOMPARE(lines, expected);
    }
    // Whatever the outcome, only export.csv is in the folder: writing in place makes no other
    // file.
    QCOMPARE(entries(folder), QStringList{"export.csv"});
}

void TestCsvConverter::successReplacesAnEarlierFile()
{
    const QString folder = path(QStringLiteral("replace"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString first = QDir(folder).filePath(QStringLiteral("export.csv"));
    // The earlier file is longer than the new content, so a replacement that kept its old tail
    // would show up in the byte comparison.
    QVERIFY(!testdb::writeFile(first, "an earlier export, longer than the new one").isEmpty());
    // Owner read and write only; the replaced file must keep this mode.
    QVERIFY(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner));
    FakeTableModel m;
    oneParameterGrouped(m, 1.0, 2.0);
    CsvConverter c(first, baseSettings(), &m);
    QVERIFY(c.convert());
    QCOMPARE(readAll(first), QByteArray("DateTime\tU1 [V]\r\n2024-01-31 13:05:07\t1\r\n2024-03-31 02:30:00\t2"));
    // Owner, group and others as they were.
    QCOMPARE(QFile::permissions(first) & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(entries(folder), QStringList{"export.csv"});
    // Only one file is listed as written, and no backup remains beside it.
    QCOMPARE(c.writtenFiles(), QStringList{first});
}

namespace {

// The rows of the killed exports: values from base, three rows, split after
// two rows when asked.
void killFixture(FakeTableModel &m, CsvExportSettings &s, bool split, double base)
{
    // Three rows with stamps at seconds 0, 1 and 2 and values base, base + 1 and base + 2; split
    // at two rows per file, they give export.csv with two rows and export_1.csv with one.
    m.columns = 3;
    m.names = QStringList{QStringLiteral("t"), QStringLiteral("P")};
    for (int r = 0; r < 3; ++r)
        m.rows << Row{QStringLiteral("2024-05-01 10:00:0%1").arg(r), base + r, 0};
    s = baseSettings();
    s.limitRecordsPerFile = split;
    s.maxRecordsPerFile = 2;
}

// "step" or "step:n": the n-th time (from 1) the export reaches it.
QString s_killStep;
// s_killAt defaults to the first time, and s_killSeen counts matches of s_killStep only.
int s_killAt = 1;
int s_killSeen = 0;

// Kills this process with SIGKILL the s_killAt-th time the named step is reached; no handler,
// destructor or buffered write runs, so the files stay exactly as the export left them at that
// instant.
void killAt(const char *reached)
{
    if (s_killStep == QLatin1String(reached) && ++s_killSeen == s_killAt)
        ::kill(::getpid(), SIGKILL);
}

// Maps each step that the staging code reports to the name used in killedExport_data, which killAt
// then matches.
void killAtStep(StagedFiles::Step step)
{
    switch (step) {
    case StagedFiles::Step::Synced:
        return killAt("synced");
    case StagedFiles::Step::Linked:
        return killAt("linked");
    case StagedFiles::Step::Renamed:
        return killAt("renamed");
    case StagedFiles::Step::Committed:
        return killAt("committed");
    }
}

// A folder entry's bytes and its inode; two names with the same inode are one file linked twice.
struct FileState
{
    QByteArray bytes;
    ino_t inode = 0;
};

QMap<QString, FileState> folderState(const QString &folder)
{
    QMap<QString, FileState> state;
    for (const QString &name : entries(folder)) {
        // The result of stat is not checked; a failed stat leaves the zeroed inode.
        struct stat st {};
        ::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st);
        state.insert(name, {readAll(QDir(folder).filePath(name)), st.st_ino});
    }
    return state;
}

} // namespace

void TestCsvConverter::killedExport_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("split");
    QTest::newRow("while the rows are written") << "rows" << false;
    QTest::newRow("the file synced, nothing placed") << "synced" << false;
    QTest::newRow("the file placed, the folder not synced") << "renamed" << false;
    QTest::newRow("the file placed, the folder synced") << "committed" << false;
    QTest::newRow("split: while the rows are written") << "rows" << true;
    // "linked:2" kills the second time a backup is linked, and "renamed:1" kills after the first
    // of two renames.
    QTest::newRow("split: the second backup linked") << "linked:2" << true;
    QTest::newRow("split: between the renames") << "renamed:1" << true;
    QTest::newRow("split: every file placed, the backups still there") << "committed" << true;
}

// An export killed at each step of its end (in a child process, this test
// executable run for killedExportChild) leaves under every name the earlier
// file or the whole new one; the next export to the names removes what the
// killed one left of its temporary files, and never a backup that holds a
// file no name holds.
void TestCsvConverter::killedExport()
{
    QFETCH(QString, step);
    QFETCH(bool, split);
    const QString folder = path(QStringLiteral("killed"));
    const QString reference = path(QStringLiteral("reference"));
    for (const QString &f : {folder, reference}) {
        QDir(f).removeRecursively();
        QVERIFY(QDir().mkpath(f));
    }
    const QStringList names = split ? QStringList{"export.csv", "export_1.csv"} : QStringList{"export.csv"};
    QMap<QString, QByteArray> earlier;
    for (const QString &name : names) {
        // Each name gets different earlier content, so a file moved under the wrong name would be
        // noticed.
        earlier[name] = "earlier " + name.toUtf8();
        QVERIFY(!testdb::writeFile(QDir(folder).filePath(name), earlier[name]).isEmpty());
    }
    // What the killed export would have written.
    QMap<QString, QByteArray> written;
    {
        // The same export into an empty reference folder gives the bytes each name would hold if
        // the killed export had finished.
        FakeTableModel m;
        CsvExportSettings s;
        killFixture(m, s, split, 10.0);
        CsvConverter c(QDir(reference).filePath("export.csv"), s, &m);
        QVERIFY(c.convert());
        for (const QString &name : names)
            written[name] = readAll(QDir(reference).filePath(name));
        QCOMPARE(entries(reference), names);
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child reads the step, the target name and whether to split from these variables.
    env.insert(QStringLiteral("QUORLOG_KILL_STEP"), step);
    env.insert(QStringLiteral("QUORLOG_KILL_NAME"), QDir(folder).filePath("export.csv"));
    env.insert(QStringLiteral("QUORLOG_KILL_SPLIT"), split ? QStringLiteral("1") : QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs only the killedExportChild slot of this same executable.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedExportChild")});
    // No timeout: the child either kills itself or fails by reaching its end.
    QVERIFY(child.waitForFinished(-1));
    // CrashExit shows the child died by signal; an export that ran to its end would end through
    // QFAIL with a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QMap<QString, FileState> left = folderState(folder);
    for (const QString &name : names) {
        // Each name holds either its earlier bytes or the new bytes in full; a mix or an absent
        // file fails the test.
        QVERIFY2(left.contains(name), qPrintable(name));
        const QByteArray bytes = left[name].bytes;
        QVERIFY2(bytes == earlier[name] || bytes == written[name], bytes.constData());
    }
    // The backups that hold a file no name holds.
    QStringList backups;
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        // Backups are the entries ending in ".old". The name each one belongs to is found by
        // dropping its first character and its last eleven, and it must be one of the chosen
        // names.
        if (!it.key().endsWith(QLatin1String(".old")))
            continue;
        const QString name = it.key().mid(1, it.key().size() - 12);
        QVERIFY2(names.contains(name), qPrintable(it.key()));
        // A backup with the same inode as its name is a link to the file the name now holds and
        // adds nothing; only backups with a different inode are counted.
        if (left[name].inode != it->inode)
            backups << it.key();
    }
    // One file takes its name in one step and needs no backup; of several,
    // each earlier one is kept until all are in place.
    if (step == QLatin1String("committed"))
        QCOMPARE(backups.size(), split ? names.size() : 0);
    // Killed before any file is placed, no backup may hold content that no name holds.
    if (step == QLatin1String("rows") || step == QLatin1String("synced"))
        QVERIFY(backups.isEmpty());

    FakeTableModel m;
    CsvExportSettings s;
    killFixture(m, s, split, 10.0);
    // A fresh export to the same names after the kill.
    CsvConverter again(QDir(folder).filePath("export.csv"), s, &m);
    QSignalSpy console(&again, &CsvConverter::consoleMessage);
    QVERIFY(again.convert());
    // Afterwards the folder must hold exactly the names and the counted backups, sorted as
    // entries() lists them, so temporary files and backups linked to a name are gone.
    QStringList expected = names + backups;
    expected.sort();
    QCOMPARE(entries(folder), expected);
    for (const QString &name : names)
        QCOMPARE(readAll(QDir(folder).filePath(name)), written[name]);
    QStringList told;
    // The console must report each kept backup once, naming it.
    for (const QList<QVariant> &call : console)
        if (call.at(0).toString().startsWith(QLatin1String("An earlier file was kept beside the chosen one")))
            told << call.at(0).toString();
    QCOMPARE(told.size(), backups.size());
    for (const QString &backup : qAsConst(backups)) {
        // A kept backup still holds the bytes it had after the kill.
        QCOMPARE(left[backup].bytes, readAll(QDir(folder).filePath(backup)));
        QVERIFY(told.join('\n').contains(backup));
    }
}

void TestCsvConverter::killedExportChild()
{
    // Empty unless killedExport started this process, so a normal run of all slots skips this one.
    s_killStep = qEnvironmentVariable("QUORLOG_KILL_STEP");
    if (s_killStep.isEmpty())
        QSKIP("run by killedExport as its child process");
    // "renamed:1" splits into the step "renamed" and the count 1; requiring colon > 0 leaves a
    // colon at the start unsplit.
    const int colon = s_killStep.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        s_killAt = s_killStep.mid(colon + 1).toInt();
        s_killStep.truncate(colon);
    }
    FakeTableModel m;
    CsvExportSettings s;
    killFixture(m, s, qEnvironmentVariable("QUORLOG_KILL_SPLIT") == QLatin1String("1"), 10.0);
    // Each row its own read, so that a file is under way at the second.
    m.onRead = [&m]() {
        if (m.reads == 2)
            killAt("rows");
    };
    // Every staging step that StagedFiles reports passes through killAtStep.
    StagedFiles::setStepHook(killAtStep);
    CsvConverter c(qEnvironmentVariable("QUORLOG_KILL_NAME"), s, &m);
    // The result is ignored: reaching the next line means the chosen step never came.
    c.convert();
    QFAIL("the export ran to its end");
}

QUORLOG_TEST_MAIN(TestCsvConverter)
#include "tst_csvconverter.moc"
