#pragma once
// The table page driven as its user drives it, on sessions of every kind: the
// files made once in the temporary folder, each opened through the main
// window (an application database's through the data-filter page's Accept),
// the page shown, its buttons clicked and their task windows waited out, its
// scroll bar dragged. Needs the framework and its main window made; the
// helpers fail the running test (QVERIFY) where a step fails.
#include "database/DeviceTypes.h"
#include "tables/BrenaFileWriter.h"

#include <QDateTime>
#include <QString>

class QTableView;
class ScriptedPrompts;
class TableViewPage;

namespace tablepage {

enum class Kind {
    Narrow,   // a meter's values in an application database, filtered
    Recorder, // a recorder's wide rows in an application database, filtered
    Analyser, // an analyser's archive opened in place (its rows put in order)
    Pqdif,    // the built-in ZelDX example, read into a temporary database
    MoxBFile, // a recorder's data archive opened in place
    Brena,    // a meter's record file, held whole
    Example,  // one of the program's own examples, as its Examples menu opens it
};

// A few fetches of rows in every form. A recorder's table shows 1,021 rows
// at first (four fetches); two fetches more end exactly at its last row, so
// the next brings nothing: its end is at a fetch's edge.
constexpr int kNarrowParameters = 8;
constexpr int kNarrowTimes = 400;
constexpr int kRecorderRows = 1531;
constexpr int kRecorderColumns = 4;
constexpr int kAnalyserTimes = 300;
constexpr int kBrenaRecords = 600;

// Whether the kind's table page can group by date (a record file cannot).
bool groups(Kind kind);

class Sessions
{
public:
    // Writes the files of every kind into the temporary folder and installs
    // scripted prompts.
    void make();
    ~Sessions();

    // Opens the kind as the user does; an application database's session is
    // the data-filter page's Accept over every parameter, the period from
    // its first record to its last as the page offers it. An example is
    // that of the device given.
    void open(Kind kind, avaibleDevices_t example = ZelB);
    // A file of the test's own opened as the window's open commands do (the
    // offer of a settings file after a recorder's data archive declined).
    void openFile(const QString &path, avaibleDevices_t device, int sourceType);
    // Every parameter ticked on the data-filter page, the period set when
    // given (else the page's own), Accept clicked.
    void accept(const QDateTime &from = QDateTime(), const QDateTime &to = QDateTime());
    // Closes the session shown and lets the pool's threads end.
    void close();

    // The table page shown (built the first time), and its view.
    TableViewPage *page();
    QTableView *view();
    // A table page's button clicked, its task window (if any) waited out.
    void click(const char *name);
    // The bar at the table's end, as the user leaves it before a change.
    void barToEnd();
    // The bar dragged to its end again and again as long as the view or the
    // model gains rows.
    void scrollToEnd();

    // The files, the record file's last record, and the period of the
    // application database's session shown (ms since 1970 UTC).
    QString narrow, recorder, analyser, pqdif, moxb, brena;
    BrenaFileWriter::Record lastRecord;
    qint64 from = 0;
    qint64 to = 0;

private:
    ScriptedPrompts *m_prompts = nullptr;
};

} // namespace tablepage
