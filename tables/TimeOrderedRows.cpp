/*
 * Merges several per-parameter SQLite statements into one stream ordered by their trailing key
 * columns. open prepares one statement per parameter, binds it, steps it once, and pushes each
 * walk that has a row onto a binary min-heap of cursor indexes. next advances the walk it last
 * reported, restores the heap, and makes the top walk current; row() reads from it. A failure
 * records its text and releases every statement through close, after which next keeps returning
 * Error.
 */
#include "tables/TimeOrderedRows.h"

#include "common/SqlOrder.h"
#include "tables/NarrowListing.h"

#include <cstring>

TimeOrderedRows::TimeOrderedRows() = default;

TimeOrderedRows::~TimeOrderedRows()
{
    close();
}

void TimeOrderedRows::close()
{
    m_heap.clear();
    m_cursors.clear();
    m_current = -1;
}

bool TimeOrderedRows::fail(const QString &error)
{
    // A generic text stands in for an empty one, because next detects a failure only by m_error
    // being non-empty.
    m_error = error.isEmpty() ? QStringLiteral("Statement failed") : error;
    close();
    return false;
}

QString TimeOrderedRows::Walk::statement() const
{
    return order.isEmpty() ? text : text + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

TimeOrderedRows::Walk TimeOrderedRows::Walk::after(const QVariantList &key) const
{
    Walk next = *this;
    // Only the first key.size() order terms are constrained; afterCondition adds its values after
    // the existing ones, so bind places them after the walk's own values.
    const QString condition = NarrowListing::afterCondition(order.mid(0, key.size()), key, &next.values);
    if (!condition.isEmpty())
        next.text += QStringLiteral(" AND ") + condition;
    return next;
}

void TimeOrderedRows::Walk::bind(SqliteStatement &statement, int parameter) const
{
    // Placeholders count from 1; the parameter id takes parameterAt and the values fill the other
    // places in order, skipping it. With parameterAt 2 and three values, the values go to places
    // 1, 3 and 4.
    statement.bind(parameterAt, qint64(parameter));
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1 < parameterAt ? i + 1 : i + 2, values.at(i));
}

bool TimeOrderedRows::walksIndex(const QSqlDatabase &db, const Walk &walk)
{
    if (!walk.isValid() || walk.parameters.isEmpty())
        return false;
    SqliteStatement plan;
    if (!plan.prepare(db, QStringLiteral("EXPLAIN QUERY PLAN ") + walk.statement()))
        return false;
    // The plan is checked with the first parameter bound; every walk runs the same text.
    walk.bind(plan, walk.parameters.first());
    bool byParameter = false;
    for (;;) {
        const SqliteStatement::Step step = plan.step();
        if (step == SqliteStatement::Error)
            return false;
        if (step == SqliteStatement::Done)
            break;
        // Column 3 of EXPLAIN QUERY PLAN is the detail text of each plan step.
        const QString detail = plan.value(3).toString();
        // A temporary B-tree means SQLite sorts this walk itself, so the merge would not avoid
        // sorting.
        if (detail.contains(QLatin1String("TEMP B-TREE")))
            return false;
        if (detail.contains(QLatin1String("INDEX")) && detail.contains(QLatin1String("(idParameters=?")))
            byParameter = true;
    }
    return byParameter;
}

bool TimeOrderedRows::open(const QSqlDatabase &db, const Walk &walk)
{
    close();
    m_error.clear();
    m_started = false;
    m_sorted = false;
    m_columns = 0;
    // The key columns are the last one or two result columns; any other value is clamped into that
    // range.
    m_keys = qBound(1, walk.keys, 2);
    m_cursors.resize(size_t(walk.parameters.size()));
    const QString text = walk.statement();
    for (int p = 0; p < walk.parameters.size(); ++p) {
        Cursor &c = m_cursors[size_t(p)];
        c.statement.reset(new SqliteStatement);
        const bool prepared = p == 0 ? c.statement->prepare(db, text)
                                     : c.statement->prepare(*m_cursors.front().statement, text);
        if (!prepared)
            return fail(c.statement->errorText());
        if (p == 0)
            m_columns = qMax(0, c.statement->columnCount() - m_keys);
        walk.bind(*c.statement, walk.parameters.at(p));
        switch (c.statement->step()) {
        case SqliteStatement::Row:
            readKeys(c);
            m_heap.push_back(p);
            break;
        case SqliteStatement::Done:
            // A walk with no rows is finalized and never enters the heap; whether it sorted is
            // read before it is finalized.
            m_sorted = m_sorted || c.statement->sortCount() > 0;
            c.statement->finalize();
            break;
        case SqliteStatement::Error:
            return fail(c.statement->errorText());
        }
    }
    // Builds the heap bottom-up from the last parent down to the root; with zero or one entry the
    // loop body never runs.
    for (size_t i = m_heap.size() / 2; i-- > 0;)
        siftDown(i);
    return true;
}

SqliteStatement::Step TimeOrderedRows::next()
{
    if (!m_error.isEmpty())
        return SqliteStatement::Error;
    // The first call only reports the top walk; each later call first advances the walk reported
    // last, so row() is valid only after next returned Row.
    if (m_started && m_current >= 0) {
        Cursor &c = m_cursors[size_t(m_current)];
        switch (c.statement->step()) {
        case SqliteStatement::Row:
            readKeys(c);
            break;
        case SqliteStatement::Done:
            m_sorted = m_sorted || c.statement->sortCount() > 0;
            c.statement->finalize();
            // The finished walk leaves the heap: the last entry moves to the top and siftDown(0)
            // below restores the order. With one entry left, front and back coincide and the heap
            // simply empties.
            m_heap.front() = m_heap.back();
            m_heap.pop_back();
            break;
        case SqliteStatement::Error:
            fail(c.statement->errorText());
            return SqliteStatement::Error;
        }
        if (!m_heap.empty())
            siftDown(0);
    }
    m_started = true;
    if (m_heap.empty()) {
        m_current = -1;
        return SqliteStatement::Done;
    }
    m_current = m_heap.front();
    return SqliteStatement::Row;
}

TimeOrderedRows::Key TimeOrderedRows::keyOf(const SqliteStatement &s, int column)
{
    Key k;
    switch (s.type(column)) {
    case SqliteStatement::Null:
        k.rank = 0;
        break;
    case SqliteStatement::Integer:
        k.rank = 1;
        k.i = s.int64(column);
        break;
    case SqliteStatement::Float:
        k.rank = 1;
        k.integer = false;
        k.d = s.real(column);
        break;
    case SqliteStatement::Text:
        // SQLite compares texts of the default collation by their UTF-8 bytes.
        k.rank = 2;
        k.bytes = s.value(column).toString().toUtf8();
        break;
    case SqliteStatement::Blob:
        k.rank = 3;
        k.bytes = s.value(column).toByteArray();
        break;
    }
    return k;
}

int TimeOrderedRows::compare(const Key &a, const Key &b)
{
    // Storage classes order null, number, text, blob before any values are compared.
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case 1:
        // Integers and reals compare by numeric value, so 3 and 3.0 are equal.
        return sqlorder::compare(a.integer ? sqlorder::Number::of(a.i) : sqlorder::Number::of(a.d),
                                 b.integer ? sqlorder::Number::of(b.i) : sqlorder::Number::of(b.d));
    case 2:
    case 3: {
        const int n = qMin(a.bytes.size(), b.bytes.size());
        // Bytes compare over the common prefix, then the shorter value comes first: "ab" sorts
        // before "abc".
        const int c = n > 0 ? std::memcmp(a.bytes.constData(), b.bytes.constData(), size_t(n)) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
        return a.bytes.size() < b.bytes.size() ? -1 : a.bytes.size() > b.bytes.size() ? 1 : 0;
    }
    default:
        return 0;
    }
}

void TimeOrderedRows::readKeys(Cursor &c)
{
    const int columns = c.statement->columnCount();
    c.time = keyOf(*c.statement, columns - m_keys);
    // With one key the id stays a default null Key, so ids always tie and less falls back to the
    // walk index.
    if (m_keys > 1)
        c.id = keyOf(*c.statement, columns - 1);
}

bool TimeOrderedRows::less(int a, int b) const
{
    const Cursor &x = m_cursors[size_t(a)];
    const Cursor &y = m_cursors[size_t(b)];
    // Fast path for two different integer times, skipping the general comparison.
    if (x.time.rank == 1 && y.time.rank == 1 && x.time.integer && y.time.integer && x.time.i != y.time.i)
        return x.time.i < y.time.i;
    const int byTime = compare(x.time, y.time);
    if (byTime != 0)
        return byTime < 0;
    const int byId = compare(x.id, y.id);
    // Equal keys (a table without a unique id): the walks' own order.
    return byId != 0 ? byId < 0 : a < b;
}

void TimeOrderedRows::siftDown(size_t at)
{
    const size_t n = m_heap.size();
    for (;;) {
        size_t least = at;
        const size_t l = 2 * at + 1;
        const size_t r = l + 1;
        if (l < n && less(m_heap[l], m_heap[least]))
            least = l;
        if (r < n && less(m_heap[r], m_heap[least]))
            least = r;
        if (least == at)
            return;
        std::swap(m_heap[at], m_heap[least]);
        at = least;
    }
}
