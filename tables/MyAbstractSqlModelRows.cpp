// The rows the view reads: fetching as it scrolls, Load all and a change of
// grouping read on a worker, and the fetch cap's notice.
#include "tables/MyAbstractSqlModel.h"

#include "common/Connections.h"
#include "common/GuiCall.h"
#include "common/QueryInterrupt.h"
#include "common/SqliteStatement.h"
#include "database/ApplicationDatabaseFile.h"
#include "tables/AllRowsRead.h"
#include "tables/GroupedRowReader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QThreadPool>

#include <algorithm>

namespace {

// The rows a change of grouping reads before the table is shown without
// Load all: what the inner model fetches at once after a reload (it steps
// to the row after its batch of 255 to learn whether there are more). The
// read goes on to a change of the key (the rest of a time, where that is
// the key), so that the rows after it follow that key.
constexpr qint64 FirstRows = 256;

} // namespace

bool MyAbstractSqlModel::canFetchMore(const QModelIndex &parent) const
{
    // At the cap there is nothing more to fetch: a caller looping on this
    // must not spin forever.
    return !parent.isValid() && queryModel->rowCount() < m_fetchLimit && queryModel->canFetchMore();
}

void MyAbstractSqlModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || queryModel->rowCount() >= m_fetchLimit)
        return;
    // The statement reads on through its connection even after the file
    // went: the next rows come only while the file is there.
    if (m_binding.isRegistered() && !currentConnection().isOpen())
        return;
    queryModel->fetchMore();
    if (queryModel->rowCount() >= m_fetchLimit && queryModel->canFetchMore())
        noteFetchCap();
}

void MyAbstractSqlModel::fetchAllRows()
{
    if (m_deferLoadAll) {
        // The statement has brought the first screen; the rest follows from
        // the event loop.
        if (queryModel->canFetchMore() && queryModel->rowCount() < m_fetchLimit)
            m_fill.start();
        else if (queryModel->canFetchMore())
            noteFetchCap();
        return;
    }
    m_fill.end();
    while (fetchBatch()) {
    }
    if (queryModel->canFetchMore())
        noteFetchCap();
}

void MyAbstractSqlModel::filled()
{
    if (queryModel->canFetchMore())
        noteFetchCap();
}

MyAbstractSqlModel::CapCountRead MyAbstractSqlModel::capCountRead()
{
    CapCountRead read;
    if (groupedRows()) {
        read.totalGroups = groupedCount();
        return read;
    }
    read.total = rowCountStatement(m_rows.form().text(), m_rows.form().values());
    if (!pivot)
        read.grouped = groupedCount();
    return read;
}

MyAbstractSqlModel::CapCounts MyAbstractSqlModel::countCap(const QSqlDatabase &db, const CapCountRead &read)
{
    const auto groups = [&db](const GroupedCount &count) {
        return count.read.text.isEmpty() ? count.known : countGrouped(db, count.read);
    };
    CapCounts counts;
    counts.total = read.total.text.isEmpty() ? groups(read.totalGroups) : runCount(db, read.total);
    counts.grouped = groups(read.grouped);
    return counts;
}

MyAbstractSqlModel::CountStatement MyAbstractSqlModel::rowCountStatement(const QString &text,
                                                                         const QVariantList &values) const
{
    if (text.isEmpty())
        return {};
    return {QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(text), values};
}

qint64 MyAbstractSqlModel::runCount(const QSqlDatabase &db, const CountStatement &count)
{
    if (count.text.isEmpty() || !db.isOpen())
        return -1;
    SqliteStatement s;
    if (!s.prepare(db, count.text))
        return -1;
    for (int i = 0; i < count.values.size(); ++i)
        s.bind(i + 1, count.values.at(i));
    if (s.step() != SqliteStatement::Row || s.isNull(0))
        return -1;
    const qint64 n = s.int64(0);
    s.reset();
    return n;
}

void MyAbstractSqlModel::noteFetchCap()
{
    // Each view is told once, and only what holds for it: grouping by date
    // gathers the rows of one time stamp, but a long period has more time
    // stamps than the cap as well. The CSV export reads past the cap.
    bool &noted = pivot ? m_capNotedGrouped : m_capNotedFlat;
    if (noted || !hasTableStatement())
        return;
    noted = true;
    const CapNotice notice{pivot, queryModel->rowCount(), m_fetchLimit};
    if (m_hasCapCounts)
        tellFetchCap(notice, m_capCounts);
    else
        startCapCount(notice);
}

void MyAbstractSqlModel::startCapCount(const CapNotice &notice)
{
    // The counts read every row (an analyser's flat rows through a DISTINCT
    // that sorts): never on the window's thread, which only reads on after
    // a key.
    const CapCountRead read = capCountRead();
    const QString file = m_rows.binding().path();
    // Closing the session of the model's file stops it too: a retired model
    // may go only later.
    const auto stop = std::make_shared<QueryInterrupt>(m_binding.path());
    m_capCountStops.erase(std::remove_if(m_capCountStops.begin(), m_capCountStops.end(),
                                         [](const std::shared_ptr<QueryInterrupt> &s) { return s.use_count() == 1; }),
                          m_capCountStops.end());
    m_capCountStops << stop;
    // Nor does the program's end wait for it: the session stays open then.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [stop]() { stop->interrupt(); });
    const QPointer<MyAbstractSqlModel> self(this);
    QThreadPool::globalInstance()->start([self, notice, read, file, stop]() {
        CapCounts counts;
        {
            // A read-only connection of the count's own: a reader never
            // writes the file or its log, and the session's connections may
            // close under it. Removed again on this thread.
            static QAtomicInt serial;
            const QString name = QStringLiteral("rows_cap_count_%1").arg(serial.fetchAndAddRelaxed(1) + 1);
            Connections::TaskScope connections;
            if (!stop->isInterrupted() && !file.isEmpty()) {
                Connections::Options options;
                options.readOnly = true;
                Connections::registerFile(name, file, options);
                const QSqlDatabase db = Connections::database(name);
                if (db.isOpen()) {
                    stop->attach(db);
                    counts = countCap(db, read);
                    stop->release();
                }
                Connections::remove(name);
            }
        }
        // Stopped: its model or session is going, and nobody is told.
        if (stop->isInterrupted())
            return;
        callQueued(self, [notice, counts](MyAbstractSqlModel *model) { model->tellFetchCap(notice, counts); });
    });
}

void MyAbstractSqlModel::tellFetchCap(const CapNotice &notice, const CapCounts &counts)
{
    const qint64 total = counts.total;
    const QString shown = QString::number(notice.shown);
    const QString all = QString::number(total);
    QString message;
    if (notice.grouped) {
        message = total >= 0 ? tr("The table grouped by date shows the first %1 of %2 rows. The CSV export reaches "
                                  "all of them.")
                                   .arg(shown, all)
                             : tr("The table grouped by date shows the first %1 rows only. The CSV export reaches "
                                  "all of them.")
                                   .arg(shown);
    } else {
        const qint64 grouped = counts.grouped;
        if (grouped >= 0 && grouped <= notice.limit)
            message = total >= 0 ? tr("The table shows the first %1 of %2 rows. Grouping by date or the CSV export "
                                      "reaches all of them.")
                                       .arg(shown, all)
                                 : tr("The table shows the first %1 rows only. Grouping by date or the CSV export "
                                      "reaches all of them.")
                                       .arg(shown);
        else if (grouped > notice.limit)
            message = total >= 0 ? tr("The table shows the first %1 of %2 rows. Grouped by date it has %3 rows, cut "
                                      "off at the same limit; the CSV export reaches all of them.")
                                       .arg(shown, all, QString::number(grouped))
                                 : tr("The table shows the first %1 rows only. Grouped by date it has %2 rows, cut "
                                      "off at the same limit; the CSV export reaches all of them.")
                                       .arg(shown, QString::number(grouped));
        else
            message = total >= 0
                          ? tr("The table shows the first %1 of %2 rows. The CSV export reaches all of them.")
                                .arg(shown, all)
                          : tr("The table shows the first %1 rows only. The CSV export reaches all of them.")
                                .arg(shown);
    }
    reportConsole(message, 2);
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::beginLoadAll()
{
    // A table left empty without a statement has nothing to read.
    if (!hasTableStatement())
        return nullptr;
    const bool capped = capsLoadAll();
    // Enough rows for the batches a load here would fetch past the cap, and
    // one more to tell whether the cap hides any.
    const qint64 cap = capped ? qint64(m_fetchLimit) + 512 : -1;
    const bool noted = pivot ? m_capNotedGrouped : m_capNotedFlat;
    return readOf(m_rows.form(), {cap}, capped && !noted);
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::readOf(RowsForm form, const RowsReach &reach, bool counts)
{
    if (!counts)
        return m_rows.read(form, reach);
    // Taken here, on the model's thread: the worker reads with these alone.
    const qint64 limit = m_fetchLimit;
    const bool grouped = form.kind() == RowsForm::Kind::Grouped;
    CapCountRead capRead;
    AllRowsRead::Tally tally;
    if (grouped) {
        capRead.totalGroups.read = groupedRead(form.listing());
    } else {
        capRead.total = rowCountStatement(form.text(), form.values());
        // The flat view's notice tells how many rows grouping would show.
        const NarrowListing groupedValues = groupedListing();
        if (groupedValues.isValid()) {
            capRead.grouped.read = groupedRead(groupedValues);
            // Where the flat rows are the grouped rows' values, both counts
            // come from the read's own pass.
            const FlatTally flat = flatTally(form.listing());
            if (flat.flagColumn >= 0) {
                form = flatForm(flat.listing);
                tally = {capRead.grouped.read.keys, capRead.grouped.read.valid, flat.flagColumn, flat.tail};
            }
        }
    }
    std::shared_ptr<AllRowsRead> read = m_rows.read(form, reach);
    read->setTally(tally);
    // The notice of a table the cap cuts counts its rows, on the worker too.
    read->afterRows = [limit, capRead](AllRowsRead &rows) {
        if (rows.rows() < limit)
            return;
        if (rows.countedRows() >= 0 && rows.countedGrouped() >= 0) {
            rows.extra = {rows.countedRows(), rows.countedGrouped()};
            return;
        }
        const CapCounts capCounts = countCap(rows.connection(), capRead);
        rows.extra = {capCounts.total, capCounts.grouped};
    };
    return read;
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::beginGrouping(bool group)
{
    // An export copy reads its rows on its own thread; a model that does not
    // name the new form's rows itself, or one with nothing to group, changes
    // at once.
    if (m_exportCopy)
        return nullptr;
    const NarrowListing listing = group ? groupedListing() : flatListing();
    const QStringList columns = group ? groupedColumns() : QStringList();
    if (!listing.isValid() || (group && columns.isEmpty()))
        return nullptr;
    const RowsForm form = group ? groupedForm(listing, columns) : flatForm(listing);
    if (!loadAll)
        return readOf(form, {-1, FirstRows}, false);
    const bool capped = capsLoadAll();
    const qint64 cap = capped ? qint64(m_fetchLimit) + 512 : -1;
    const bool noted = group ? m_capNotedGrouped : m_capNotedFlat;
    return readOf(form, {cap}, capped && !noted);
}

void MyAbstractSqlModel::takeCapCounts(const AllRowsRead &read)
{
    if (read.extra.size() != 2)
        return;
    m_capCounts.total = read.extra.at(0).toLongLong();
    m_capCounts.grouped = read.extra.at(1).toLongLong();
    m_hasCapCounts = true;
}

void MyAbstractSqlModel::endGrouping(bool group, AllRowsRead &read)
{
    if (!m_rows.takeable(read))
        return;
    m_fill.end();
    pivot = group;
    groupByDate = group;
    takeCapCounts(read);
    // The reload builds the new form's columns and takes the read's rows
    // where it would run its statement.
    m_rows.serve(&read);
    reload();
    m_rows.serve(nullptr);
    m_hasCapCounts = false;
}

void MyAbstractSqlModel::endLoadAll(AllRowsRead &read)
{
    if (!m_rows.takeable(read))
        return;
    m_fill.end();
    {
        ResetScope reset(this);
        const int columns = queryModel->columnCount();
        QVector<QVariant> titles(columns);
        for (int c = 0; c < columns; ++c)
            titles[c] = queryModel->headerData(c, Qt::Horizontal, Qt::EditRole);
        m_rows.take(queryModel, read);
        for (int c = 0; c < columns; ++c)
            if (titles.at(c).isValid())
                queryModel->setHeaderData(c, Qt::Horizontal, titles.at(c), Qt::EditRole);
        loadAll = true;
        takeCapCounts(read);
        if (capsLoadAll()) {
            fetchAllRows();
        } else {
            while (queryModel->canFetchMore())
                queryModel->fetchMore();
        }
        m_hasCapCounts = false;
    }
    reportQueryTime(m_rows.sinceTaken());
}
