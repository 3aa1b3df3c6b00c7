#include "tables/FlatRowSource.h"

#include "common/SqlOrder.h"

#include <cmath>
#include <cstring>

namespace {

void appendBytes(std::string &out, const void *data, size_t n)
{
    out.append(static_cast<const char *>(data), n);
}

// A number as DISTINCT tells numbers apart: an integer and a double of the
// same value are one value.
void appendNumber(std::string &out, double real)
{
    if (real >= -9223372036854775808.0 && real < 9223372036854775808.0 && std::floor(real) == real) {
        const qint64 integer = qint64(real);
        out.push_back('I');
        appendBytes(out, &integer, sizeof(integer));
        return;
    }
    out.push_back('R');
    appendBytes(out, &real, sizeof(real));
}

} // namespace

FlatRowSource::FlatRowSource(NarrowListing listing, TimeOrderedRows::Walk walk)
    : m_listing(std::move(listing))
    , m_walkPlan(std::move(walk))
{
}

bool FlatRowSource::open(const QSqlDatabase &db, bool describe)
{
    if (describe && !describeStatement(db, m_listing.text(), m_listing.values, &m_record, &m_error))
        return false;
    if (!m_statement.prepare(db, m_listing.keyedText())) {
        m_error = m_statement.errorText();
        return false;
    }
    for (int i = 0; i < m_listing.values.size(); ++i)
        m_statement.bind(i + 1, m_listing.values.at(i));
    m_columns = m_statement.columnCount() - m_listing.keys();
    if (m_walkPlan.isValid() && TimeOrderedRows::walksIndex(db, m_walkPlan)) {
        auto walk = std::make_unique<TimeOrderedRows>();
        if (!walk->open(db, m_walkPlan)) {
            m_error = walk->errorText();
            return false;
        }
        // Only a walk of the statement's own cells and key stands in for it.
        if (walk->columns() == m_columns && m_walkPlan.keys == m_listing.keys()) {
            m_walk = std::move(walk);
            m_statement.finalize();
        }
    }
    return true;
}

void FlatRowSource::finish()
{
    m_done = true;
    // The statements go now, on the thread that read them.
    m_walk.reset();
    m_statement.finalize();
    m_seen.clear();
}

SqliteStatement::Step FlatRowSource::step()
{
    const SqliteStatement::Step step = m_walk ? m_walk->next() : m_statement.step();
    if (step == SqliteStatement::Error)
        m_error = m_walk ? m_walk->errorText() : m_statement.errorText();
    return step;
}

QVariantList FlatRowSource::keyOfRow() const
{
    QVariantList key;
    const SqliteStatement &r = row();
    for (int k = 0; k < m_listing.keys(); ++k)
        key << r.value(m_columns + k);
    return key;
}

void FlatRowSource::Cell::take(const SqliteStatement &s, int column)
{
    const SqliteStatement::Cell c = s.cell(column);
    type = c.type;
    integer = c.integer;
    real = c.real;
    bytes.clear();
    if (type == SqliteStatement::Text) {
        bytes.assign(c.text.data(), c.text.size());
    } else if (type == SqliteStatement::Blob) {
        // Asked for as bytes: asked for as a text, SQLite would turn the
        // cell into one.
        const QByteArray b = s.value(column).toByteArray();
        bytes.assign(b.constData(), size_t(b.size()));
    }
}

bool FlatRowSource::Cell::same(const SqliteStatement &s, int column) const
{
    const SqliteStatement::Cell c = s.cell(column);
    const bool number = type == SqliteStatement::Integer || type == SqliteStatement::Float;
    const bool otherNumber = c.type == SqliteStatement::Integer || c.type == SqliteStatement::Float;
    if (number && otherNumber) {
        const sqlorder::Number x = type == SqliteStatement::Integer ? sqlorder::Number::of(integer)
                                                                    : sqlorder::Number::of(real);
        const sqlorder::Number y = c.type == SqliteStatement::Integer ? sqlorder::Number::of(c.integer)
                                                                      : sqlorder::Number::of(c.real);
        return sqlorder::compare(x, y) == 0;
    }
    if (type != c.type)
        return false;
    if (type == SqliteStatement::Null)
        return true;
    if (type == SqliteStatement::Text)
        return c.text == std::string_view(bytes);
    const QByteArray b = s.value(column).toByteArray();
    return std::string_view(b.constData(), size_t(b.size())) == std::string_view(bytes);
}

bool FlatRowSource::seenBefore()
{
    const SqliteStatement &r = row();
    // A new time: the rows of the last one are done with.
    if (!m_hasTime || !m_time.same(r, m_columns)) {
        m_time.take(r, m_columns);
        m_hasTime = true;
        m_seen.clear();
    }
    m_encoded.clear();
    for (int c = 0; c < m_columns; ++c) {
        const SqliteStatement::Cell cell = r.cell(c);
        switch (cell.type) {
        case SqliteStatement::Integer:
            m_encoded.push_back('I');
            appendBytes(m_encoded, &cell.integer, sizeof(cell.integer));
            break;
        case SqliteStatement::Float:
            appendNumber(m_encoded, cell.real);
            break;
        case SqliteStatement::Null:
            m_encoded.push_back('N');
            break;
        case SqliteStatement::Text: {
            // Texts by their bytes, as the column's binary collation
            // compares them.
            const quint32 n = quint32(cell.text.size());
            m_encoded.push_back('T');
            appendBytes(m_encoded, &n, sizeof(n));
            appendBytes(m_encoded, cell.text.data(), cell.text.size());
            break;
        }
        default: {
            // Bytes apart from texts, read as bytes (read as a text, SQLite
            // would turn the cell into one).
            const QByteArray b = r.value(c).toByteArray();
            const quint32 n = quint32(b.size());
            m_encoded.push_back('B');
            appendBytes(m_encoded, &n, sizeof(n));
            appendBytes(m_encoded, b.constData(), size_t(b.size()));
            break;
        }
        }
    }
    return !m_seen.insert(m_encoded).second;
}

bool FlatRowSource::next()
{
    if (m_done)
        return false;
    for (;;) {
        if (step() != SqliteStatement::Row) {
            finish();
            return false;
        }
        // The key is asked for only near the stop: of the row that may pass
        // it, and of the last row given before it.
        const bool keyed = m_stopAfter >= 0 && m_given + 1 >= m_stopAfter;
        if (keyed)
            m_key = keyOfRow();
        if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0 && !sqlorder::same(m_key, m_lastKey)) {
            // The row stepped to is the first after the rows given: a read
            // after the last key starts with it.
            m_stoppedEarly = true;
            finish();
            return false;
        }
        // An equal row of the same time was given: DISTINCT drops it.
        if (m_listing.uniqueRows && seenBefore())
            continue;
        if (!m_typed) {
            // Columns without a declared type take their first value's, as
            // the driver has them when the statement has rows.
            m_typed = true;
            typeByFirstRow(m_record, m_columns, row());
        }
        if (keyed)
            m_lastKey = m_key;
        ++m_given;
        return true;
    }
}

bool FlatRowSource::appendRow(PackedRows &rows)
{
    if (!next())
        return false;
    // The shown cells in one step; the key after them is not held.
    rows.appendRow(row());
    return true;
}

PackedRowSource::HandOver FlatRowSource::handOver(PackedRows &rows, QVariantList *key)
{
    if (m_done) {
        if (!m_stoppedEarly)
            return HandOver::Ended;
        *key = m_lastKey;
        return HandOver::AfterKey;
    }
    key->clear();
    if (m_given == 0) {
        finish();
        return HandOver::AfterKey;
    }
    // The statement stands on the last row given: the rows of its key that
    // follow it are given too, so that the rest starts at a new key.
    const QVariantList last = keyOfRow();
    for (;;) {
        const SqliteStatement::Step step = this->step();
        if (step == SqliteStatement::Done) {
            finish();
            return HandOver::Ended;
        }
        // A failed step leaves the rest to the read after the key, which
        // meets it again or reads on.
        if (step == SqliteStatement::Error || !sqlorder::same(keyOfRow(), last))
            break;
        if (m_listing.uniqueRows && seenBefore())
            continue;
        rows.appendRow(row());
        ++m_given;
    }
    *key = last;
    m_error.clear();
    finish();
    return HandOver::AfterKey;
}
