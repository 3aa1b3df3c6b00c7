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
    m_columns = m_statement.columnCount() - m_listing.keys() - int(m_listing.carried.size());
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

void FlatRowSource::takeKey(std::vector<Cell> &cells) const
{
    cells.resize(size_t(m_listing.keys()));
    for (int k = 0; k < m_listing.keys(); ++k)
        cells[size_t(k)].take(row(), m_columns + k);
}

bool FlatRowSource::sameKey(const std::vector<Cell> &cells) const
{
    for (size_t k = 0; k < cells.size(); ++k)
        if (!cells[k].same(row(), m_columns + int(k)))
            return false;
    return true;
}

bool FlatRowSource::parameterOfRow(qint64 *id) const
{
    if (m_walk) {
        *id = m_walkPlan.parameters.value(m_walk->source());
        return true;
    }
    const int at = m_columns + m_listing.keys();
    if (m_listing.carried.isEmpty() || m_statement.type(at) != SqliteStatement::Integer)
        return false;
    *id = m_statement.int64(at);
    return true;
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
        if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0 && !sameKey(m_lastKeyCells)) {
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
        // The key is asked for only near the stop: of the last row given
        // before it, and of those that may pass it.
        if (m_stopAfter >= 0 && m_given + 1 >= m_stopAfter) {
            m_lastKey = keyOfRow();
            takeKey(m_lastKeyCells);
        }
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

bool FlatRowSource::appendCells(QVector<QVariant> &cells)
{
    if (!next())
        return false;
    const SqliteStatement &r = row();
    const int walk = m_walk ? m_walk->source() : 0;
    const int walks = m_walk ? m_walk->sources() : 1;
    if (m_texts.size() != m_columns * walks)
        m_texts = QVector<QString>(m_columns * walks);
    for (int c = 0; c < m_columns; ++c) {
        if (r.type(c) != SqliteStatement::Text) {
            cells.append(r.value(c));
            continue;
        }
        const QStringView text = r.text16(c);
        QString &last = m_texts[walk * m_columns + c];
        if (last.isNull() || last.size() != text.size() || QStringView(last) != text)
            last = text.toString();
        cells.append(last);
    }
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
    std::vector<Cell> lastCells;
    takeKey(lastCells);
    for (;;) {
        const SqliteStatement::Step step = this->step();
        if (step == SqliteStatement::Done) {
            finish();
            return HandOver::Ended;
        }
        // A failed step leaves the rest to the read after the key, which
        // meets it again or reads on.
        if (step == SqliteStatement::Error || !sameKey(lastCells))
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

CountedFlatRows::CountedFlatRows(std::shared_ptr<FlatRowSource> rows, const QVariantList &keys,
                                 GroupedRowReader::FlagRule valid, int flagColumn, NarrowListing tail)
    : m_rows(std::move(rows))
    , m_counter(keys, std::move(valid))
    , m_flagColumn(flagColumn)
    , m_tail(std::move(tail))
{
    m_usable = m_counter.canCount();
}

bool CountedFlatRows::count()
{
    ++m_rowsSeen;
    qint64 parameter = 0;
    m_usable = m_usable && m_rows->parameterOfRow(&parameter)
               && m_counter.add(m_rows->row(), m_rows->columns(), parameter, m_flagColumn);
    return m_usable;
}

bool CountedFlatRows::appendRow(PackedRows &rows)
{
    if (!m_rows->appendRow(rows)) {
        // Read to its end: what was counted holds.
        m_counted = m_usable && m_rows->errorText().isEmpty();
        return false;
    }
    count();
    return true;
}

bool CountedFlatRows::countRest(const QSqlDatabase &db, const std::function<bool()> &stopped)
{
    if (!m_usable)
        return false;
    if (m_rows->walking() || !m_tail.isValid()) {
        // Read on without keeping the rows.
        while (m_rows->next()) {
            if (stopped() || !count())
                return false;
        }
        m_counted = m_rows->errorText().isEmpty();
        return m_counted;
    }
    // The rest by the leaner statement, after the row the statement stands on.
    const NarrowListing after = m_tail.after(m_rows->keyOfRow());
    m_rows->close();
    SqliteStatement tail;
    if (!tail.prepare(db, after.text()) || tail.columnCount() != 4)
        return false;
    for (int i = 0; i < after.values.size(); ++i)
        tail.bind(i + 1, after.values.at(i));
    for (;;) {
        const SqliteStatement::Step step = tail.step();
        if (step == SqliteStatement::Done)
            return m_counted = true;
        if (step == SqliteStatement::Error || stopped())
            return false;
        if (tail.type(1) != SqliteStatement::Integer || !m_counter.add(tail, 0, tail.int64(1), 2))
            return m_usable = false;
        ++m_rowsSeen;
    }
}
