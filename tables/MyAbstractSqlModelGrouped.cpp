// The grouped form: the rows GroupedRowReader makes of the model's values.
#include "tables/MyAbstractSqlModel.h"

#include "tables/GroupedRowReader.h"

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
    // The keys keep the order of paramIds, one QVariant per id, and an empty paramIds gives an
    // empty list.
    for (int id : paramIds)
        keys << id;
    return keys;
}

MyAbstractSqlModel::GroupedRead MyAbstractSqlModel::groupedRead(const QString &text,
                                                                const QVariantList &values) const
{
    // Bundles all that a reader needs, so that countGrouped can run on a worker without calling
    // back into the model.
    return {text, values, groupedKeys(), validFlagRule(), groupedStamp(), groupedWalks()};
}

qint64 MyAbstractSqlModel::countGrouped(const QSqlDatabase &db, const GroupedRead &read)
{
    // -1 means the count is unknown, both here and for a failed open.
    if (read.text.isEmpty() || !db.isOpen())
        return -1;
    GroupedRowReader reader;
    reader.setMergedWalks(read.mergedWalks);
    if (!reader.open(db, read.text, read.values, read.keys, read.valid, read.stamp))
        return -1;
    return reader.countRows();
}

MyAbstractSqlModel::GroupedCount MyAbstractSqlModel::groupedCount()
{
    const NarrowListing listing = groupedListing();
    if (!listing.isValid())
        return {};
    // The known count stays -1, and the number itself comes later from running the read.
    return {groupedRead(listing), -1};
}
