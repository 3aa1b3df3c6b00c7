/*
 * Drives the CSV export page through its widgets, its stored settings and its Generate button,
 * with the global framework object holding the open session. Each test builds a page after init
 * has cleared the csv settings group and made a fresh ScriptedPrompts. Where a restored state is
 * wanted, the test writes keys first with writeKeys. After clicking Generate it checks the prompts
 * ScriptedPrompts recorded, the keys read back by storedKey and any file written into the
 * temporary directory. CountedModel is a session table that lets a test see how many copies live
 * and on which threads the export touched them.
 */
#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "export/CSVExportPage.h"
#include "support/DbTestUtil.h"
#include "support/TestMain.h"
#include "tables/NarrowFixture.h"
#include "tables/TempDatabaseTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

// A session table whose copies are counted, so a copy left behind shows.
class CountedModel : public MyAbstractTableModel
{
public:
    // Counts live instances: the constructor adds one and the destructor takes one away, so a
    // clone the export leaves behind keeps the count above the one model the test owns.
    static int alive;
    // The threads the export set the grouping and read the rows on.
    static std::atomic<QThread *> groupedOn;
    // Both are atomics because readOn is written on a thread other than the test's, as
    // generateReleasesTheCopy checks, and is read back on the test thread.
    static std::atomic<QThread *> readOn;
    CountedModel() { ++alive; }
    ~CountedModel() override { --alive; }
    // Builds a fresh instance rather than copying state, and each one raises alive until it is
    // deleted.
    MyAbstractTableModel *clone() const override { return new CountedModel; }
    // A single row, so the export writes one data line after the header.
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 1; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return 3; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // Only display and edit roles get a cell; any other role returns an empty variant without
        // recording the thread.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        // Overwritten on every read, so it holds the thread of the last cell read.
        readOn = QThread::currentThread();
        const QVariant cells[] = {QStringLiteral("2024-03-31 02:15:00"), 2.5, 0};
        // index.column() indexes the array directly; columnCount of 3 keeps it within the three
        // cells.
        return cells[index.column()];
    }
    QStringList getColumnNames() const override { return {QStringLiteral("t"), QStringLiteral("P1")}; }
    void setGroupByDate(bool group) override
    {
        // Records the calling thread before storing the choice, so a test can tell which thread
        // applied the grouping.
        groupedOn = QThread::currentThread();
        groupByDate = group;
    }
};
int CountedModel::alive = 0;
// Both thread pointers start null, so a test can tell whether the export touched them at all;
// generateReleasesTheCopy resets them again before its export.
std::atomic<QThread *> CountedModel::groupedOn{nullptr};
std::atomic<QThread *> CountedModel::readOn{nullptr};

// Finds a widget by object name and logs that name before returning null, so a renamed widget
// shows in the test output.
template <class W>
W *child(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("missing widget %s", name);
    return w;
}

// Returns "<missing>" when the file cannot be opened, so a comparison fails with a readable value
// instead of empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestCsvExportPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAndDefaults();
    void listItems();
    void restoredKeys();
    void storedValuesOutOfRange_data();
    void storedValuesOutOfRange();
    void enablementRules();
    void separatorAndDecimalPairs_data();
    void separatorAndDecimalPairs();
    void moxbSessionOverridesGrouping_data();
    void moxbSessionOverridesGrouping();
    void limitValueStoredButNotUsed();
    void generateWritesTheSessionTable();
    void generateReleasesTheCopy();
    void generateWithoutTableModel();
    void mainWindowBuildsThePage();

private:
    void writeKeys(const QVariantMap &keys);
    QVariant storedKey(const QString &key);
    // Holds every file the exports write; each test uses its own file name inside it.
    QTemporaryDir m_dir;
    // Recreated in init for each test, so its counts and recorded calls start from zero.
    std::unique_ptr<ScriptedPrompts> m_prompts;
};

void TestCsvExportPage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Created once for the run; pages and helpers below read its config path, session info and
    // table model.
    g_framework = new Framework();
}

void TestCsvExportPage::init()
{
    QSettings s(g_framework->configFilePath, QSettings::IniFormat);
    // Removes the whole csv group and syncs, so each page starts from its built-in defaults and
    // any key storedKey finds was written during this test.
    s.remove(QStringLiteral("csv"));
    s.sync();
    g_framework->sessionInfo = Framework::SessionInfo();
    // A fresh SessionInfo marked open; tests that need a device type or views set them after this.
    g_framework->sessionInfo.isOpen = true;
    // No table model until a test sets one, which generateWithoutTableModel relies on.
    g_framework->tableModel = nullptr;
    m_prompts.reset(new ScriptedPrompts);
}

void TestCsvExportPage::cleanup()
{
    m_prompts.reset();
    // Tests point tableModel at models on their own stack, so the pointer is cleared once those
    // models are gone, before the next test.
    g_framework->tableModel = nullptr;
}

void TestCsvExportPage::writeKeys(const QVariantMap &keys)
{
    // Writes to the same ini file the page reads, under the csv group, and syncs so the page
    // constructed next sees the values.
    QSettings s(g_framework->configFilePath, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("csv"));
    for (auto it = keys.begin(); it != keys.end(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    s.sync();
}

QVariant TestCsvExportPage::storedKey(const QString &key)
{
    QSettings s(g_framework->configFilePath, QSettings::IniFormat);
    // A new QSettings each call sees what the page synced; a key never written comes back as an
    // invalid variant, which several tests check with isValid.
    return s.value(QStringLiteral("csv/") + key);
}

void TestCsvExportPage::formAndDefaults()
{
    CSVExportPage page;
    QCOMPARE(page.objectName(), QStringLiteral("CSVExportPage"));
    QCOMPARE(page.size(), QSize(951, 539));
    QCOMPARE(page.minimumWidth(), 630);
    QVERIFY(page.windowTitle().isEmpty());
    auto *grid = page.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);
    QCOMPARE(grid->horizontalSpacing(), 20);
    QCOMPARE(grid->contentsMargins(), QMargins(30, 0, 0, 40));
    QCOMPARE(grid->itemAtPosition(9, 1)->widget()->objectName(), QStringLiteral("generateButton"));
    QCOMPARE(grid->itemAtPosition(7, 2)->widget()->objectName(), QStringLiteral("errorValCustomStr"));

    auto *generate = child<QPushButton>(page, "generateButton");
    QCOMPARE(generate->text(), QStringLiteral("Generate CSV"));
    QCOMPARE(generate->property("class").toString(), QStringLiteral("commonMenuButton"));
    QCOMPARE(generate->iconSize(), QSize(24, 24));
    QVERIFY(!generate->icon().isNull());

    // With the csv group empty, every combo box starts on its first entry.
    for (const char *name : {"dateFormat", "timeFormat", "dateTimeSepar", "colSeparator", "decimalPoint",
                             "decimalPlaces", "incorectValuesHandl"})
        QCOMPARE(child<QComboBox>(page, name)->currentIndex(), 0);
    QVERIFY(child<QCheckBox>(page, "groupByDateCheckbox")->isChecked());
    QVERIFY(child<QComboBox>(page, "incorectValuesHandl")->isEnabled());
    QVERIFY(!child<QCheckBox>(page, "limitRecNumCheckbox")->isChecked());
    // The record limit shows 100 and stays disabled while its check box is unchecked.
    QCOMPARE(child<QSpinBox>(page, "maxRecNumbPerFile")->value(), 100);
    QVERIFY(!child<QSpinBox>(page, "maxRecNumbPerFile")->isEnabled());
    QVERIFY(child<QLineEdit>(page, "errorValCustomStr")->text().isEmpty());
    QVERIFY(!child<QLineEdit>(page, "errorValCustomStr")->isEnabled());

    // Generate offers the default name; cancelling stores no file name.
    generate->click();
    // count filters the recorded calls by kind; the last call holds the title, the starting path
    // and the filter given to the save prompt.
    QCOMPARE(m_prompts->count(QStringLiteral("save")), 1);
    const ScriptedPrompts::Call call = m_prompts->calls.last();
    QCOMPARE(call.title, QStringLiteral("Save File"));
    QCOMPARE(call.dir, QStringLiteral("export.csv"));
    QCOMPARE(call.text, QStringLiteral("CSV (*.csv)"));
    QVERIFY(!storedKey(QStringLiteral("lastExportFileName")).isValid());
    // The choices are stored even though no file name came back: dateFormat reads 0 rather than an
    // invalid variant.
    QCOMPARE(storedKey(QStringLiteral("dateFormat")).toInt(), 0);
}

void TestCsvExportPage::listItems()
{
    CSVExportPage page;
    // Collects the item texts of one combo box in order, so a whole list compares at once.
    auto items = [&page](const char *name) {
        QStringList out;
        QComboBox *c = child<QComboBox>(page, name);
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    const QStringList dates = items("dateFormat");
    QCOMPARE(dates.size(), 8);
    QVERIFY(dates.at(0).endsWith(QStringLiteral("\t [yyyy-MM-dd]")));
    QVERIFY(dates.at(7).endsWith(QStringLiteral("\t [MM/dd/yy]")));
    // The example for yyyy-MM-dd is ten characters long, so the tab sits at index 10.
    QCOMPARE(dates.at(0).indexOf(QLatin1Char('\t')), 10); // the example date, then the pattern
    QCOMPARE(items("timeFormat").size(), 3);
    QCOMPARE(items("dateTimeSepar"), (QStringList{"Space", "T", "Separate columns"}));
    QCOMPARE(items("colSeparator"), (QStringList{"tab", ",", ";"}));
    QCOMPARE(items("decimalPoint"), (QStringList{",", "."}));
    QCOMPARE(items("decimalPlaces"), (QStringList{"auto", "0.0", "0.00", "0.000", "0.0000", "0.00000"}));
    QCOMPARE(items("incorectValuesHandl"), (QStringList{"Leave unchanged", "Empty field", "Custom string"}));
}

void TestCsvExportPage::restoredKeys()
{
    // Every key gets a value away from its default, so each check below can only pass if that key
    // was restored.
    writeKeys({{"dateFormat", 3}, {"timeFormat", 2}, {"dateTimeSepar", 1}, {"colSeparator", 2}, {"decimalPoint", 1},
               {"decimalPlaces", 4}, {"groupByDateCheckbox", true}, {"incorectValuesHandl", 2},
               {"errorValCustomStr", "n/a"}, {"limitRecNumCheckbox", true}, {"maxRecNumbPerFile", 2500}});
    CSVExportPage page;
    QCOMPARE(child<QComboBox>(page, "dateFormat")->currentIndex(), 3);
    QCOMPARE(child<QComboBox>(page, "timeFormat")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(page, "dateTimeSepar")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(page, "colSeparator")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(page, "decimalPoint")->currentIndex(), 1);
    QCOMPARE(child<QComboBox>(page, "decimalPlaces")->currentIndex(), 4);
    QCOMPARE(child<QComboBox>(page, "incorectValuesHandl")->currentIndex(), 2);
    QVERIFY(child<QLineEdit>(page, "errorValCustomStr")->isEnabled());
    QCOMPARE(child<QLineEdit>(page, "errorValCustomStr")->text(), QStringLiteral("n/a"));
    QVERIFY(child<QSpinBox>(page, "maxRecNumbPerFile")->isEnabled());
    QCOMPARE(child<QSpinBox>(page, "maxRecNumbPerFile")->value(), 2500);

    // A stored unchecked group box puts the incorrect-values list on its first
    // entry and disables it.
    writeKeys({{"groupByDateCheckbox", false}, {"incorectValuesHandl", 0}});
    // A second page reads the keys as changed; the keys from the first write stay stored beside
    // them.
    CSVExportPage flat;
    QVERIFY(!child<QCheckBox>(flat, "groupByDateCheckbox")->isChecked());
    QVERIFY(!child<QComboBox>(flat, "incorectValuesHandl")->isEnabled());
    QVERIFY(!child<QLineEdit>(flat, "errorValCustomStr")->isEnabled());
}

void TestCsvExportPage::storedValuesOutOfRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("shown");
    // A combo index past its list, negative or not a number shows the first entry.
    QTest::newRow("date past the list") << "dateFormat" << QVariant(99) << "dateFormat" << 0;
    QTest::newRow("time negative") << "timeFormat" << QVariant(-1) << "timeFormat" << 0;
    QTest::newRow("separation not a number") << "dateTimeSepar" << QVariant("abc") << "dateTimeSepar" << 0;
    // decimalPlaces has six items, indices 0 to 5, so 6 is one past the end; likewise 3 for the
    // three-entry handling list.
    QTest::newRow("places one past") << "decimalPlaces" << QVariant(6) << "decimalPlaces" << 0;
    QTest::newRow("handling past") << "incorectValuesHandl" << QVariant(3) << "incorectValuesHandl" << 0;
    // The spin box rows expect 50 to show 100 and 900000 to show 500000, while -5 shows 500000
    // rather than 100.
    QTest::newRow("records below") << "maxRecNumbPerFile" << QVariant(50) << "maxRecNumbPerFile" << 100;
    QTest::newRow("records above") << "maxRecNumbPerFile" << QVariant(900000) << "maxRecNumbPerFile" << 500000;
    QTest::newRow("records negative") << "maxRecNumbPerFile" << QVariant(-5) << "maxRecNumbPerFile" << 500000;
}

void TestCsvExportPage::storedValuesOutOfRange()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, widget);
    QFETCH(int, shown);
    // Only this one key is written; every other key keeps its default because init cleared the
    // group.
    writeKeys({{key, stored}});
    CSVExportPage page;
    // A combo box row compares the index; any other row reads the spin box value.
    if (auto *combo = page.findChild<QComboBox *>(widget))
        QCOMPARE(combo->currentIndex(), shown);
    else
        QCOMPARE(page.findChild<QSpinBox *>(widget)->value(), shown);

    // Generate works with what is shown: the date and time patterns exist.
    m_prompts->fileAnswers.enqueue(QString());
    child<QPushButton>(page, "generateButton")->click();
    QCOMPARE(m_prompts->count(QStringLiteral("save")), 1);
}

void TestCsvExportPage::enablementRules()
{
    CSVExportPage page;
    auto *handling = child<QComboBox>(page, "incorectValuesHandl");
    auto *custom = child<QLineEdit>(page, "errorValCustomStr");
    auto *group = child<QCheckBox>(page, "groupByDateCheckbox");
    auto *limit = child<QCheckBox>(page, "limitRecNumCheckbox");
    auto *records = child<QSpinBox>(page, "maxRecNumbPerFile");

    // Index 2 is Custom string, the only entry that enables the text field.
    handling->setCurrentIndex(2);
    QVERIFY(custom->isEnabled());
    custom->setText(QStringLiteral("ERR"));
    handling->setCurrentIndex(1);
    QVERIFY(!custom->isEnabled());
    // Disabling the field keeps the typed text.
    QCOMPARE(custom->text(), QStringLiteral("ERR"));

    handling->setCurrentIndex(2);
    // Unchecking the group box resets handling to 0 even from Custom string; checking it again
    // re-enables the list but leaves it on 0.
    group->click();
    QCOMPARE(handling->currentIndex(), 0);
    QVERIFY(!handling->isEnabled());
    QVERIFY(!custom->isEnabled());
    group->click();
    QVERIFY(handling->isEnabled());
    QCOMPARE(handling->currentIndex(), 0);

    limit->click();
    QVERIFY(records->isEnabled());
    limit->click();
    QVERIFY(!records->isEnabled());
}

void TestCsvExportPage::separatorAndDecimalPairs_data()
{
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("decimal");
    QTest::addColumn<bool>("accepted");
    // Separator index 1 is a comma and decimal index 0 is also a comma, so only this pair collides
    // and brings the warning instead of the save prompt.
    QTest::newRow("comma comma") << 1 << 0 << false;
    QTest::newRow("tab comma") << 0 << 0 << true;
    QTest::newRow("semicolon comma") << 2 << 0 << true;
    QTest::newRow("comma point") << 1 << 1 << true;
}

void TestCsvExportPage::separatorAndDecimalPairs()
{
    QFETCH(int, separator);
    QFETCH(int, decimal);
    QFETCH(bool, accepted);
    {
        CSVExportPage page;
        child<QComboBox>(page, "colSeparator")->setCurrentIndex(separator);
        child<QComboBox>(page, "decimalPoint")->setCurrentIndex(decimal);
        // Set away from its default so its key shows whether the run got past the check; init
        // removed the key, so isValid stays false after the warning.
        child<QComboBox>(page, "decimalPlaces")->setCurrentIndex(3);
        child<QPushButton>(page, "generateButton")->click();
    }
    // Exactly one of the two prompts appears, never both.
    QCOMPARE(m_prompts->count(QStringLiteral("save")), accepted ? 1 : 0);
    QCOMPARE(m_prompts->count(QStringLiteral("message")), accepted ? 0 : 1);
    if (!accepted) {
        const ScriptedPrompts::Call call = m_prompts->calls.last();
        QCOMPARE(call.title, QStringLiteral("Warning"));
        QCOMPARE(call.text, QStringLiteral("The same column separator and decimal point."));
    }
    // The first five choices are stored either way, the rest only when accepted.
    QCOMPARE(storedKey(QStringLiteral("colSeparator")).toInt(), separator);
    QCOMPARE(storedKey(QStringLiteral("decimalPoint")).toInt(), decimal);
    QCOMPARE(storedKey(QStringLiteral("decimalPlaces")).isValid(), accepted);
}

void TestCsvExportPage::moxbSessionOverridesGrouping_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<bool>("overridden");
    // Only the unfiltered MoxB type unchecks and disables the group box; MoxB_FILTERED and ZelB
    // keep the stored values.
    QTest::newRow("MoxB archive") << int(MoxB) << true;
    QTest::newRow("filtered MoxB") << int(MoxB_FILTERED) << false;
    QTest::newRow("other") << int(ZelB) << false;
}

void TestCsvExportPage::moxbSessionOverridesGrouping()
{
    QFETCH(int, deviceType);
    QFETCH(bool, overridden);
    g_framework->sessionInfo.deviceType = avaibleDevices_t(deviceType);
    // Stored as checked with Custom string, so an override shows as a change from these two
    // values.
    writeKeys({{"groupByDateCheckbox", true}, {"incorectValuesHandl", 2}});
    {
        CSVExportPage page;
        auto *group = child<QCheckBox>(page, "groupByDateCheckbox");
        auto *handling = child<QComboBox>(page, "incorectValuesHandl");
        QCOMPARE(group->isChecked(), !overridden);
        QCOMPARE(group->isEnabled(), !overridden);
        QCOMPARE(handling->isEnabled(), !overridden);
        // Under the override the handling list goes to 0, as when the box is unchecked by hand.
        QCOMPARE(handling->currentIndex(), overridden ? 0 : 2);
        child<QPushButton>(page, "generateButton")->click();
    }
    // After Generate the stored keys follow what was shown, so an override replaces the stored
    // true and 2.
    QCOMPARE(storedKey(QStringLiteral("groupByDateCheckbox")).toBool(), !overridden);
    QCOMPARE(storedKey(QStringLiteral("incorectValuesHandl")).toInt(), overridden ? 0 : 2);
}

void TestCsvExportPage::limitValueStoredButNotUsed()
{
    // Limit unchecked: the spin box value is stored but the export is one file.
    CountedModel session;
    // CountedModel has a single row, and the limit box stays unchecked, so limit.csv is the only
    // file expected.
    g_framework->tableModel = &session;
    const QString out = m_dir.filePath(QStringLiteral("limit.csv"));
    {
        CSVExportPage page;
        child<QSpinBox>(page, "maxRecNumbPerFile")->setValue(100);
        m_prompts->fileAnswers.enqueue(out);
        child<QPushButton>(page, "generateButton")->click();
    }
    QCOMPARE(storedKey(QStringLiteral("maxRecNumbPerFile")).toInt(), 100);
    QCOMPARE(storedKey(QStringLiteral("limitRecNumCheckbox")).toBool(), false);
    QVERIFY(QFile::exists(out));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("limit_1.csv"))));
}

void TestCsvExportPage::generateWritesTheSessionTable()
{
    // A scratch SQLite database under the connection name temp_Data_con, filled by the narrow
    // fixture and wrapped in the session's own model.
    QSqlDatabase db = testdb::open(QStringLiteral("temp_Data_con"), m_dir.filePath(QStringLiteral("small.sqlite")),
                                   testdb::Sync::Scratch);
    QString e;
    QVERIFY2(NarrowFixture::writeSmall(db, &e), qPrintable(e));
    TempDatabaseTableModel session(db);
    g_framework->tableModel = &session;

    const QString out = m_dir.filePath(QStringLiteral("session.csv"));
    {
        CSVExportPage page;
        // Separate columns, semicolon, point and Empty field: Date and Time become two header
        // columns and invalid values appear as nothing between semicolons.
        child<QComboBox>(page, "dateTimeSepar")->setCurrentIndex(2);
        child<QComboBox>(page, "colSeparator")->setCurrentIndex(2);
        child<QComboBox>(page, "decimalPoint")->setCurrentIndex(1);
        child<QComboBox>(page, "incorectValuesHandl")->setCurrentIndex(1);
        m_prompts->fileAnswers.enqueue(out);
        child<QPushButton>(page, "generateButton")->click();
        // Checked inside the scope, right after the first Generate, before the page is destroyed.
        QCOMPARE(storedKey(QStringLiteral("lastExportFileName")).toString(), out);
        // The next Generate starts where the last one saved.
        child<QPushButton>(page, "generateButton")->click();
        QCOMPARE(m_prompts->calls.last().dir, out);
    }
    // Lines end in CRLF, so splitting on newline leaves a carriage return at the end of each line.
    const QList<QByteArray> lines = readAll(out).split('\n');
    // The last time holds two values of U1: a row each.
    QCOMPARE(lines.size(), 1 + NarrowFixture::SmallTimeCount + 1);
    QCOMPARE(lines.at(0), QByteArray("Date;Time;U1 [V];I1 [A];U1 [V];it's\r"));
    // k = 0: flag 0 for all; k = 2: flag 2 (invalid) for all, written empty.
    QCOMPARE(lines.at(1), QByteArray("2023-11-14;22:13:20;10;20;30;40\r"));
    QCOMPARE(lines.at(3), QByteArray("2023-11-14;22:15:20;;;;\r"));
    // The session's own model is not touched.
    QVERIFY(!session.getColumnNames().isEmpty());
    // Still six columns: the export worked on a clone, so the model the session shows keeps its
    // layout.
    QCOMPARE(session.columnCount(), 6);
}

void TestCsvExportPage::generateReleasesTheCopy()
{
    CountedModel session;
    g_framework->tableModel = &session;
    // Only the test's own instance exists before Generate.
    QCOMPARE(CountedModel::alive, 1);
    const QString out = m_dir.filePath(QStringLiteral("counted.csv"));
    // The statics outlive each test, so they are cleared before this export.
    CountedModel::groupedOn = nullptr;
    CountedModel::readOn = nullptr;
    {
        CSVExportPage page;
        m_prompts->fileAnswers.enqueue(out);
        child<QPushButton>(page, "generateButton")->click();
        // Still one right after the click, so the clone made for the export is already deleted
        // when click returns.
        QCOMPARE(CountedModel::alive, 1);
    }
    // Default settings give a tab separator and a comma decimal point, so 2.5 is written as 2,5,
    // and the file has no line break after its last line.
    QCOMPARE(readAll(out), QByteArray("DateTime\tP1\r\n2024-03-31 02:15:00\t2,5"));
    // The copy was set to the grouping on the window's thread, and its rows
    // were read on another.
    QCOMPARE(CountedModel::groupedOn.load(), qApp->thread());
    // readOn must be set and must differ from the application thread.
    QVERIFY(CountedModel::readOn.load() && CountedModel::readOn.load() != qApp->thread());
}

void TestCsvExportPage::generateWithoutTableModel()
{
    // A file name is queued, yet with tableModel left null by init, Generate shows a message and
    // writes nothing.
    CSVExportPage page;
    m_prompts->fileAnswers.enqueue(m_dir.filePath(QStringLiteral("none.csv")));
    child<QPushButton>(page, "generateButton")->click();
    QCOMPARE(m_prompts->count(QStringLiteral("message")), 1);
    QCOMPARE(m_prompts->calls.last().text, QStringLiteral("The session has no table to export."));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.csv"))));
}

void TestCsvExportPage::mainWindowBuildsThePage()
{
    // The session's views include the CSV export view before the window is built.
    g_framework->sessionInfo.views = Framework::SessionInfo::ViewTable | Framework::SessionInfo::ViewCsvExport;
    MainWindow window;
    window.changePage(MainWindow::CSV_EXPORT_PAGE);
    // cachedPages maps a page id to the page built on the first change to it.
    auto *page = qobject_cast<CSVExportPage *>(window.cachedPages().value(MainWindow::CSV_EXPORT_PAGE));
    QVERIFY(page);
    QVERIFY(page->isVisibleTo(&window));
    QCOMPARE(page->parent() != nullptr, true);

    // Renders the icon at 24 by 24 and returns the colour of the first fully opaque pixel,
    // scanning rows top to bottom, or an invalid colour if none is opaque.
    auto colourOf = [](const QIcon &icon) {
        const QImage img = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) == 255)
                    return QColor(img.pixel(x, y));
        return QColor();
    };
    auto *generate = child<QPushButton>(*page, "generateButton");
    // Applying a theme recolours the button's icon: near-black under the light theme, white under
    // the dark one.
    window.applyTheme(Framework::ThemeLight);
    QCOMPARE(colourOf(generate->icon()), QColor(QStringLiteral("#0a0a0a")));
    window.applyTheme(Framework::ThemeDark);
    QCOMPARE(colourOf(generate->icon()), QColor(QStringLiteral("#ffffff")));
    // The cached page is reused.
    window.changePage(MainWindow::CSV_EXPORT_PAGE);
    // A second change returns the same pointer instead of building a new page.
    QCOMPARE(window.cachedPages().value(MainWindow::CSV_EXPORT_PAGE), page);
}

QUORLOG_TEST_MAIN(TestCsvExportPage)
#include "tst_csvexportpage.moc"
