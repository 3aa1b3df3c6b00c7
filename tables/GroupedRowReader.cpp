#include "tables/GroupedRowReader.h"

#include "common/SqlOrder.h"
#include "common/SqlUtil.h"
#include "common/UtcTime.h"

#include <algorithm>
#include <utility>
#include <limits>

namespace {

// The last millisecond of the year 9999: up to it (and from 1970) a time
// stamp's text is made here (utc::stampText writes what SQLite's strftime
// would) rather than asked of SQLite.
constexpr qint64 LastPlainMs = Q_INT64_C(253402300799999);

} // namespace

GroupedRowReader::GroupedRowReader() = default;

GroupedRowReader::~GroupedRowReader()
{
    close();
}

void GroupedRowReader::close()
{
    m_helper.reset();
    m_walk.reset();
    m_rows.reset();
}

const SqliteStatement &GroupedRowReader::row() const
{
    return m_walk ? m_walk->row() : *m_rows;
}

SqliteStatement::Step GroupedRowReader::step()
{
    return m_walk ? m_walk->next() : m_rows->step();
}

void GroupedRowReader::openWalks(const QSqlDatabase &db, const QVariantList &values)
{
    // Only parameters known by id have a walk of their own.
    if (!m_mayWalk || !m_slotOfName.isEmpty() || m_slotOfId.isEmpty() || m_slotOfId.size() > TimeOrderedRows::MaxWalks
        || m_rows->columnCount() != 4)
        return;
    const QString time = m_rows->columnName(0);
    const QString key = m_rows->columnName(1);
    if (time.isEmpty() || key.isEmpty() || time == key)
        return;
    // A share: at most half of the parameters (the flat rows' rule).
    SqliteStatement all;
    if (!all.prepare(*m_rows, QStringLiteral("SELECT COUNT(*) FROM Parameters"))
        || all.step() != SqliteStatement::Row || !TimeOrderedRows::isShare(m_slotOfId.size(), all.int64(0)))
        return;
    all.finalize();
    // The statement kept whole, narrowed to one parameter: SQLite moves the
    // condition into it and walks that parameter's index range, in the
    // statement's own order (time, then Data.id). The time again last, as
    // the walks are merged by it; the values of one time come parameter by
    // parameter, each in Data.id order, which is all a grouped row asks.
    TimeOrderedRows::Walk walk;
    walk.text = QStringLiteral("SELECT *, ") + sql::quoteIdentifier(time) + QStringLiteral(" FROM (") + m_rowsText
                + QStringLiteral(") WHERE ") + sql::quoteIdentifier(key) + QStringLiteral(" = ?");
    walk.values = values;
    walk.parameterAt = values.size() + 1;
    walk.keys = 1;
    QList<qint64> ids = m_slotOfId.keys();
    std::sort(ids.begin(), ids.end());
    for (qint64 id : qAsConst(ids)) {
        // An id past int is no parameter of the table's.
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
            return;
        walk.parameters << int(id);
    }
    if (!TimeOrderedRows::walksIndex(db, walk))
        return;
    auto merged = std::make_unique<TimeOrderedRows>();
    if (merged->open(db, walk) && merged->columns() == 4)
        m_walk = std::move(merged);
}

bool GroupedRowReader::fail(const QString &error)
{
    m_error = error.isEmpty() ? QStringLiteral("Statement failed") : error;
    m_done = true;
    return false;
}

bool GroupedRowReader::open(const QSqlDatabase &db, const QString &text, const QVariantList &values,
                            const QVariantList &keys, FlagRule valid, Stamp stamp)
{
    close();
    m_error.clear();
    m_done = false;
    m_pending = false;
    m_timeRows = 0;
    m_nextRow = 0;
    m_valid = std::move(valid);
    m_stamp = stamp;
    m_parameters = keys.size();
    m_slotOfId.clear();
    m_slotOfName.clear();
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant &key = keys.at(i);
        if (key.userType() == QMetaType::QString)
            m_slotOfName[key.toString()].append(i);
        else
            m_slotOfId[key.toLongLong()].append(i);
    }
    m_slots = QVector<Slot>(m_parameters);
    m_touched.clear();
    m_rows.reset(new SqliteStatement);
    m_helper.reset(new SqliteStatement);
    if (!m_rows->prepare(db, text))
        return fail(m_rows->errorText());
    for (int i = 0; i < values.size(); ++i)
        m_rows->bind(i + 1, values.at(i));
    m_rowsText = text;
    openWalks(db, values);
    // The first row now: a sort that cannot be done fails here, not as an
    // early end.
    switch (step()) {
    case SqliteStatement::Row:
        m_pending = true;
        return true;
    case SqliteStatement::Done:
        m_done = true;
        return true;
    case SqliteStatement::Error:
        break;
    }
    return fail(stepError());
}

QString GroupedRowReader::stepError() const
{
    return m_walk ? m_walk->errorText() : m_rows->errorText();
}

GroupedRowReader::Key GroupedRowReader::currentKey() const
{
    const SqliteStatement &r = row();
    Key key;
    key.type = r.type(0);
    switch (key.type) {
    case SqliteStatement::Integer:
        key.integer = r.int64(0);
        break;
    case SqliteStatement::Float:
        key.real = r.real(0);
        break;
    case SqliteStatement::Null:
        break;
    default:
        key.other = r.value(0);
        break;
    }
    return key;
}

bool GroupedRowReader::sameKey(const Key &a, const Key &b)
{
    if (a.type == SqliteStatement::Integer && b.type == SqliteStatement::Integer)
        return a.integer == b.integer;
    const bool aNumber = a.type == SqliteStatement::Integer || a.type == SqliteStatement::Float;
    const bool bNumber = b.type == SqliteStatement::Integer || b.type == SqliteStatement::Float;
    if (aNumber && bNumber) {
        const auto number = [](const Key &k) {
            return k.type == SqliteStatement::Integer ? sqlorder::Number::of(k.integer) : sqlorder::Number::of(k.real);
        };
        return sqlorder::compare(number(a), number(b)) == 0;
    }
    if (a.type != b.type)
        return false;
    return a.type == SqliteStatement::Null || a.other == b.other;
}

const QVector<int> *GroupedRowReader::slotsOfRow() const
{
    const SqliteStatement &r = row();
    switch (r.type(1)) {
    case SqliteStatement::Integer: {
        const auto it = m_slotOfId.constFind(r.int64(1));
        return it == m_slotOfId.constEnd() ? nullptr : &it.value();
    }
    case SqliteStatement::Text: {
        const auto it = m_slotOfName.constFind(r.value(1).toString());
        return it == m_slotOfName.constEnd() ? nullptr : &it.value();
    }
    default:
        return nullptr;
    }
}

QVariant GroupedRowReader::cell(int column)
{
    const SqliteStatement &r = row();
    switch (r.type(column)) {
    case SqliteStatement::Integer:
        return QVariant(qlonglong(r.int64(column)));
    case SqliteStatement::Float:
        // As SQLite's sum() of the one value gives it (0.0 for -0.0).
        return QVariant(0.0 + r.real(column));
    case SqliteStatement::Null:
        return QVariant(QVariant::String); // no value, as the driver reads one
    default:
        break;
    }
    // A text or bytes: what SQLite's sum() of it gives, as the grouped
    // statement showed such a cell (a rare value; the view has always read
    // it so).
    const QVariant stored = r.value(column);
    return askSqlite(QStringLiteral("SELECT sum(?)"), [this, &stored]() { m_helper->bind(1, stored); });
}

bool GroupedRowReader::readTime()
{
    if (m_done || !m_rows)
        return false;
    if (!m_pending) {
        switch (step()) {
        case SqliteStatement::Row:
            break;
        case SqliteStatement::Done:
            m_done = true;
            return false;
        case SqliteStatement::Error:
            return fail(stepError());
        }
    }
    m_pending = false;
    for (int s : qAsConst(m_touched)) {
        m_slots[s].valid.clear();
        m_slots[s].hasNotValid = false;
    }
    m_touched.clear();
    m_key = currentKey();
    if (m_stamp == Stamp::AsStored)
        m_stampText = row().value(0);
    for (;;) {
        if (const QVector<int> *columns = slotsOfRow()) {
            const Entry entry{cell(2), cell(3)};
            // The flag as the view reads it (a missing flag reads 0).
            const bool valid = m_valid(entry.flag.toInt());
            for (int s : *columns) {
                Slot &slot = m_slots[s];
                if (slot.valid.isEmpty() && !slot.hasNotValid)
                    m_touched.append(s);
                if (valid) {
                    slot.valid.append(entry);
                } else if (!slot.hasNotValid) {
                    slot.notValid = entry;
                    slot.hasNotValid = true;
                }
            }
        }
        const SqliteStatement::Step next = step();
        if (next == SqliteStatement::Error)
            return fail(stepError());
        if (next == SqliteStatement::Done) {
            m_done = true;
            break;
        }
        if (!sameKey(m_key, currentKey())) {
            m_pending = true;
            break;
        }
    }
    // A time of the statement makes a row even when none of its values
    // belongs to a column, as GROUP BY makes one.
    m_timeRows = 1;
    for (int s : qAsConst(m_touched))
        m_timeRows = qMax(m_timeRows, m_slots.at(s).valid.size());
    m_nextRow = 0;
    if (m_stamp == Stamp::Seconds)
        m_stampText = stampText(m_key);
    else if (m_stamp == Stamp::Milliseconds)
        m_stampText = stampTextMs(m_key);
    return !failed();
}

bool GroupedRowReader::next(QVector<QVariant> &cells)
{
    if (m_nextRow >= m_timeRows && !readTime())
        return false;
    const int k = m_nextRow++;
    cells.append(m_stampText);
    const QVariant none(QVariant::String);
    for (const Slot &slot : qAsConst(m_slots)) {
        if (k < slot.valid.size()) {
            cells.append(slot.valid.at(k).value);
            cells.append(slot.valid.at(k).flag);
        } else if (k == 0 && slot.hasNotValid && slot.valid.isEmpty()) {
            cells.append(slot.notValid.value);
            cells.append(slot.notValid.flag);
        } else {
            cells.append(none);
            cells.append(none);
        }
    }
    return true;
}

qint64 GroupedRowReader::countRows()
{
    qint64 rows = qMax(0, m_timeRows - m_nextRow);
    m_nextRow = m_timeRows;
    while (readTime()) {
        rows += m_timeRows;
        m_nextRow = m_timeRows;
    }
    return failed() ? -1 : rows;
}

QVariant GroupedRowReader::stampText(const Key &key)
{
    if (key.type == SqliteStatement::Integer && key.integer >= 0 && key.integer <= LastPlainMs)
        return utc::stampText(key.integer);
    // Before 1970, past 9999, or not an integer: as SQLite writes it.
    return askSqlite(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', ? / 1000, 'unixepoch')"), [this, &key]() { bindKey(key); });
}

QVariant GroupedRowReader::stampTextMs(const Key &key)
{
    if (key.type == SqliteStatement::Integer && key.integer >= 0 && key.integer <= LastPlainMs)
        return QString(utc::stampText(key.integer) + QLatin1Char('.')
                       + QString::number(key.integer % 1000).rightJustified(3, QLatin1Char('0')));
    return askSqlite(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', ? / 1000.0, 'unixepoch')"), [this, &key]() { bindKey(key); });
}

void GroupedRowReader::bindKey(const Key &key)
{
    switch (key.type) {
    case SqliteStatement::Integer:
        m_helper->bind(1, key.integer);
        break;
    case SqliteStatement::Float:
        m_helper->bind(1, key.real);
        break;
    case SqliteStatement::Null:
        m_helper->bindNull(1);
        break;
    default:
        m_helper->bind(1, key.other);
        break;
    }
}

QVariant GroupedRowReader::askSqlite(const QString &text, const std::function<void()> &bind)
{
    QVariant out;
    if (m_helper->prepare(*m_rows, text)) {
        bind();
        if (m_helper->step() == SqliteStatement::Row)
            out = m_helper->value(0);
        else
            fail(m_helper->errorText());
    } else {
        fail(m_helper->errorText());
    }
    m_helper->finalize();
    return out;
}

QVariant GroupedRowReader::timeKey() const
{
    switch (m_key.type) {
    case SqliteStatement::Integer:
        return QVariant(qlonglong(m_key.integer));
    case SqliteStatement::Float:
        return QVariant(m_key.real);
    case SqliteStatement::Null:
        return QVariant();
    default:
        return m_key.other;
    }
}

bool GroupedRowSource::appendRow(PackedRows &rows)
{
    if (m_ended)
        return false;
    if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0 && m_reader->atTimeEnd()) {
        // A time's rows are never cut: the next read starts at a time.
        m_ended = true;
        if (m_reader->hasLaterTime()) {
            m_stoppedEarly = true;
            m_lastKey = {m_reader->timeKey()};
        }
        m_reader->close(); // its statements go now, on the thread that read them
        return false;
    }
    m_cells.clear();
    if (!m_reader->next(m_cells))
        return false;
    ++m_given;
    for (const QVariant &cell : qAsConst(m_cells))
        rows.append(cell);
    return true;
}

bool GroupedRowSource::appendCells(QVector<QVariant> &cells)
{
    if (m_ended || !m_reader->next(cells))
        return false;
    ++m_given;
    return true;
}

PackedRowSource::HandOver GroupedRowSource::handOver(PackedRows &rows, QVariantList *key)
{
    key->clear();
    if (m_ended) {
        if (!m_stoppedEarly)
            return HandOver::Ended;
        *key = m_lastKey;
        return HandOver::AfterKey;
    }
    m_ended = true;
    if (m_given == 0) {
        m_reader->close();
        return HandOver::AfterKey;
    }
    while (!m_reader->atTimeEnd()) {
        m_cells.clear();
        if (!m_reader->next(m_cells))
            break;
        ++m_given;
        for (const QVariant &cell : qAsConst(m_cells))
            rows.append(cell);
    }
    const bool later = m_reader->hasLaterTime();
    if (later)
        *key = {m_reader->timeKey()};
    m_reader->close(); // its statements go now, on the thread that read them
    return later ? HandOver::AfterKey : HandOver::Ended;
}

GroupedRowCounter::GroupedRowCounter(const QVariantList &keys, GroupedRowReader::FlagRule valid)
    : m_valid(std::move(valid))
    , m_validCount(keys.size(), 0)
{
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant &key = keys.at(i);
        if (key.userType() == QMetaType::QString)
            m_usable = false; // a name: the reader matches its text
        else
            m_slotOfId[key.toLongLong()].append(i);
    }
}

bool GroupedRowCounter::add(const SqliteStatement &row, int timeColumn, qint64 parameter, int flagColumn)
{
    if (!m_usable)
        return false;
    // The reader tells times apart as SQLite compares them; integers are
    // told apart here.
    if (row.type(timeColumn) != SqliteStatement::Integer)
        return m_usable = false;
    const qint64 time = row.int64(timeColumn);
    if (!m_started || time != m_time) {
        if (m_started)
            m_rows += qMax(1, m_timeMost);
        m_started = true;
        m_time = time;
        m_timeMost = 0;
        for (int s : qAsConst(m_touched))
            m_validCount[s] = 0;
        m_touched.clear();
    }
    const auto it = m_slotOfId.constFind(parameter);
    if (it == m_slotOfId.constEnd())
        return true; // a time of the statement still makes its row
    // The flag as the reader reads it (a missing flag reads 0).
    int flag = 0;
    switch (row.type(flagColumn)) {
    case SqliteStatement::Integer:
        flag = QVariant(qlonglong(row.int64(flagColumn))).toInt();
        break;
    case SqliteStatement::Float:
        flag = QVariant(0.0 + row.real(flagColumn)).toInt();
        break;
    case SqliteStatement::Null:
        break;
    default:
        return m_usable = false; // the reader reads it through SQLite's sum()
    }
    if (!m_valid(flag))
        return true;
    for (int s : it.value()) {
        if (m_validCount.at(s) == 0)
            m_touched.append(s);
        m_timeMost = qMax(m_timeMost, ++m_validCount[s]);
    }
    return true;
}

