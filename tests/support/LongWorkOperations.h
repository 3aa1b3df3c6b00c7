#pragma once
// The long operations a user starts from the main window, each as a test or
// a benchmark runs it through g_framework: what it needs before it starts (a
// fresh application database with its instrument), the launcher call, and a
// check that what the user was told agrees with what was stored.
//
// A new operation is one more entry of Operations' list: its phases (the
// lines its progress window shows, in order), how to prepare and run it and
// how to check its outcome. Its fixture files are written on first use.
#include "support/BigSessions.h"
#include "support/LongWorkProbe.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace consolespy {
class Lines;
}

namespace longwork {

// What an operation's end told the user, checked against the stored data.
struct Outcome
{
    bool cancelled = false; // the user was told nothing or only a part was stored
    QString error;          // empty when the texts and the data agree
};

// A row of the long-work test an operation brings along: a click at a
// moment of one of its phases, and whether a Cancel there must end in a
// cancel (one before anything can have been kept).
struct TestRow
{
    Moment moment;
    bool mustCancel = false;
};

struct Operation
{
    QString name;
    // The phase lines its progress window shows, in order.
    QStringList phases;
    bool cancelable = true;
    std::function<bool()> prepare;
    std::function<void()> run;
    std::function<Outcome()> check;
    // Rows of the long-work test besides those it names itself.
    QVector<TestRow> rows = {};
};

// The filtered sessions the page operations (chart, report, CSV, table) run
// on: a recorder's and a meter's, of these sizes at scale 1, so that their
// databases are made once per folder and shared.
struct PageSession
{
    QString name; // "recorder" or "measurement", as the operations' names say
    bigsession::Kind kind;
    int rows; // recorder rows, or meter lines of 16 values
};
constexpr int kPageRecorderRows = 100000;
constexpr int kPageMeterLines = 60000;
QVector<PageSession> pageSessions(int scale);

// The chart page's first build and its next section, on a recorder session
// and a measurement session (tests/support/LongWorkCharts.cpp).
void addChartOperations(QVector<Operation> &list, const QString &folder, int scale);
// The report page's Generate and its PDF export (LongWorkReports.cpp).
void addReportOperations(QVector<Operation> &list, const QString &folder, int scale);
// The CSV export page's export (LongWorkCsv.cpp).
void addCsvOperations(QVector<Operation> &list, const QString &folder, int scale);
// The table page's Load all (LongWorkTable.cpp).
void addTableOperations(QVector<Operation> &list, const QString &folder, int scale);

// What the operations do on the page shown, for tests that drive the pages
// themselves. The report page's first `count` parameters ticked, the rest
// not, and its options (the object names of a grouping and an aggregation
// button) set; false when the page lacks one of them.
bool setReportChoices(int count, const char *grouping, int minutes, const char *aggregation);
// The CSV export page's choices of the operations' exports: ';', ',' and
// automatic places, grouped by date for a measurement session, perFile
// records a file.
bool setCsvChoices(bool recorder, int perFile);
// The files of such an export to "export.csv" in folder (the numbered ones
// included) against a plain reading of the shown session; empty when equal.
QString csvFilesError(const QString &folder, bool recorder, int perFile);

class Operations
{
public:
    // Fixtures and databases go into folder; scale 1 is the size the tests
    // use, larger ones the benchmark's.
    Operations(const QString &folder, int scale);
    ~Operations();

    const QVector<Operation> &all() const { return m_operations; }
    const Operation *find(const QString &name) const;

    // Phase texts of the progress windows, as the user reads them.
    static QString reading();
    static QString writing();
    static QString merging();
    // An analyser archive's rows put in time order as it opens.
    static QString ordering();
    // The steps of an open after its reader or check.
    static QString checking();
    static QString table();
    static QString chart();
    static QString report();
    static QString loading();
    // The chart page's window, and the build of the index'th of an older
    // application database's three indexes.
    static QString chartLoading();
    static QString indexPhase(int index);

private:
    // A fresh application database with one instrument of the type (its
    // configuration read from the files).
    bool openDatabase(int type, const QStringList &configFiles = {});
    QString fixture(const QString &name, const std::function<bool(const QString &path)> &write);
    // The outcome lines of an import (the last one of the file) against the
    // values stored under its instrument.
    Outcome checkImport(const QString &file, qint64 whole, qint64 stored);
    Outcome checkRecorderImport(const QString &file, const QString &table, qint64 wholeRows);
    // The session opened holds the whole file (its rows in table), or none
    // was opened and the console says so.
    Outcome checkOpen(qint64 wholeRows, const QString &table = QStringLiteral("Data"));
    // An older database opened: its indexes built and the session there, or
    // the open cancelled (said so) and none of them kept.
    Outcome checkIndexBuild(const QString &file);

    QString m_folder;
    int m_scale;
    int m_serial = 0;
    int m_deviceId = -1;
    std::unique_ptr<consolespy::Lines> m_console;
    QVector<Operation> m_operations;
};

} // namespace longwork
