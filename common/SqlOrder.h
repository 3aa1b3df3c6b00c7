#pragma once
// Stored values compared as SQLite compares them without a collation: no
// value first, then numbers, texts, bytes; an INTEGER and a REAL by their
// exact numbers (1000 and 1000.0 are one value, 1000.0004 another), texts
// and bytes by their bytes. A read that goes on after a key must tell keys
// apart exactly as the statement after that key does. QVariant's == does
// not: Qt 5 calls two doubles about a millisecond apart at epoch
// milliseconds equal, and a text equal to a number of the same digits.
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

namespace sqlorder {

// A number as SQLite stores it: an INTEGER or a REAL.
struct Number
{
    bool integer = true;
    qint64 i = 0;
    double d = 0;

    static Number of(qint64 value) { return Number{true, value, 0}; }
    static Number of(double value) { return Number{false, 0, value}; }
};

// -1, 0 or 1: a before, equal to or after b, exactly (an INTEGER is never
// turned into a double that rounds it, nor a REAL cut to an integer).
int compare(const Number &a, const Number &b);

// Two values as SqliteStatement::bind (and Qt's driver) hands them to SQLite
// and reads them back: null, an integer, a double, bytes, or else a text.
bool same(const QVariant &a, const QVariant &b);
// Two keys of as many values, each pair the same.
bool same(const QVariantList &a, const QVariantList &b);

} // namespace sqlorder
