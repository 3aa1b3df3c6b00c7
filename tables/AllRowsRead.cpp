#include "tables/AllRowsRead.h"

#include "common/CancelWatch.h"
#include "common/Trace.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlResult>

AllRowsRead::AllRowsRead(std::function<QSqlDatabase()> connection, QString text, QVariantList values, qint64 cap)
    : m_connection(std::move(connection))
    , m_text(std::move(text))
    , m_values(std::move(values))
    , m_cap(cap)
{
}

AllRowsRead::AllRowsRead(std::function<QSqlDatabase()> connection, QString text, QSqlRecord record,
                         MakeSource source, qint64 cap)
    : m_connection(std::move(connection))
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
        m_cells = PackedRows(m_record.count());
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
    }
    if (error.isEmpty())
        return Outcome::Read;
    m_error = QSqlError(QString(), error, QSqlError::StatementError);
    TRACE() << "Load all failed:" << error;
    return stopped() ? Outcome::Cancelled : Outcome::Failed;
}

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
    if (m_makeSource) {
        outcome = readSource(db, cancel);
    } else {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.prepare(m_text);
        for (const QVariant &v : qAsConst(m_values))
            q.addBindValue(v);
        ok = ok && q.exec();
        if (ok) {
            m_record = q.record();
            m_cells = PackedRows(m_record.count());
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
        m_cells = PackedRows();
        m_rows = 0;
    }
    m_outcome = outcome;
    return outcome;
}

QSqlQuery AllRowsRead::takeRows(const QSqlDatabase &db)
{
    QSqlQuery rows = PackedRows::query(db.driver(), m_text, m_record, std::move(m_cells));
    m_cells = PackedRows();
    return rows;
}
