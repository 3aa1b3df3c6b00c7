#include "tables/GroupedRowReader.h"

#include "common/SqliteStatement.h"

#include <cmath>

namespace {

// The last millisecond of the year 9999: up to it (and from 1970) a time
// stamp's text is made here rather than asked of SQLite.
constexpr qint64 LastPlainMs = Q_INT64_C(253402300799999);

// strftime('%Y-%m-%d %H:%M:%S', ms / 1000, 'unixepoch') of 0 <= ms <= LastPlainMs.
QString plainStamp(qint64 ms)
{
    const qint64 secs = ms / 1000;
    const qint64 days = secs / 86400;
    const int second = int(secs % 86400);
    // The Gregorian date of a day count from 1970-01-01 (civil from days,
    // eras of 400 years starting on 1 March).
    const qint64 z = days + 719468;
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const int year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
    char text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + i] = char('0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = ' ';
    put(11, second / 3600, 2);
    text[13] = ':';
    put(14, second / 60 % 60, 2);
    text[16] = ':';
    put(17, second % 60, 2);
    return QString::fromLatin1(text, 19);
}

} // namespace

GroupedRowReader::GroupedRowReader() = default;

GroupedRowReader::~GroupedRowReader()
{
    close();
}

void GroupedRowReader::close()
{
    m_helper.reset();
    m_rows.reset();
}

bool GroupedRowReader::fail(const QString &error)
{
    m_error = error.isEmpty() ? QStringLiteral("Statement failed") : error;
    m_done = true;
    return false;
}

bool GroupedRowReader::open(const QSqlDatabase &db, const QString &text, const QVariantList &values,
                            const QList<int> &parameters)
{
    close();
    m_error.clear();
    m_done = false;
    m_pending = false;
    m_parameters = parameters.size();
    m_slotOf.clear();
    for (int i = parameters.size() - 1; i >= 0; --i)
        m_slotOf.insert(parameters.at(i), i);
    m_sums = QVector<Sum>(2 * m_parameters);
    m_rows.reset(new SqliteStatement);
    m_helper.reset(new SqliteStatement);
    if (!m_rows->prepare(db, text))
        return fail(m_rows->errorText());
    for (int i = 0; i < values.size(); ++i)
        m_rows->bind(i + 1, values.at(i));
    // The first row now: a sort that cannot be done fails here, not as an
    // early end.
    switch (m_rows->step()) {
    case SqliteStatement::Row:
        m_pending = true;
        return true;
    case SqliteStatement::Done:
        m_done = true;
        return true;
    case SqliteStatement::Error:
        break;
    }
    return fail(m_rows->errorText());
}

GroupedRowReader::Key GroupedRowReader::currentKey() const
{
    Key key;
    key.type = m_rows->type(0);
    switch (key.type) {
    case SqliteStatement::Integer:
        key.integer = m_rows->int64(0);
        break;
    case SqliteStatement::Float:
        key.real = m_rows->real(0);
        break;
    case SqliteStatement::Null:
        break;
    default:
        key.other = m_rows->value(0);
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
        // SQLite compares an integer with a double by their exact values.
        const long double x = a.type == SqliteStatement::Integer ? (long double)a.integer : (long double)a.real;
        const long double y = b.type == SqliteStatement::Integer ? (long double)b.integer : (long double)b.real;
        return x == y;
    }
    if (a.type != b.type)
        return false;
    return a.type == SqliteStatement::Null || a.other == b.other;
}

bool GroupedRowReader::next(QVector<QVariant> &cells)
{
    if (m_done || !m_rows)
        return false;
    if (!m_pending) {
        switch (m_rows->step()) {
        case SqliteStatement::Row:
            break;
        case SqliteStatement::Done:
            m_done = true;
            return false;
        case SqliteStatement::Error:
            return fail(m_rows->errorText());
        }
    }
    m_pending = false;
    const Key key = currentKey();
    for (;;) {
        const auto slot = m_slotOf.constFind(m_rows->int64(1));
        if (slot != m_slotOf.constEnd()) {
            take(m_sums[2 * slot.value()], 2);
            take(m_sums[2 * slot.value() + 1], 3);
        }
        const SqliteStatement::Step step = m_rows->step();
        if (step == SqliteStatement::Error)
            return fail(m_rows->errorText());
        if (step == SqliteStatement::Done) {
            m_done = true;
            break;
        }
        if (!sameKey(key, currentKey())) {
            m_pending = true;
            break;
        }
    }
    cells.append(stampText(key));
    for (Sum &sum : m_sums)
        cells.append(result(sum));
    return !failed();
}

void GroupedRowReader::take(Sum &sum, int column)
{
    const SqliteStatement::Type type = m_rows->type(column);
    if (type == SqliteStatement::Null)
        return;
    if (sum.count++ == 0) {
        if (type == SqliteStatement::Integer) {
            sum.integer = true;
            sum.i = m_rows->int64(column);
            return;
        }
        if (type == SqliteStatement::Float) {
            sum.integer = false;
            sum.d = m_rows->real(column);
            if (std::isfinite(sum.d))
                return;
        }
        sum.exact = false;
        sum.all.append(m_rows->value(column));
        return;
    }
    if (sum.exact) {
        sum.exact = false;
        sum.all.append(sum.integer ? QVariant(qlonglong(sum.i)) : QVariant(sum.d));
    }
    sum.all.append(m_rows->value(column));
}

QVariant GroupedRowReader::result(Sum &sum)
{
    QVariant out;
    if (sum.count == 0) {
        out = QVariant(QVariant::String); // no value, as the driver reads one
    } else if (sum.exact) {
        // SQLite's sum of one number: the integer, or 0.0 plus the double
        // (which turns -0.0 into 0.0).
        out = sum.integer ? QVariant(qlonglong(sum.i)) : QVariant(0.0 + sum.d);
    } else if (!failed()) {
        // Several values at one time, a text, or no finite number: SQLite's
        // own sum of them, in the order read.
        QString text = QStringLiteral("SELECT sum(column1) FROM (VALUES (?)");
        for (int i = 1; i < sum.all.size(); ++i)
            text += QStringLiteral(", (?)");
        text += QLatin1Char(')');
        out = askSqlite(text, [this, &sum]() {
            for (int i = 0; i < sum.all.size(); ++i)
                m_helper->bind(i + 1, sum.all.at(i));
        });
    }
    sum.count = 0;
    sum.exact = true;
    sum.all.clear();
    return out;
}

QVariant GroupedRowReader::stampText(const Key &key)
{
    if (key.type == SqliteStatement::Integer && key.integer >= 0 && key.integer <= LastPlainMs)
        return plainStamp(key.integer);
    // Before 1970, past 9999, or not an integer: as SQLite writes it.
    return askSqlite(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S', ? / 1000, 'unixepoch')"), [this, &key]() {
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
    });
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
