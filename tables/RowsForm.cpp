#include "tables/RowsForm.h"

#include "common/SqliteStatement.h"
#include "tables/FlatRowSource.h"
#include "tables/PackedResult.h"

#include <QSqlField>

namespace {

// A plain statement's rows, in its own order: no key to go on after, so a
// hand-over gives all the rest on the thread left (the base's).
class StatementRowSource final : public PackedRowSource
{
public:
    StatementRowSource(QString text, QVariantList values)
        : m_text(std::move(text))
        , m_values(std::move(values))
    {
    }

    bool open(const QSqlDatabase &db, bool describe)
    {
        if (describe && !describeStatement(db, m_text, m_values, &m_record, &m_error))
            return false;
        if (!m_statement.prepare(db, m_text)) {
            m_error = m_statement.errorText();
            return false;
        }
        for (int i = 0; i < m_values.size(); ++i)
            m_statement.bind(i + 1, m_values.at(i));
        m_columns = m_statement.columnCount();
        return true;
    }
    bool appendRow(PackedRows &rows) override
    {
        if (!next())
            return false;
        rows.appendRow(m_statement);
        return true;
    }
    bool appendCells(QVector<QVariant> &cells) override
    {
        if (!next())
            return false;
        for (int c = 0; c < m_columns; ++c)
            cells.append(m_statement.value(c));
        return true;
    }
    QString errorText() const override { return m_error; }
    QSqlRecord record() const override { return m_record; }
    int columns() const override { return m_columns; }

private:
    bool next()
    {
        if (!m_statement.isPrepared())
            return false;
        switch (m_statement.step()) {
        case SqliteStatement::Row:
            if (!m_typed) {
                m_typed = true;
                typeByFirstRow(m_record, m_columns, m_statement);
            }
            return true;
        case SqliteStatement::Error:
            m_error = m_statement.errorText();
            break;
        case SqliteStatement::Done:
            break;
        }
        // Its statement goes now, as the driver's does at the end.
        m_statement.finalize();
        return false;
    }

    QString m_text;
    QVariantList m_values;
    SqliteStatement m_statement;
    QSqlRecord m_record;
    int m_columns = 0;
    bool m_typed = false;
    QString m_error;
};

} // namespace

RowsForm RowsForm::flat(NarrowListing listing, TimeOrderedRows::Walk walk, PackedRows::Layout layout)
{
    RowsForm form;
    form.m_kind = listing.isValid() ? Kind::Flat : Kind::None;
    form.m_listing = std::move(listing);
    form.m_walk = std::move(walk);
    form.m_layout = std::move(layout);
    return form;
}

RowsForm RowsForm::grouped(NarrowListing values, QStringList columns, QVariantList keys,
                           GroupedRowReader::FlagRule valid, GroupedRowReader::Stamp stamp, bool mergedWalks)
{
    RowsForm form;
    form.m_kind = values.isValid() ? Kind::Grouped : Kind::None;
    form.m_listing = std::move(values);
    form.m_columns = std::move(columns);
    form.m_keys = std::move(keys);
    form.m_valid = std::move(valid);
    form.m_stamp = stamp;
    form.m_mergedWalks = mergedWalks;
    // The time, then each parameter's value and its flag.
    form.m_layout = PackedRows::Layout(form.m_columns.size(), PackedRows::Slot::Value);
    for (int c = 2; c < form.m_layout.size(); c += 2)
        form.m_layout[c] = PackedRows::Slot::Flag;
    return form;
}

RowsForm RowsForm::wide(WideListing listing, bool (*valid)(int))
{
    RowsForm form;
    form.m_kind = listing.isValid() ? Kind::Wide : Kind::None;
    form.m_wide = std::move(listing);
    form.m_wideValid = valid;
    return form;
}

RowsForm RowsForm::statement(QString text, QVariantList values)
{
    RowsForm form;
    form.m_kind = text.isEmpty() ? Kind::None : Kind::Statement;
    form.m_text = std::move(text);
    form.m_values = std::move(values);
    return form;
}

QString RowsForm::text() const
{
    switch (m_kind) {
    case Kind::Flat:
    case Kind::Grouped:
        return m_listing.text();
    case Kind::Wide:
        return m_wide.text();
    case Kind::Statement:
        return m_text;
    case Kind::None:
        break;
    }
    return QString();
}

QVariantList RowsForm::values() const
{
    switch (m_kind) {
    case Kind::Flat:
    case Kind::Grouped:
        return m_listing.values;
    case Kind::Wide:
        return m_wide.values;
    case Kind::Statement:
        return m_values;
    case Kind::None:
        break;
    }
    return {};
}

RowsForm RowsForm::after(const QVariantList &key) const
{
    if (key.isEmpty())
        return *this;
    RowsForm next = *this;
    switch (m_kind) {
    case Kind::Flat:
        next.m_walk = m_walk.isValid() ? m_walk.after(key) : m_walk;
        next.m_listing = m_listing.after(key);
        break;
    case Kind::Grouped:
        next.m_listing = m_listing.after(key);
        break;
    case Kind::Wide:
        next.m_wide = m_wide.after(key);
        break;
    case Kind::Statement:
    case Kind::None:
        break;
    }
    return next;
}

QSqlRecord RowsForm::groupedRecord() const
{
    QSqlRecord record;
    for (int c = 0; c < m_columns.size(); ++c)
        record.append(QSqlField(m_columns.at(c), c == 0 ? QVariant::String : QVariant::Double));
    return record;
}

std::shared_ptr<PackedRowSource> RowsForm::open(const QSqlDatabase &db, bool describe, QString *error) const
{
    switch (m_kind) {
    case Kind::Flat: {
        auto source = std::make_shared<FlatRowSource>(m_listing, m_walk);
        if (source->open(db, describe))
            return source;
        *error = source->errorText();
        return nullptr;
    }
    case Kind::Grouped: {
        auto reader = std::make_unique<GroupedRowReader>();
        reader->setMergedWalks(m_mergedWalks);
        if (reader->open(db, m_listing.text(), m_listing.values, m_keys, m_valid, m_stamp))
            return std::make_shared<GroupedRowSource>(std::move(reader), groupedRecord());
        *error = reader->errorText();
        return nullptr;
    }
    case Kind::Wide: {
        QSqlRecord record;
        if (describe && !describeStatement(db, m_wide.text(), m_wide.values, &record, error))
            return nullptr;
        auto source = std::make_shared<WideRowSource>(m_wide, m_wideValid);
        source->setRecord(record);
        if (source->open(db))
            return source;
        *error = source->errorText();
        return nullptr;
    }
    case Kind::Statement: {
        auto source = std::make_shared<StatementRowSource>(m_text, m_values);
        if (source->open(db, describe))
            return source;
        *error = source->errorText();
        return nullptr;
    }
    case Kind::None:
        break;
    }
    *error = QStringLiteral("No rows to read");
    return nullptr;
}

int RowsForm::prepare(const QSqlDatabase &db, QString *error) const
{
    SqliteStatement s;
    if (!s.prepare(db, text())) {
        *error = s.errorText();
        return -1;
    }
    return m_kind == Kind::Grouped ? int(m_columns.size()) : s.columnCount();
}

PackedRows RowsForm::cellsFor(int columns) const
{
    return m_layout.size() == columns ? PackedRows(m_layout) : PackedRows(columns);
}
