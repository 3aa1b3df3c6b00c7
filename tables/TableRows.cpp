#include "tables/TableRows.h"

#include "database/ApplicationDatabaseFile.h"
#include "tables/PackedResult.h"

#include <QCoreApplication>
#include <QSqlQueryModel>

namespace {

QSqlError refusal(const QString &error)
{
    return QSqlError(QString(), error, QSqlError::StatementError);
}

// The driver's words for a statement that failed while its rows were read.
QSqlError fetchFailure(const QString &error)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"), error,
                     QSqlError::ConnectionError);
}

} // namespace

TableRows::TableRows(QObject *owner, Connections::Binding binding, Tell tell)
    : m_owner(owner)
    , m_binding(std::move(binding))
    , m_tell(std::move(tell))
{
}

TableRows::~TableRows()
{
    endExport();
}

bool TableRows::refuse(QSqlQueryModel *model, const QSqlError &error)
{
    m_tell(error);
    model->clear();
    forget();
    return false;
}

void TableRows::forget()
{
    m_form = RowsForm();
    m_heldColumns = -1;
}

bool TableRows::show(QSqlQueryModel *model, const RowsForm &form, const Connection &connection, bool held)
{
    if (m_served) {
        // Nothing is opened on this thread until the view asks for the rows
        // after them.
        AllRowsRead &read = *m_served;
        m_served = nullptr;
        m_servedMs = read.elapsedMs();
        take(model, read);
        return true;
    }
    forget();
    const QSqlDatabase db = connection();
    if (!db.isOpen())
        return refuse(model, db.lastError());
    QString error;
    if (held) {
        // A statement SQLite refuses is refused here as before; reading its
        // rows, and any failure of that, is the export's, on its own thread.
        // Nothing stays prepared on this connection past the call.
        const int columns = form.prepare(db, &error);
        if (columns < 0)
            return refuse(model, refusal(error));
        m_form = form;
        m_heldColumns = columns;
        return true;
    }
    const std::shared_ptr<PackedRowSource> source = form.open(db, true, &error);
    if (!source)
        return refuse(model, refusal(error));
    // The rows packed as they come, the first at once (as the driver reads
    // it): it types the columns, and a statement that fails at its first
    // step is refused here.
    PackedRows rows = form.cellsFor(source->record().count());
    if (!source->appendRow(rows) && !source->errorText().isEmpty())
        return refuse(model, fetchFailure(source->errorText()));
    m_form = form;
    model->setQuery(packedQuery(form.text(), source->record(), std::move(rows), source));
    return true;
}

std::shared_ptr<AllRowsRead> TableRows::read(const RowsForm &form, RowsReach reach) const
{
    return std::make_shared<AllRowsRead>(m_binding, form, reach);
}

bool TableRows::takeable(const AllRowsRead &read) const
{
    if (read.outcome() == AllRowsRead::Outcome::Failed) {
        // The rows shown stay. A file that is gone is the session's to tell.
        if (!read.databaseGone())
            m_tell(read.error());
        return false;
    }
    return read.outcome() == AllRowsRead::Outcome::Read;
}

void TableRows::take(QSqlQueryModel *model, AllRowsRead &read)
{
    // The rows after a first screen follow its last key; nothing is opened
    // on this thread until the view asks for them.
    std::shared_ptr<PackedRowSource> rest;
    if (read.more() && !read.lastKey().isEmpty())
        rest = restAfter(read.form(), read.lastKey());
    m_form = read.form();
    m_heldColumns = -1;
    m_takenReadMs = read.elapsedMs();
    m_takenAt.start();
    model->setQuery(read.takeRows(rest));
}

qint64 TableRows::takeServedTime()
{
    const qint64 ms = m_servedMs;
    m_servedMs = 0;
    return ms;
}

std::shared_ptr<PackedRowSource> TableRows::restAfter(const RowsForm &form, const QVariantList &key) const
{
    // Everything the rows after are read with, held by value: the source
    // outlives this call inside the inner model. They follow the last key
    // given: rows the store gained meanwhile before it come with the next
    // reload, none twice.
    const RowsForm rest = form.after(key);
    const Connections::Binding binding = m_binding;
    auto open = [rest, binding](QString *error) -> std::shared_ptr<PackedRowSource> {
        const QSqlDatabase here = appdb::readConnection(binding);
        if (!here.isOpen()) {
            *error = here.lastError().text();
            return nullptr;
        }
        return rest.open(here, false, error);
    };
    const QPointer<QObject> owner = m_owner;
    const Tell tell = m_tell;
    auto failed = [owner, tell](const QString &error) {
        if (owner)
            tell(refusal(error));
    };
    return std::make_shared<DeferredRowSource>(open, failed, key);
}

void TableRows::handOver(QSqlQueryModel *model)
{
    if (!m_form.hasKey()) {
        // No key to go on after: what the statement has left is read here.
        while (fetchBatch(model)) {
        }
        return;
    }
    const RowsForm form = m_form;
    handOverPackedQuery(model->query(), [this, &form](const QVariantList &key) { return restAfter(form, key); });
}

bool TableRows::beginExport(const QSqlDatabase &db, QSqlError *error)
{
    endExport();
    if (!db.isOpen()) {
        *error = db.lastError();
        return false;
    }
    if (!m_form.isValid())
        return true; // an empty table: nothing to read
    QString text;
    m_export = m_form.open(db, false, &text);
    if (m_export)
        return true;
    *error = refusal(text);
    return false;
}

bool TableRows::readExport(MyAbstractTableModel::ExportSection &section, int maxRows, QSqlError *error)
{
    section.clear();
    if (!m_export)
        return m_exportEnded || !m_form.isValid();
    section.columns = m_export->columns();
    while (section.rows < maxRows) {
        if (!m_export->appendCells(section.stored)) {
            const QString failed = m_export->errorText();
            // Its statements went at its end, before anything closes their
            // connection.
            m_export.reset();
            if (!failed.isEmpty()) {
                section.clear();
                *error = fetchFailure(failed);
                return false;
            }
            m_exportEnded = true;
            break;
        }
        ++section.rows;
    }
    return true;
}

void TableRows::endExport()
{
    m_export.reset();
    m_exportEnded = false;
}

bool TableRows::fetchBatch(QSqlQueryModel *model, int limit)
{
    if (!model->canFetchMore() || model->rowCount() >= limit)
        return false;
    const int before = model->rowCount();
    model->fetchMore();
    return model->rowCount() != before && model->canFetchMore() && model->rowCount() < limit;
}
