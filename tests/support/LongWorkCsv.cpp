// The CSV export page's long work through the main window, on a filtered
// recorder session and a filtered measurement session of an application
// database: Generate clicked as the user does, with numbered files and an
// earlier export under the chosen name. Whole, the files hold what a plain
// reading of the session gives; after a Cancel none of them is there, the
// earlier file is as it was and the console says so.
#include "support/LongWorkOperations.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "export/CSVExportPage.h"
#include "export/CsvConverter.h"
#include "support/BigSessions.h"
#include "support/SessionTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>

#include <memory>

namespace longwork {

namespace {

// Records per file: three files of each export of a page session.
constexpr int kRecorderFileRows = 40000;
constexpr int kMeterFileRows = 25000;

const QString kCancelled = QStringLiteral("CSV export was cancelled; no file was written.");
const QByteArray kEarlier("an earlier export");

CSVExportPage *shownPage()
{
    return cachedPage<CSVExportPage>(MainWindow::CSV_EXPORT_PAGE);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The export's files and any other entry the export may have left.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The measurement session's grouped table with ';', ',' and automatic
// places, read plainly: one line a time stamp, one field a parameter, "---"
// for a sample flagged invalid.
QList<QByteArray> plainMeterRows(QByteArray *header)
{
    QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
    QSqlQuery q(db);
    QList<int> ids;
    *header = "DateTime";
    q.exec(QStringLiteral("SELECT id, name, unit FROM Parameters ORDER BY id"));
    while (q.next()) {
        ids << q.value(0).toInt();
        const QString unit = q.value(2).toString();
        *header += ';' + (q.value(1).toString() + (unit.isEmpty() ? QString() : QStringLiteral(" [") + unit + ']')).toUtf8();
    }
    QList<QByteArray> rows;
    QVector<QByteArray> fields(ids.size());
    qint64 time = -1;
    auto line = [&]() {
        QByteArray text = QDateTime::fromMSecsSinceEpoch(time / 1000 * 1000, Qt::UTC)
                              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              .toLatin1();
        for (QByteArray &field : fields) {
            text += ';' + field;
            field.clear();
        }
        rows << text;
    };
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT dateTime, idParameters, value, flag FROM Data ORDER BY dateTime, id"));
    while (q.next()) {
        const qint64 t = q.value(0).toLongLong();
        if (t != time && time >= 0)
            line();
        time = t;
        const int column = ids.indexOf(q.value(1).toInt());
        if (column >= 0)
            fields[column] = q.value(3).toInt() == 2 ? QByteArray("---")
                                                     : CsvConverter::formatNumber(q.value(2).toDouble(), 0, ',');
    }
    if (time >= 0)
        line();
    return rows;
}

// The recorder session's rows with ';', ',' and the stored patterns, read
// plainly: the id, date and time, then each channel's text (nothing for a
// blank or NA, 0 for a zero, the decimal mark a comma).
QList<QByteArray> plainRecorderRows(QByteArray *header)
{
    QSqlDatabase db = Connections::database(QStringLiteral("Data_con"));
    QSqlQuery q(db);
    QStringList channels;
    q.exec(QStringLiteral("SELECT Parameters.name, Devices.name FROM Parameters JOIN Devices ON Parameters.idDevices "
                          "= Devices.id ORDER BY Parameters.id"));
    while (q.next())
        channels << QStringLiteral("%1 (%2)").arg(q.value(0).toString(), q.value(1).toString());
    *header = "id;DateTime";
    QStringList quoted;
    for (const QString &c : qAsConst(channels)) {
        *header += ';' + CsvConverter::quoteField(c.toUtf8(), ';');
        quoted << QLatin1Char('"') + QString(c).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
    QList<QByteArray> rows;
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT id, date, time, %1 FROM DataMoxB ORDER BY id").arg(quoted.join(QLatin1Char(','))));
    while (q.next()) {
        QByteArray text = q.value(0).toString().toUtf8() + ';' + q.value(1).toString().toUtf8() + ' '
                          + q.value(2).toString().toUtf8();
        for (int c = 0; c < channels.size(); ++c) {
            text += ';';
            const QString cell = q.value(3 + c).toString();
            if (q.value(3 + c).isNull() || cell.trimmed().isEmpty()
                || cell.trimmed().compare(QLatin1String("na"), Qt::CaseInsensitive) == 0)
                continue;
            bool numeric = false;
            const double d = cell.toDouble(&numeric);
            if (numeric && d == 0) {
                text += '0';
                continue;
            }
            QByteArray bytes = cell.toUtf8();
            if (numeric)
                bytes.replace('.', ',');
            text += CsvConverter::quoteField(bytes, ';');
        }
        rows << text;
    }
    return rows;
}

// The export's files against the rows: each file opens with the header, then
// holds its share of the rows, CR LF between lines and none after the last.
QString filesError(const QString &folder, int perFile, const QByteArray &header, const QList<QByteArray> &rows)
{
    const int files = qMax(1, (rows.size() + perFile - 1) / perFile);
    QStringList expected{QStringLiteral("export.csv")};
    for (int i = 1; i < files; ++i)
        expected << QStringLiteral("export_%1.csv").arg(i);
    expected.sort();
    const QStringList found = entries(folder);
    if (found != expected)
        return QStringLiteral("the folder holds %1, not %2").arg(found.join(' '), expected.join(' '));
    for (int i = 0; i < files; ++i) {
        const QString name = i == 0 ? QStringLiteral("export.csv") : QStringLiteral("export_%1.csv").arg(i);
        QByteArray want = header + "\r\n";
        for (int r = i * perFile; r < qMin(rows.size(), (i + 1) * perFile); ++r) {
            if (r > i * perFile)
                want += "\r\n";
            want += rows.at(r);
        }
        const QByteArray got = readAll(QDir(folder).filePath(name));
        if (got != want) {
            const QList<QByteArray> a = got.split('\n');
            const QList<QByteArray> b = want.split('\n');
            int line = 0;
            while (line < a.size() && line < b.size() && a.at(line) == b.at(line))
                ++line;
            return QStringLiteral("%1 line %2: %3, not %4")
                .arg(name)
                .arg(line + 1)
                .arg(QString::fromUtf8(a.value(line).left(200)), QString::fromUtf8(b.value(line).left(200)));
        }
    }
    return QString();
}

template <class W>
W *pageChild(CSVExportPage *page, const char *name)
{
    return page ? page->findChild<W *>(QLatin1String(name)) : nullptr;
}

} // namespace

bool setCsvChoices(bool recorder, int perFile)
{
    CSVExportPage *page = shownPage();
    auto *limit = pageChild<QCheckBox>(page, "limitRecNumCheckbox");
    auto *group = pageChild<QCheckBox>(page, "groupByDateCheckbox");
    if (!page || !limit || !group)
        return false;
    pageChild<QComboBox>(page, "dateFormat")->setCurrentIndex(0);              // yyyy-MM-dd
    pageChild<QComboBox>(page, "timeFormat")->setCurrentIndex(recorder ? 1 : 0); // with ms / without
    pageChild<QComboBox>(page, "dateTimeSepar")->setCurrentIndex(0);           // a blank
    pageChild<QComboBox>(page, "colSeparator")->setCurrentIndex(2);            // ';'
    pageChild<QComboBox>(page, "decimalPoint")->setCurrentIndex(0);            // ','
    pageChild<QComboBox>(page, "decimalPlaces")->setCurrentIndex(0);           // auto
    group->setChecked(!recorder);
    pageChild<QComboBox>(page, "incorectValuesHandl")->setCurrentIndex(0);
    limit->setChecked(true);
    pageChild<QSpinBox>(page, "maxRecNumbPerFile")->setValue(perFile);
    return true;
}

QString csvFilesError(const QString &folder, bool recorder, int perFile)
{
    QByteArray header;
    const QList<QByteArray> rows = recorder ? plainRecorderRows(&header) : plainMeterRows(&header);
    return rows.isEmpty() ? QStringLiteral("the session has no rows") : filesError(folder, perFile, header, rows);
}

void addCsvOperations(QVector<Operation> &list, const QString &folder, int scale)
{
    const auto sessions = std::make_shared<bigsession::Sessions>(folder);
    const auto consoleSeen = std::make_shared<int>(0);
    const QString writing = QStringLiteral("Writing the rows");
    const QString output = QDir(folder).filePath(QStringLiteral("csv"));

    struct Session
    {
        QString name;
        bigsession::Kind kind;
        int rows;
        int perFile;
    };
    const QVector<Session> kinds{
        {QStringLiteral("recorder"), bigsession::Kind::Recorder, kPageRecorderRows * scale, kRecorderFileRows * scale},
        {QStringLiteral("measurement"), bigsession::Kind::Measurement, kPageMeterLines * scale, kMeterFileRows * scale}};
    for (const Session &session : kinds) {
        const bool recorder = session.kind == bigsession::Kind::Recorder;
        // The session, the page with this export's choices, and an earlier
        // export under the chosen name.
        const auto prepare = [sessions, consoleSeen, session, recorder, output]() {
            if (!sessions->open(session.kind, session.rows))
                return false;
            QDir(output).removeRecursively();
            if (!QDir().mkpath(output))
                return false;
            QFile earlier(QDir(output).filePath(QStringLiteral("export.csv")));
            if (!earlier.open(QIODevice::WriteOnly) || earlier.write(kEarlier) != kEarlier.size())
                return false;
            earlier.close();
            g_framework->mainWindow->changePage(MainWindow::CSV_EXPORT_PAGE);
            settle();
            if (!setCsvChoices(recorder, session.perFile))
                return false;
            newConsoleLines(consoleSeen.get());
            return true;
        };
        const auto run = [output]() {
            auto *prompts = dynamic_cast<ScriptedPrompts *>(&Prompts::instance());
            QPushButton *generate = pageChild<QPushButton>(shownPage(), "generateButton");
            if (!prompts || !generate)
                return;
            prompts->fileAnswers.enqueue(QDir(output).filePath(QStringLiteral("export.csv")));
            generate->click();
        };
        const auto check = [consoleSeen, session, recorder, output]() {
            Outcome out;
            const QStringList lines = newConsoleLines(consoleSeen.get());
            out.cancelled = lines.contains(kCancelled);
            const bool saved = !lines.filter(QRegularExpression(QStringLiteral("^Saved \\d+ records in: "))).isEmpty();
            if (out.cancelled == saved) {
                out.error = QStringLiteral("the console: ") + lines.join(QStringLiteral(" | "));
                return out;
            }
            if (out.cancelled) {
                // Nothing of the export, the earlier file as it was.
                if (entries(output) != QStringList{QStringLiteral("export.csv")})
                    out.error = QStringLiteral("after a cancel the folder holds ") + entries(output).join(' ');
                else if (readAll(QDir(output).filePath(QStringLiteral("export.csv"))) != kEarlier)
                    out.error = QStringLiteral("the cancel changed the earlier file");
                return out;
            }
            out.error = csvFilesError(output, recorder, session.perFile);
            return out;
        };
        list.append({QStringLiteral("CSV export (%1)").arg(session.name),
                     {writing},
                     true,
                     prepare,
                     run,
                     check,
                     {{{writing, 0, 0, Moment::MainWindow}, false},
                      // Early in the rows: nothing can be kept yet.
                      {{writing, 0, 0, Moment::Cancel}, true},
                      {{writing, 0, 300, Moment::Cancel}, false}}});
    }
}

} // namespace longwork
