#pragma once
// What a table shows, as a value: the families make it as they make their
// listings, and whatever reads the rows (the view on the model's thread, a
// worker's read, the rest after a key on another thread, the export) opens
// its source from it alone, never reaching the model.
//
// Four forms: a narrow table's flat rows (FlatRowSource over its listing,
// or the merged walks of a share of its parameters), its grouped rows
// (GroupedRowSource over the listing of its values), a recorder's wide rows,
// grouped or not (WideRowSource), and a plain statement (a recorder's logs
// and settings tables), which has no key to go on after.
#include "tables/GroupedRowReader.h"
#include "tables/NarrowListing.h"
#include "tables/PackedRows.h"
#include "tables/TimeOrderedRows.h"
#include "tables/WideGroupedRows.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class PackedRowSource;

class RowsForm
{
public:
    enum class Kind : quint8 {
        None, // no rows (a table left empty)
        Flat,
        Grouped,
        Wide,
        Statement,
    };

    RowsForm() = default;
    // listing's rows, read as walk's where SQLite walks them through the
    // parameter index (invalid: never), held in layout (none: every column
    // a value column).
    static RowsForm flat(NarrowListing listing, TimeOrderedRows::Walk walk = {}, PackedRows::Layout layout = {});
    // The rows GroupedRowReader makes of the values listing gives, under the
    // result columns given (the time, then each parameter's value and flag);
    // mergedWalks as GroupedRowReader::setMergedWalks takes it.
    static RowsForm grouped(NarrowListing values, QStringList columns, QVariantList keys,
                            GroupedRowReader::FlagRule valid, GroupedRowReader::Stamp stamp,
                            bool mergedWalks = true);
    // valid tells a valid flag of the channels' flag columns.
    static RowsForm wide(WideListing listing, bool (*valid)(int));
    // text's rows (its values bound in order), in the statement's order.
    static RowsForm statement(QString text, QVariantList values = {});

    Kind kind() const { return m_kind; }
    bool isValid() const { return m_kind != Kind::None; }
    // The statement the rows are named by, and its values.
    QString text() const;
    QVariantList values() const;
    const NarrowListing &listing() const { return m_listing; }
    const WideListing &wideListing() const { return m_wide; }
    // Whether a read can go on after a key of its rows (not a plain
    // statement).
    bool hasKey() const { return m_kind != Kind::Statement; }
    // The same rows after a key a source gave (its lastKey()); the whole
    // form for none.
    RowsForm after(const QVariantList &key) const;

    // A source of the rows on db (the calling thread's connection), not read
    // yet; null with error set when refused. With describe its record()
    // gives the columns as the driver names and types them.
    std::shared_ptr<PackedRowSource> open(const QSqlDatabase &db, bool describe, QString *error) const;
    // The result columns, the statement prepared and let go at once; -1
    // with error set when refused.
    int prepare(const QSqlDatabase &db, QString *error) const;
    // An empty holder of columns cells in the form's layout.
    PackedRows cellsFor(int columns) const;

private:
    QSqlRecord groupedRecord() const;

    Kind m_kind = Kind::None;
    NarrowListing m_listing;
    TimeOrderedRows::Walk m_walk;
    PackedRows::Layout m_layout;
    QStringList m_columns;
    QVariantList m_keys;
    GroupedRowReader::FlagRule m_valid;
    GroupedRowReader::Stamp m_stamp = GroupedRowReader::Stamp::Seconds;
    bool m_mergedWalks = true;
    WideListing m_wide;
    bool (*m_wideValid)(int) = nullptr;
    QString m_text;
    QVariantList m_values;
};
