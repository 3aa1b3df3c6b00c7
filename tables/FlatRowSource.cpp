#include "tables/FlatRowSource.h"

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
}

bool FlatRowSource::appendRow(PackedRows &rows)
{
    if (m_done)
        return false;
    const SqliteStatement::Step step = m_walk ? m_walk->next() : m_statement.step();
    if (step != SqliteStatement::Row) {
        if (step == SqliteStatement::Error)
            m_error = m_walk ? m_walk->errorText() : m_statement.errorText();
        finish();
        return false;
    }
    const SqliteStatement &r = row();
    // The key is asked for only near the stop: of the row that may pass it,
    // and of the last row given before it.
    const bool keyed = m_stopAfter >= 0 && m_given + 1 >= m_stopAfter;
    if (keyed) {
        const int keys = m_listing.keys();
        m_key.clear();
        for (int k = 0; k < keys; ++k)
            m_key << r.value(m_columns + k);
    }
    if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0 && m_key != m_lastKey) {
        // The row stepped to is the first after the rows given: a read after
        // the last key starts with it.
        m_stoppedEarly = true;
        finish();
        return false;
    }
    if (!m_typed) {
        // Columns without a declared type take their first value's, as the
        // driver has them when the statement has rows.
        m_typed = true;
        typeByFirstRow(m_record, m_columns, r);
    }
    // The shown cells in one step; the key after them is not held.
    rows.appendRow(r);
    if (keyed)
        m_lastKey = m_key;
    ++m_given;
    return true;
}
