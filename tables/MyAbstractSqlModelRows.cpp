// The rows the view reads: fetching as it scrolls, Load all and a change of
// grouping read on a worker, and the fetch cap's notice.
#include "tables/MyAbstractSqlModel.h"

#include "common/Connections.h"
#include "common/GuiCall.h"
#include "common/QueryInterrupt.h"
#include "common/SqliteStatement.h"
#include "database/ApplicationDatabaseFile.h"
#include "tables/AllRowsRead.h"
#include "tables/FlatRowSource.h"
#include "tables/GroupedRowReader.h"
#include "tables/PackedResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

bool MyAbstractSqlModel::fetchBatch()
{
    if (!queryModel->canFetchMore() || queryModel->rowCount() >= m_fetchLimit)
        return false;
    const int before = queryModel->rowCount();
    queryModel->fetchMore();
    return queryModel->rowCount() != before && queryModel->canFetchMore() && queryModel->rowCount() < m_fetchLimit;
}

void MyAbstractSqlModel::filled()
{
    if (queryModel->canFetchMore())
        noteFetchCap();
}

MyAbstractSqlModel::CapCountRead MyAbstractSqlModel::capCountRead()
{
    CapCountRead read;
    if (m_groupedRows) {
        read.totalGroups = groupedCount();
        return read;
    }
    read.total = rowCountStatement(m_lastQueryText, m_lastQueryValues);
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
    if (noted || m_lastQueryText.isEmpty())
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
    const QString file = m_rowsBinding.path();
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
    return formRead({m_groupedRows, m_lastListing, m_groupedColumns}, cap, capped && !noted, false);
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::formRead(const Form &form, qint64 cap, bool counts,
                                                           bool firstScreen)
{
    // Taken here, on the model's thread: the worker reads with these alone.
    std::shared_ptr<AllRowsRead> read;
    const QString text = form.listing.text();
    const qint64 limit = m_fetchLimit;
    CapCountRead capRead;
    if (counts && !form.grouped)
        capRead.total = rowCountStatement(text, form.listing.values);
    // The flat view's notice tells how many rows grouping would show.
    GroupedRead grouped;
    if (counts && !form.grouped) {
        const NarrowListing groupedValues = groupedListing();
        if (groupedValues.isValid())
            grouped = groupedRead(groupedValues);
        capRead.grouped.read = grouped;
    }
    // Where the flat rows are the grouped rows' values, both counts come
    // from the read's own pass.
    const FlatTally tally = !counts || form.grouped || grouped.text.isEmpty() ? FlatTally() : flatTally(form.listing);
    GroupedRead shownGroups;
    if (form.grouped) {
        QSqlRecord record;
        for (int c = 0; c < form.columns.size(); ++c)
            record.append(QSqlField(form.columns.at(c), c == 0 ? QVariant::String : QVariant::Double));
        shownGroups = groupedRead(form.listing);
        capRead.totalGroups.read = shownGroups;
        const qint64 stopAfter = firstScreen ? cap : -1;
        read = std::make_shared<AllRowsRead>(
            m_rowsBinding, text, record,
            [shownGroups, stopAfter](const QSqlDatabase &db, QString *error) -> std::shared_ptr<PackedRowSource> {
                std::unique_ptr<GroupedRowReader> reader = openGrouped(db, shownGroups, error);
                if (!reader)
                    return nullptr;
                auto source = std::make_shared<GroupedRowSource>(std::move(reader));
                source->stopAfter(stopAfter);
                return source;
            },
            firstScreen ? -1 : cap);
        read->setLayout(groupedLayout(record.count()));
    } else if (tally.flagColumn >= 0) {
        // Every row with the grouped rows counted in the same pass, and past
        // the cap counted on by a leaner statement: the statement's own read.
        read = std::make_shared<AllRowsRead>(m_rowsBinding, text, form.listing.values, cap);
        read->setWalk(flatWalk({}));
        read->setLayout(flatLayout());
        read->setTally({tally.text, grouped.keys, grouped.valid, tally.flagColumn, tally.tail});
    } else {
        // The flat rows with their key: a first screen to a change of it,
        // or every row (to the cap).
        const NarrowListing listing = form.listing;
        const TimeOrderedRows::Walk walk = flatWalk({});
        const qint64 stopAfter = firstScreen ? cap : -1;
        read = std::make_shared<AllRowsRead>(
            m_rowsBinding, text, QSqlRecord(),
            [listing, walk, stopAfter](const QSqlDatabase &db, QString *error) -> std::shared_ptr<PackedRowSource> {
                auto source = std::make_shared<FlatRowSource>(listing, walk);
                if (!source->open(db, true)) {
                    *error = source->errorText();
                    return nullptr;
                }
                source->stopAfter(stopAfter);
                return source;
            },
            firstScreen ? -1 : cap);
        read->setLayout(flatLayout());
    }
    if (counts) {
        // The notice of a table the cap cuts counts its rows, on the worker
        // too.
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
    }
    return read;
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::beginGrouping(bool group)
{
    // An export copy reads its rows on its own thread; a model that does not
    // name the new form's rows itself, or one with nothing to group, changes
    // at once.
    if (m_exportCopy)
        return nullptr;
    Form form{group, group ? groupedListing() : flatListing(), group ? groupedColumns() : QStringList()};
    if (!form.listing.isValid() || (group && form.columns.isEmpty()))
        return nullptr;
    if (!loadAll)
        return formRead(form, FirstRows, false, true);
    const bool capped = capsLoadAll();
    const qint64 cap = capped ? qint64(m_fetchLimit) + 512 : -1;
    const bool noted = group ? m_capNotedGrouped : m_capNotedFlat;
    return formRead(form, cap, capped && !noted, false);
}

bool MyAbstractSqlModel::readToTake(const AllRowsRead &read)
{
    if (read.outcome() == AllRowsRead::Outcome::Failed) {
        // The rows shown stay. A file that is gone is the session's to tell.
        if (!read.databaseGone() && !databaseGone())
            reportSqlError(read.error(), 3);
        return false;
    }
    return read.outcome() == AllRowsRead::Outcome::Read;
}

void MyAbstractSqlModel::endGrouping(bool group, AllRowsRead &read)
{
    if (!readToTake(read))
        return;
    m_fill.end();
    pivot = group;
    groupByDate = group;
    if (read.extra.size() == 2) {
        m_capCounts.total = read.extra.at(0).toLongLong();
        m_capCounts.grouped = read.extra.at(1).toLongLong();
        m_hasCapCounts = true;
    }
    // The reload builds the new form's columns and takes the read's rows
    // where it would run its statement.
    m_served = &read;
    reload();
    m_served = nullptr;
    m_hasCapCounts = false;
}

std::shared_ptr<PackedRowSource> MyAbstractSqlModel::restAfter(const Form &form, const QVariantList &key)
{
    // Everything the rows after are read with, held by value: the source
    // outlives this call inside the inner model. They follow the last key
    // given: rows the store gained meanwhile before it come with the next
    // reload, none twice.
    const NarrowListing after = form.listing.after(key);
    const bool grouped = form.grouped;
    const GroupedRead groups = grouped ? groupedRead(after) : GroupedRead();
    const TimeOrderedRows::Walk walk = grouped ? TimeOrderedRows::Walk() : flatWalk(key);
    const Connections::Binding binding = m_rowsBinding;
    auto open = [grouped, groups, after, walk, binding](QString *error) -> std::shared_ptr<PackedRowSource> {
        const QSqlDatabase here = appdb::readConnection(binding);
        if (!here.isOpen()) {
            *error = here.lastError().text();
            return nullptr;
        }
        if (grouped) {
            std::unique_ptr<GroupedRowReader> reader = openGrouped(here, groups, error);
            if (!reader)
                return nullptr;
            return std::make_shared<GroupedRowSource>(std::move(reader));
        }
        auto rows = std::make_shared<FlatRowSource>(after, walk);
        if (!rows->open(here, false)) {
            *error = rows->errorText();
            return nullptr;
        }
        return rows;
    };
    // Told as a failed read is, once; a file that is gone is the session's
    // to tell.
    const QPointer<MyAbstractSqlModel> self(this);
    auto failed = [self](const QString &error) {
        if (self && !self->databaseGone())
            self->reportSqlError(QSqlError(QString(), error, QSqlError::StatementError), 3);
    };
    return std::make_shared<DeferredRowSource>(open, failed, key);
}

void MyAbstractSqlModel::takeServed(const Form &form)
{
    AllRowsRead &read = *m_served;
    m_served = nullptr;
    m_servedMs = read.elapsedMs();
    std::shared_ptr<PackedRowSource> rest;
    if (read.more() && !loadAll && !read.lastKey().isEmpty())
        rest = restAfter(form, read.lastKey());
    acceptStatement(form.listing);
    m_groupedRows = form.grouped;
    if (form.grouped)
        m_groupedColumns = form.columns;
    // On a driver of no connection: nothing is opened on this thread until
    // the view asks for the rows after them.
    queryModel->setQuery(read.takeRows(packedDriver(), rest));
}

void MyAbstractSqlModel::endLoadAll(AllRowsRead &read)
{
    if (!readToTake(read))
        return;
    QElapsedTimer timer;
    timer.start();
    m_fill.end();
    {
        ResetScope reset(this);
        const int columns = queryModel->columnCount();
        QVector<QVariant> titles(columns);
        for (int c = 0; c < columns; ++c)
            titles[c] = queryModel->headerData(c, Qt::Horizontal, Qt::EditRole);
        m_heldColumns = -1;
        queryModel->setQuery(read.takeRows(packedDriver()));
        for (int c = 0; c < columns; ++c)
            if (titles.at(c).isValid())
                queryModel->setHeaderData(c, Qt::Horizontal, titles.at(c), Qt::EditRole);
        loadAll = true;
        if (read.extra.size() == 2) {
            m_capCounts.total = read.extra.at(0).toLongLong();
            m_capCounts.grouped = read.extra.at(1).toLongLong();
            m_hasCapCounts = true;
        }
        if (capsLoadAll()) {
            fetchAllRows();
        } else {
            while (queryModel->canFetchMore())
                queryModel->fetchMore();
        }
        m_hasCapCounts = false;
    }
    reportQueryTime(read.elapsedMs() + timer.elapsed());
}
