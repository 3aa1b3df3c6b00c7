#include "common/SqlOrder.h"

#include "common/SqliteStatement.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <limits>

namespace sqlorder {

namespace {

int compareIntegerReal(qint64 i, double r)
{
    // SQLite keeps no NaN (it stores no value instead); one here goes first.
    if (std::isnan(r))
        return 1;
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    // In range: the whole part is exact both as an integer and as a double,
    // so the integers are compared first and the fraction decides a tie.
    const qint64 whole = qint64(r);
    if (i != whole)
        return i < whole ? -1 : 1;
    const double w = double(whole);
    return r > w ? -1 : r < w ? 1 : 0;
}

int compareReals(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) == std::isnan(b) ? 0 : std::isnan(a) ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
}

enum class Kind { Null, Number, Text, Bytes };

// The value's kind as SqliteStatement::bind hands it over.
Kind kindOf(const QVariant &v, Number *number)
{
    const sql::Bound bound = sql::boundAs(v);
    switch (bound.kind) {
    case sql::Bound::Null:
        return Kind::Null;
    case sql::Bound::Integer:
        *number = Number::of(bound.integer);
        return Kind::Number;
    case sql::Bound::Real:
        *number = Number::of(bound.real);
        return Kind::Number;
    case sql::Bound::Blob:
        return Kind::Bytes;
    case sql::Bound::Text:
        break;
    }
    return Kind::Text;
}

} // namespace

int compare(const Number &a, const Number &b)
{
    if (a.integer && b.integer)
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    if (a.integer)
        return compareIntegerReal(a.i, b.d);
    if (b.integer)
        return -compareIntegerReal(b.i, a.d);
    return compareReals(a.d, b.d);
}

bool same(const QVariant &a, const QVariant &b)
{
    Number x, y;
    const Kind kind = kindOf(a, &x);
    if (kindOf(b, &y) != kind)
        return false;
    switch (kind) {
    case Kind::Null:
        return true;
    case Kind::Number:
        return compare(x, y) == 0;
    case Kind::Bytes:
        return a.toByteArray() == b.toByteArray();
    case Kind::Text:
        return a.toString() == b.toString();
    }
    return false;
}

bool same(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (int k = 0; k < a.size(); ++k)
        if (!same(a.at(k), b.at(k)))
            return false;
    return true;
}

} // namespace sqlorder
