#include "tables/AllRowsRead.h"

#include "common/CancelWatch.h"
#include "common/Trace.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlResult>

namespace {

// Rows read before: a result that a QSqlQueryModel walks like the driver's
// own cached one, without a statement behind it.
class ReadRows final : public QSqlResult
{
public:
    ReadRows(const QSqlDriver *driver, const QString &text, QSqlRecord record, QVector<QVariant> cells, int rows)
        : QSqlResult(driver)
        , m_record(std::move(record))
        , m_cells(std::move(cells))
        , m_rows(rows)
        , m_columns(m_record.count())
    {
        // The model and its export look at the statement's text.
        QSqlResult::setQuery(text);
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int i) override
    {
        if (at() < 0 || i < 0 || i >= m_columns)
            return QVariant();
        return m_cells.at(at() * m_columns + i);
    }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows)
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    // As the SQLite driver: no size before the end.
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_record; }

private:
    QSqlRecord m_record;
    QVector<QVariant> m_cells;
    int m_rows;
    int m_columns;
};

} // namespace

AllRowsRead::AllRowsRead(std::function<QSqlDatabase()> connection, QString text, QVariantList values, qint64 cap)
    : m_connection(std::move(connection))
    , m_text(std::move(text))
    , m_values(std::move(values))
    , m_cap(cap)
{
}

AllRowsRead::~AllRowsRead() = default;

AllRowsRead::Outcome AllRowsRead::read(QAtomicInteger<char> *cancel)
{
    QElapsedTimer timer;
    timer.start();
    const auto stopped = [cancel]() { return cancel && cancel->loadAcquire() != 0; };
    const QSqlDatabase db = m_connection();
    if (!db.isOpen()) {
        m_error = db.lastError();
        return finish(Outcome::Failed);
    }
    // A sort of millions of rows before the first one stops at the Cancel too.
    const CancelWatch watch(db, cancel);
    Outcome outcome = Outcome::Read;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.prepare(m_text);
        for (const QVariant &v : qAsConst(m_values))
            q.addBindValue(v);
        ok = ok && q.exec();
        if (ok) {
            m_record = q.record();
            const int columns = m_record.count();
            while (q.next()) {
                if (stopped()) {
                    outcome = Outcome::Cancelled;
                    break;
                }
                if (m_cap >= 0 && m_rows >= m_cap) {
                    m_more = true;
                    break;
                }
                for (int c = 0; c < columns; ++c)
                    m_cells.append(q.value(c));
                ++m_rows;
            }
        }
        if (outcome == Outcome::Read && (!ok || q.lastError().isValid())) {
            // An interrupted statement is the Cancel's.
            outcome = stopped() ? Outcome::Cancelled : Outcome::Failed;
            m_error = q.lastError();
            TRACE() << "Load all failed:" << m_error.text();
        }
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

AllRowsRead::Outcome AllRowsRead::finish(Outcome outcome)
{
    // What will not be shown goes here, on the worker: freeing millions of
    // values would hold the window's thread.
    if (outcome != Outcome::Read) {
        m_cells = QVector<QVariant>();
        m_rows = 0;
    }
    m_outcome = outcome;
    return outcome;
}

QSqlQuery AllRowsRead::takeRows(const QSqlDatabase &db)
{
    auto *rows = new ReadRows(db.driver(), m_text, m_record, std::move(m_cells), int(m_rows));
    m_cells = QVector<QVariant>();
    return QSqlQuery(rows);
}
