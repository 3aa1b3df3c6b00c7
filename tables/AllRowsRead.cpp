#include "tables/AllRowsRead.h"

#include "common/CancelWatch.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "database/ApplicationDatabaseFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlResult>

namespace {

// The driver's words for a statement that failed while its rows were read.
QSqlError fetchError(const SqliteStatement &s)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), s.errorText(),
                     QSqlError::ConnectionError, QString::number(s.errorCode()));
}

} // namespace

AllRowsRead::AllRowsRead(Connections::Binding binding, QString text, QVariantList values, qint64 cap)
    : m_binding(std::move(binding))
    , m_text(std::move(text))
    , m_values(std::move(values))
    , m_cap(cap)
{
}

AllRowsRead::AllRowsRead(Connections::Binding binding, QString text, QSqlRecord record, MakeSource source,
                         qint64 cap)
    : m_binding(std::move(binding))
    , m_text(std::move(text))
    , m_cap(cap)
    , m_makeSource(std::move(source))
    , m_record(std::move(record))
{
}

AllRowsRead::~AllRowsRead() = default;

AllRowsRead::Outcome AllRowsRead::readSource(const QSqlDatabase &db, QAtomicInteger<char> *cancel)
{
    const auto stopped = [cancel]() { return cancel && cancel->loadAcquire() != 0; };
    QString error;
    const std::shared_ptr<PackedRowSource> source = m_makeSource(db, &error);
    if (source) {
        if (!source->record().isEmpty())
            m_record = source->record();
        m_cells = cellsFor(m_record.count());
        for (;;) {
            if (stopped())
                return Outcome::Cancelled;
            if (!source->appendRow(m_cells))
                break;
            if (m_cap >= 0 && m_rows >= m_cap) {
                // The row past the cap stays held: it only tells there are more.
                m_more = true;
                break;
            }
            ++m_rows;
        }
        error = source->errorText();
        // A source that ended at a key of its own: the rows after it follow
        // that key.
        if (source->stoppedEarly()) {
            m_more = true;
            m_lastKey = source->lastKey();
        }
        // The columns' types as its first row gave them.
        if (source->record().count() == m_record.count())
            m_record = source->record();
    }
    if (error.isEmpty())
        return Outcome::Read;
    m_error = QSqlError(QString(), error, QSqlError::StatementError);
    TRACE() << "Load all failed:" << error;
    return stopped() ? Outcome::Cancelled : Outcome::Failed;
}

QSqlDatabase AllRowsRead::connection()
{
    bool gone = false;
    QSqlDatabase db = appdb::readConnection(m_binding, &gone);
    m_gone = m_gone || gone;
    return db;
}

AllRowsRead::Outcome AllRowsRead::read(QAtomicInteger<char> *cancel)
{
    QElapsedTimer timer;
    timer.start();
    const std::function<bool()> stopped = [cancel]() { return cancel && cancel->loadAcquire() != 0; };
    const QSqlDatabase db = connection();
    if (!db.isOpen()) {
        m_error = db.lastError();
        return finish(Outcome::Failed);
    }
    // A sort of millions of rows before the first one stops at the Cancel too.
    const CancelWatch watch(db, cancel);
    Outcome outcome = Outcome::Read;
    if (m_makeSource) {
        outcome = readSource(db, cancel);
    } else {
        outcome = readDirect(db, stopped);
        if (outcome == Outcome::Pending)
            outcome = readThroughDriver(db, stopped);
    }
    if (outcome == Outcome::Read && afterRows) {
        afterRows(*this);
        // What it found may have been cut short.
        if (stopped())
            outcome = Outcome::Cancelled;
    }
    m_elapsed = timer.elapsed();
    return finish(outcome);
}

bool AllRowsRead::describe(const QSqlDatabase &db)
{
    // The driver names and types the columns as it does for the statement
    // itself.
    if (!describeStatement(db, m_text, m_values, &m_record))
        return false;
    return m_record.count() > 0;
}

PackedRows AllRowsRead::cellsFor(int columns) const
{
    return m_layout.size() == columns ? PackedRows(m_layout) : PackedRows(columns);
}

AllRowsRead::Outcome AllRowsRead::readDirect(const QSqlDatabase &db, const std::function<bool()> &stopped)
{
    if (!describe(db))
        return Outcome::Pending;
    const int columns = m_record.count();
    m_cells = cellsFor(columns);
    m_rows = 0;
    bool first = true;
    // The grouped rows counted on the way, and every row: past the cap the
    // rows are stepped through without being kept.
    std::unique_ptr<GroupedRowCounter> counter;
    qint64 stepped = 0;
    const auto startCount = [&]() {
        stepped = 0;
        counter.reset();
        if (m_tally.isValid())
            counter = std::make_unique<GroupedRowCounter>(m_tally.keys, m_tally.valid);
        if (counter && !counter->canCount())
            counter.reset();
    };
    // One row of s into the cells (its time at timeColumn); false once
    // nothing more is to be done with the rows.
    const auto take = [&](const SqliteStatement &s, int timeColumn, qint64 parameter) {
        if (first) {
            // Columns without a declared type take their first value's, as
            // the driver has them when the statement has rows.
            first = false;
            typeByFirstRow(m_record, columns, s);
        }
        if (counter && !counter->add(s, timeColumn, parameter, m_tally.flagColumn))
            counter.reset();
        ++stepped;
        if (m_cap >= 0 && m_rows >= m_cap) {
            m_more = true;
            return counter != nullptr;
        }
        m_cells.appendRow(s);
        ++m_rows;
        return true;
    };
    // The statement came to its end: what was counted holds.
    const auto counted = [&]() {
        if (!counter)
            return;
        m_countedRows = stepped;
        m_countedGrouped = counter->rows();
    };

    if (m_walk.isValid() && TimeOrderedRows::walksIndex(db, m_walk)) {
        TimeOrderedRows rows;
        if (!rows.open(db, m_walk)) {
            m_error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), rows.errorText(),
                                QSqlError::ConnectionError);
            return stopped() ? Outcome::Cancelled : Outcome::Failed;
        }
        if (rows.columns() == columns) {
            startCount();
            for (;;) {
                const SqliteStatement::Step step = rows.next();
                if (step == SqliteStatement::Done) {
                    counted();
                    return Outcome::Read;
                }
                if (step == SqliteStatement::Error) {
                    m_error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                                        rows.errorText(), QSqlError::ConnectionError);
                    TRACE() << "Load all failed:" << m_error.text();
                    return stopped() ? Outcome::Cancelled : Outcome::Failed;
                }
                if (stopped())
                    return Outcome::Cancelled;
                // The walk's first key is the time.
                if (!take(rows.row(), columns, m_walk.parameters.value(rows.source())))
                    return Outcome::Read;
            }
        }
        // A walk of other columns than the statement's: read the statement.
        m_cells = cellsFor(columns);
        m_rows = 0;
        m_more = false;
        first = true;
    }

    SqliteStatement s;
    // The statement that gives each value's time, parameter and id too,
    // where the grouped rows are counted.
    const bool tallied = m_tally.isValid() && !m_tally.text.isEmpty();
    if (!s.prepare(db, tallied ? m_tally.text : m_text))
        return Outcome::Pending;
    if (tallied && s.columnCount() != columns + 3)
        return Outcome::Pending;
    for (int i = 0; i < m_values.size(); ++i)
        s.bind(i + 1, m_values.at(i));
    counter.reset();
    if (tallied)
        startCount();
    for (;;) {
        const SqliteStatement::Step step = s.step();
        if (step == SqliteStatement::Done) {
            counted();
            return Outcome::Read;
        }
        if (step == SqliteStatement::Error) {
            m_error = fetchError(s);
            TRACE() << "Load all failed:" << m_error.text();
            // An interrupted statement is the Cancel's.
            return stopped() ? Outcome::Cancelled : Outcome::Failed;
        }
        if (stopped())
            return Outcome::Cancelled;
        // A parameter that is no id the reader would look up by its text.
        if (counter && s.type(columns + 1) != SqliteStatement::Integer)
            counter.reset();
        if (!take(s, columns, tallied ? s.int64(columns + 1) : 0)) {
            s.reset();
            return Outcome::Read;
        }
        if (m_more && counter && m_tally.tail.isValid()) {
            // The rest is only counted: by the leaner statement, after this
            // value.
            const QVariant time = s.value(columns);
            const QVariant id = s.value(columns + 2);
            s.reset();
            if (countTail(db, stopped, *counter, time, id, &stepped)) {
                counted();
                return Outcome::Read;
            }
            // Not counted: the counts are read apart.
            return stopped() ? Outcome::Cancelled : Outcome::Read;
        }
    }
}

bool AllRowsRead::countTail(const QSqlDatabase &db, const std::function<bool()> &stopped, GroupedRowCounter &counter,
                            const QVariant &time, const QVariant &id, qint64 *stepped)
{
    const NarrowListing after = m_tally.tail.after({time, id});
    SqliteStatement tail;
    if (!tail.prepare(db, after.text()) || tail.columnCount() != 4)
        return false;
    for (int i = 0; i < after.values.size(); ++i)
        tail.bind(i + 1, after.values.at(i));
    for (;;) {
        const SqliteStatement::Step step = tail.step();
        if (step == SqliteStatement::Done)
            return true;
        if (step == SqliteStatement::Error || stopped())
            return false;
        if (tail.type(1) != SqliteStatement::Integer || !counter.add(tail, 0, tail.int64(1), 2))
            return false;
        ++*stepped;
    }
}

AllRowsRead::Outcome AllRowsRead::readThroughDriver(const QSqlDatabase &db, const std::function<bool()> &stopped)
{
    Outcome outcome = Outcome::Read;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(m_text);
    for (const QVariant &v : qAsConst(m_values))
        q.addBindValue(v);
    ok = ok && q.exec();
    m_rows = 0;
    if (ok) {
        m_record = q.record();
        m_cells = cellsFor(m_record.count());
        while (q.next()) {
            if (stopped()) {
                outcome = Outcome::Cancelled;
                break;
            }
            if (m_cap >= 0 && m_rows >= m_cap) {
                m_more = true;
                break;
            }
            m_cells.appendRow(q);
            ++m_rows;
        }
    }
    if (outcome == Outcome::Read && (!ok || q.lastError().isValid())) {
        // An interrupted statement is the Cancel's.
        outcome = stopped() ? Outcome::Cancelled : Outcome::Failed;
        m_error = q.lastError();
        TRACE() << "Load all failed:" << m_error.text();
    }
    return outcome;
}

AllRowsRead::Outcome AllRowsRead::finish(Outcome outcome)
{
    // What will not be shown goes here, on the worker: freeing millions of
    // values would hold the window's thread.
    if (outcome != Outcome::Read) {
        m_cells = PackedRows();
        m_rows = 0;
    }
    m_outcome = outcome;
    return outcome;
}

QSqlQuery AllRowsRead::takeRows(const QSqlDatabase &db)
{
    QSqlQuery rows = packedQuery(db.driver(), m_text, m_record, std::move(m_cells));
    m_cells = PackedRows();
    return rows;
}

QSqlQuery AllRowsRead::takeRows(const QSqlDatabase &db, std::shared_ptr<PackedRowSource> rest)
{
    if (!rest)
        return takeRows(db);
    QSqlQuery rows = packedQuery(db.driver(), m_text, m_record, std::move(m_cells), std::move(rest));
    m_cells = PackedRows();
    return rows;
}

QSqlQuery AllRowsRead::takeRows(const QSqlDriver *driver, std::shared_ptr<PackedRowSource> rest)
{
    QSqlQuery rows = packedQuery(driver, m_text, m_record, std::move(m_cells), std::move(rest));
    m_cells = PackedRows();
    return rows;
}
