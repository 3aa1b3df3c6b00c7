// The grouped form: the rows GroupedRowReader makes of the model's values.
#include "tables/MyAbstractSqlModel.h"

#include "common/SqliteStatement.h"
#include "tables/GroupedRowReader.h"
#include "tables/PackedResult.h"

#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

NarrowListing MyAbstractSqlModel::flatListing()
{
    return NarrowListing();
}

NarrowListing MyAbstractSqlModel::groupedListing()
{
    return NarrowListing();
}

QVariantList MyAbstractSqlModel::groupedKeys() const
{
    QVariantList keys;
    for (int id : paramIds)
        keys << id;
    return keys;
}

MyAbstractSqlModel::GroupedRead MyAbstractSqlModel::groupedRead(const QString &text,
                                                                const QVariantList &values) const
{
    return {text, values, groupedKeys(), validFlagRule(), groupedStamp()};
}

std::unique_ptr<GroupedRowReader> MyAbstractSqlModel::openGrouped(const QSqlDatabase &db, const GroupedRead &read,
                                                                  QString *error)
{
    auto reader = std::make_unique<GroupedRowReader>();
    if (!reader->open(db, read.text, read.values, read.keys, read.valid, read.stamp)) {
        *error = reader->errorText();
        return nullptr;
    }
    return reader;
}

qint64 MyAbstractSqlModel::countGrouped(const QSqlDatabase &db, const GroupedRead &read)
{
    if (read.text.isEmpty() || !db.isOpen())
        return -1;
    QString error;
    const std::unique_ptr<GroupedRowReader> reader = openGrouped(db, read, &error);
    return reader ? reader->countRows() : -1;
}

std::unique_ptr<GroupedRowReader> MyAbstractSqlModel::openGroupedReader(const QSqlDatabase &db, const QString &text,
                                                                        const QVariantList &values,
                                                                        QString *error) const
{
    return openGrouped(db, groupedRead(text, values), error);
}

bool MyAbstractSqlModel::setGroupedQuery(const QStringList &columnNames)
{
    m_fill.end();
    ResetScope reset(this);
    m_heldColumns = -1;
    m_groupedRows = false;
    const NarrowListing listing = groupedListing();
    if (!listing.isValid())
        return false;
    const QString text = listing.text();
    if (m_served) {
        takeServed({true, listing, columnNames});
        return true;
    }
    const QSqlDatabase db = rowsConnection();
    QSqlRecord record;
    for (int c = 0; c < columnNames.size(); ++c)
        record.append(QSqlField(columnNames.at(c), c == 0 ? QVariant::String : QVariant::Double));
    QString error;
    std::unique_ptr<GroupedRowReader> reader;
    bool ok = false;
    if (db.isOpen() && m_exportCopy) {
        // The export reads the rows on its own thread: here the statement is
        // only prepared, so a refused one is refused here as before.
        SqliteStatement check;
        ok = check.prepare(db, text);
        error = check.errorText();
    } else if (db.isOpen()) {
        reader = openGrouped(db, groupedRead(listing), &error);
        ok = reader != nullptr;
    }
    if (!ok)
        return rejectStatement(text, db.isOpen() ? QSqlError(QString(), error, QSqlError::StatementError)
                                                 : db.lastError());
    acceptStatement(listing);
    m_groupedRows = true;
    m_groupedColumns = columnNames;
    if (m_exportCopy) {
        m_heldColumns = record.count();
        return true;
    }
    queryModel->setQuery(packedQuery(packedDriver(), text, record, PackedRows(groupedLayout(record.count())),
                                     std::make_shared<GroupedRowSource>(std::move(reader))));
    return true;
}

PackedRows::Layout MyAbstractSqlModel::groupedLayout(int columns)
{
    PackedRows::Layout layout(qMax(0, columns), PackedRows::Slot::Value);
    for (int c = 2; c < columns; c += 2)
        layout[c] = PackedRows::Slot::Flag;
    return layout;
}

MyAbstractSqlModel::GroupedCount MyAbstractSqlModel::groupedCount()
{
    const NarrowListing listing = groupedListing();
    if (!listing.isValid())
        return {};
    return {groupedRead(listing), -1};
}
