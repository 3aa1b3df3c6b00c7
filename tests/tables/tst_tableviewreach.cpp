// What the table page's view can reach after each change of form, on the
// main window as the user has it: a narrow session of an application
// database and a recorder's (both through the data-filter page's Accept),
// an opened analyser archive, a PQDIF file, a recorder's archive and a
// meter's record file. The scroll bar stands at the table's end before each
// change (Group by date on and off, Load all, grouping with Load all in
// force, a new period accepted, the first view). Where the new form's first
// rows are fewer, the view clamps its bar and asks for more at once: while it
// is told of the reset where the columns change too (the measurement and
// analyser tables), after it where they stay (the recorder tables). After
// the change, and again after the bar was dragged to its end as long as that
// brings rows, the view's rows are the model's, and the rows of the last key
// the store holds for the form (read from the file, not through the model)
// are the last ones shown.
#include "support/DbTestUtil.h"
#include "support/ModelValues.h"
#include "support/RowsInView.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "tables/TablePageSessions.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Connections.h"
#include "database/ArchiveManager.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/ui/TableViewPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>

namespace {

using tablepage::Kind;

enum class Change {
    FirstView,   // the session's table page shown
    GroupOn,     // Group by date clicked
    GroupOff,    // and clicked again
    LoadAll,     // Load all data clicked
    GroupLoaded, // Group by date clicked with Load all in force
    Filter,      // another period accepted on the data-filter page
};

const QString kStore = QStringLiteral("reach_store");

// A cell as stored (the display where a model gives nothing else).
QVariant stored(const QAbstractItemModel *model, int row, int column)
{
    const QModelIndex index = model->index(row, column);
    const QVariant value = index.data(Qt::EditRole);
    return value.isValid() ? value : index.data(Qt::DisplayRole);
}

QString cells(const QAbstractItemModel *model, int row, const QVector<int> &columns)
{
    QStringList out;
    for (int c : columns)
        out << modelvalues::cellText(stored(model, row, c));
    return out.join(QLatin1Char('|'));
}

QVector<int> allColumns(const QAbstractItemModel *model)
{
    QVector<int> out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << c;
    return out;
}

// The rows of a table's last key: the key's cells, and the rows' compared
// cells (a grouped row: each value it holds), sorted.
struct End
{
    QString key;
    QStringList rows;
};

// Which cells of a row make its key and which are compared.
struct Shape
{
    QVector<int> key;
    QVector<int> compared; // empty: every column
    bool values = false;   // grouped by time: each value column's value (odd columns)
};

Shape shapeOf(Kind kind, bool grouped)
{
    switch (kind) {
    case Kind::Narrow:
    case Kind::Example:
        return grouped ? Shape{{0}, {}, true} : Shape{{0}, {2, 3}, false};
    case Kind::Analyser:
    case Kind::Pqdif:
        return grouped ? Shape{{0}, {}, true} : Shape{{0}, {2, 3, 4, 5}, false};
    case Kind::Recorder:
    case Kind::MoxBFile:
        return Shape{{0}, {}, false};
    case Kind::Brena:
        return Shape{{0, 1}, {0, 1, 2}, false};
    }
    return Shape();
}

// The last rows the view can show, the last key's, as the model holds them.
End shownEnd(Kind kind, bool grouped, const QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    const Shape shape = shapeOf(kind, grouped);
    const QVector<int> compared = shape.compared.isEmpty() ? allColumns(model) : shape.compared;
    End end;
    const int last = view->verticalHeader()->count() - 1;
    if (last < 0)
        return end;
    end.key = cells(model, last, shape.key);
    for (int row = last; row >= 0 && cells(model, row, shape.key) == end.key; --row) {
        if (!shape.values) {
            end.rows << cells(model, row, compared);
            continue;
        }
        for (int c = 1; c < model->columnCount(); c += 2) {
            const QVariant value = stored(model, row, c);
            if (!value.isNull())
                end.rows << modelvalues::cellText(value);
        }
    }
    std::sort(end.rows.begin(), end.rows.end());
    return end;
}

// The rows of q (executed), each row's cells joined.
QStringList rowsOf(QSqlQuery &q)
{
    QStringList out;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << modelvalues::cellText(q.value(c));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// The recorder's time of a row as its filter reads it, ms since 1970 UTC.
const QString kRecorderTime = QStringLiteral("(CAST(strftime('%s', date || ' ' || substr(time, 1, 8)) AS INTEGER) "
                                             "* 1000 + CAST(substr(time, 10, 3) AS INTEGER))");

} // namespace

class TestTableViewReach : public QObject
{
    Q_OBJECT

    tablepage::Sessions sessions;

    TableViewPage *tablePage() { return sessions.page(); }
    QTableView *view() { return sessions.view(); }
    void closeSession() { sessions.close(); }
    void open(Kind kind) { sessions.open(kind); }
    void accept(const QDateTime &from, const QDateTime &to) { sessions.accept(from, to); }
    void click(const char *name) { sessions.click(name); }
    void barToEnd() { sessions.barToEnd(); }
    void scrollToEnd() { sessions.scrollToEnd(); }
    // The view's rows are the model's.
    void viewHoldsModel(const char *when);
    // The rows of the form's last key as the store holds them.
    End storedEnd(Kind kind, bool grouped);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { closeSession(); }

    void lastRowsReached_data();
    void lastRowsReached();
};

void TestTableViewReach::initTestCase()
{
    g_framework = new Framework();
    g_framework->createMainWindow();
    sessions.make();
}

void TestTableViewReach::cleanupTestCase()
{
    closeSession();
}

void TestTableViewReach::viewHoldsModel(const char *when)
{
    QTableView *v = view();
    QVERIFY(v && v->model() == g_framework->tableModel);
    QVERIFY2(v->verticalHeader()->count() == v->model()->rowCount(),
             qPrintable(QStringLiteral("%1: the view shows %2 rows, the model holds %3")
                            .arg(QLatin1String(when))
                            .arg(v->verticalHeader()->count())
                            .arg(v->model()->rowCount())));
}

End TestTableViewReach::storedEnd(Kind kind, bool grouped)
{
    End end;
    if (kind == Kind::Brena) {
        // The file's last record, as written.
        end.key = QStringLiteral("t:%1|t:%2").arg(QString::fromLatin1(sessions.lastRecord.date),
                                                  QString::fromLatin1(sessions.lastRecord.time));
        end.rows << end.key + QStringLiteral("|t:") + QString::fromLatin1(sessions.lastRecord.channel);
        return end;
    }
    QString file;
    switch (kind) {
    case Kind::Narrow:
        file = sessions.narrow;
        break;
    case Kind::Recorder:
        file = sessions.recorder;
        break;
    case Kind::Analyser:
        file = sessions.analyser;
        break;
    case Kind::Pqdif:
        // What the file was read into.
        file = ArchiveManager::tmpDatabasePath(QStringLiteral("Data_con"));
        break;
    case Kind::MoxBFile:
        file = sessions.moxb;
        break;
    case Kind::Brena:
    case Kind::Example:
        break;
    }
    // A read-only connection of the test's own: the session's stay as they are.
    Connections::Options options;
    options.readOnly = true;
    Connections::registerFile(kStore, file, options);
    {
        QSqlQuery q(Connections::database(kStore));
        const auto run = [&q](const QString &text, const QVariantList &values) {
            q.prepare(text);
            for (const QVariant &v : values)
                q.addBindValue(v);
            if (!q.exec())
                qWarning().noquote() << "the store cannot be read:" << q.lastError().text() << text;
        };
        switch (kind) {
        case Kind::Narrow: {
            const QString time = QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', dateTime / 1000, 'unixepoch')");
            run(QStringLiteral("SELECT %1, MAX(dateTime) FROM Data WHERE dateTime BETWEEN ? AND ?").arg(time),
                {sessions.from, sessions.to});
            if (!q.next())
                break;
            end.key = modelvalues::cellText(q.value(0));
            const qint64 last = q.value(1).toLongLong();
            run(grouped ? QStringLiteral("SELECT value FROM Data WHERE dateTime = ? AND value IS NOT NULL")
                        : QStringLiteral("SELECT Parameters.name, value FROM Data JOIN Parameters ON Parameters.id "
                                         "= Data.idParameters WHERE dateTime = ?"),
                {last});
            end.rows = rowsOf(q);
            break;
        }
        case Kind::Analyser:
        case Kind::Pqdif:
            run(QStringLiteral("SELECT MAX(dateTime) FROM DataConnected"), {});
            if (!q.next())
                break;
            end.key = modelvalues::cellText(q.value(0));
            run(grouped ? QStringLiteral("SELECT value FROM DataConnected WHERE dateTime = ? AND value IS NOT NULL")
                        : QStringLiteral("SELECT DISTINCT name, value, unit, flag FROM DataConnected "
                                         "WHERE dateTime = ?"),
                {q.value(0)});
            end.rows = rowsOf(q);
            break;
        case Kind::Recorder:
            // Grouped: by time, the newest first.
            run(QStringLiteral("SELECT * FROM DataMoxB WHERE %1 BETWEEN ? AND ? ORDER BY %2 LIMIT 1")
                    .arg(kRecorderTime,
                         grouped ? QStringLiteral("date, time, id") : QStringLiteral("id DESC")),
                {sessions.from, sessions.to});
            end.rows = rowsOf(q);
            break;
        case Kind::MoxBFile:
            // The group button turns the order round.
            run(QStringLiteral("SELECT * FROM Data ORDER BY id %1 LIMIT 1")
                    .arg(grouped ? QStringLiteral("ASC") : QStringLiteral("DESC")),
                {});
            end.rows = rowsOf(q);
            break;
        case Kind::Brena:
        case Kind::Example:
            break;
        }
        if (kind == Kind::Recorder || kind == Kind::MoxBFile)
            end.key = end.rows.value(0).section(QLatin1Char('|'), 0, 0);
    }
    Connections::remove(kStore);
    std::sort(end.rows.begin(), end.rows.end());
    return end;
}

void TestTableViewReach::lastRowsReached_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("change");
    const struct
    {
        const char *name;
        Kind kind;
    } kinds[] = {
        {"meter session", Kind::Narrow},
        {"recorder session", Kind::Recorder},
        {"analyser archive", Kind::Analyser},
        {"PQDIF file", Kind::Pqdif},
        {"recorder archive", Kind::MoxBFile},
        {"record file", Kind::Brena},
    };
    const struct
    {
        const char *name;
        Change change;
    } changes[] = {
        {"first view", Change::FirstView},
        {"grouped", Change::GroupOn},
        {"grouped and back", Change::GroupOff},
        {"load all", Change::LoadAll},
        {"grouped, all loaded", Change::GroupLoaded},
        {"new period", Change::Filter},
    };
    for (const auto &k : kinds) {
        for (const auto &c : changes) {
            // A record file has no grouping; only a session of the
            // application database has a filter.
            const bool groups = c.change == Change::GroupOn || c.change == Change::GroupOff
                                || c.change == Change::GroupLoaded;
            if (k.kind == Kind::Brena && groups)
                continue;
            if (c.change == Change::Filter && k.kind != Kind::Narrow && k.kind != Kind::Recorder)
                continue;
            QTest::addRow("%s, %s", k.name, c.name) << int(k.kind) << int(c.change);
        }
    }
}

void TestTableViewReach::lastRowsReached()
{
    QFETCH(int, kind);
    QFETCH(int, change);
    const Kind k = Kind(kind);
    open(k);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(tablePage());
    viewHoldsModel("first view");
    bool grouped = false;

    switch (Change(change)) {
    case Change::FirstView:
        break;
    case Change::GroupOn:
        barToEnd();
        click("groupButton");
        grouped = true;
        break;
    case Change::GroupOff:
        click("groupButton");
        viewHoldsModel("grouped");
        barToEnd();
        click("groupButton");
        break;
    case Change::LoadAll:
        barToEnd();
        click("loadAllData");
        break;
    case Change::GroupLoaded:
        click("loadAllData");
        viewHoldsModel("all loaded");
        barToEnd();
        click("groupButton");
        grouped = true;
        break;
    case Change::Filter: {
        barToEnd();
        // A period inside the first: its rows are still more than a few
        // fetches, and the last one is another.
        const qint64 first = sessions.from;
        const qint64 span = sessions.to - sessions.from;
        accept(QDateTime::fromMSecsSinceEpoch(first + span / 8 / 1000 * 1000, Qt::UTC),
               QDateTime::fromMSecsSinceEpoch(first + span * 7 / 8 / 1000 * 1000, Qt::UTC));
        QVERIFY(tablePage());
        break;
    }
    }
    if (QTest::currentTestFailed())
        return;
    viewHoldsModel("after the change");

    scrollToEnd();
    viewHoldsModel("scrolled to the end");
    QTableView *v = view();
    QVERIFY(!v->model()->canFetchMore(QModelIndex()));
    // The last row is in view, and it is the store's last.
    QVERIFY(rowsinview::rows(v).contains(v->verticalHeader()->count() - 1));
    const End shown = shownEnd(k, grouped, v);
    const End expected = storedEnd(k, grouped);
    QVERIFY(!expected.rows.isEmpty());
    QCOMPARE(shown.key, expected.key);
    QCOMPARE(shown.rows, expected.rows);
}

QUORLOG_TEST_MAIN(TestTableViewReach)
#include "tst_tableviewreach.moc"
