#include "tables/AllRowsRead.h"

#include "common/CancelWatch.h"
#include "common/Trace.h"
#include "database/ApplicationDatabaseFile.h"
#include "tables/FlatRowSource.h"
#include "tables/PackedResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>

AllRowsRead::AllRowsRead(Connections::Binding binding, RowsForm form, RowsReach reach)
    : m_binding(std::move(binding))
    , m_form(std::move(form))
    , m_reach(reach)
{
}

AllRowsRead::~AllRowsRead() = default;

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
    if (m_reach.formChange)
        m_counted = m_form.wideListing().prepareRead(db);
    Outcome outcome = readRows(db, stopped);
    if (outcome == Outcome::Read && afterRows) {
        afterRows(*this);
        // What it found may have been cut short.
        if (stopped())
            outcome = Outcome::Cancelled;
    }
    m_elapsed = timer.elapsed();
    return finish(outcome);
}

AllRowsRead::Outcome AllRowsRead::readRows(const QSqlDatabase &db, const std::function<bool()> &stopped)
{
    QString error;
    std::shared_ptr<PackedRowSource> source = m_form.open(db, true, &error);
    std::shared_ptr<CountedFlatRows> counting;
    if (source && m_tally.isValid() && m_form.kind() == RowsForm::Kind::Flat) {
        counting = std::make_shared<CountedFlatRows>(std::static_pointer_cast<FlatRowSource>(source), m_tally.keys,
                                                     m_tally.valid, m_tally.flagColumn, m_tally.tail);
        source = counting;
    }
    if (!source) {
        m_error = QSqlError(QString(), error, QSqlError::StatementError);
        TRACE() << "Load all failed:" << error;
        return stopped() ? Outcome::Cancelled : Outcome::Failed;
    }
    source->stopAfter(m_reach.firstRows);
    m_record = source->record();
    m_cells = m_form.cellsFor(m_record.count());
    for (;;) {
        if (stopped())
            return Outcome::Cancelled;
        if (!source->appendRow(m_cells))
            break;
        if (m_reach.cap >= 0 && m_rows >= m_reach.cap) {
            // The row past the cap stays held: it only tells there are more.
            m_more = true;
            break;
        }
        ++m_rows;
    }
    error = source->errorText();
    if (!error.isEmpty()) {
        m_error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), error,
                            QSqlError::ConnectionError);
        TRACE() << "Load all failed:" << error;
        // An interrupted statement is the Cancel's.
        return stopped() ? Outcome::Cancelled : Outcome::Failed;
    }
    // A source that ended at a key of its own: the rows after it follow
    // that key.
    if (source->stoppedEarly()) {
        m_more = true;
        m_lastKey = source->lastKey();
    }
    // The columns' types as its first row gave them.
    m_record = source->record();
    if (counting) {
        if (m_more)
            counting->countRest(db, stopped);
        if (stopped())
            return Outcome::Cancelled;
        m_countedRows = counting->rowsCounted();
        m_countedGrouped = counting->groupsCounted();
    }
    return Outcome::Read;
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

QSqlQuery AllRowsRead::takeRows(std::shared_ptr<PackedRowSource> rest)
{
    QSqlQuery rows = packedQuery(m_form.text(), m_record, std::move(m_cells), std::move(rest));
    m_cells = PackedRows();
    return rows;
}
