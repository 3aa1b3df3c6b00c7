#pragma once
// A narrow model's statement (its flat rows, or the values its grouped rows
// are made of) kept in parts, so that a read can go on after the last row
// another read gave: its rows are ordered by a key (the time, then Data.id
// where the rows have one), which a keyed read carries after the shown
// columns. The store may change between two reads (an import while a
// session is shown): going on after the key, never by counting rows, gives
// no row twice.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct NarrowListing
{
    bool distinct = false;
    QString columns;        // the result columns the table shows
    QString from;           // "FROM …" with its joins
    QStringList conditions; // joined by AND; their values in order
    QVariantList values;
    QStringList order; // the key's terms, the rows' order (ascending)
    // Terms ordering the rows of one key after the key's own (ascending):
    // no part of the key, so a read goes on after a whole key.
    QStringList ties;
    QString direction; // written after each term of the ORDER BY (" ASC"), or none
    // Rows equal in every shown column are shown once, the first of them,
    // as SELECT DISTINCT shows them. Such rows share their key (the time
    // alone, a shown column), so the reader drops the later ones among a
    // key's rows (FlatRowSource): SQLite's DISTINCT keeps a table of every
    // row it gave, which makes its plan sort before it serves a row.
    bool uniqueRows = false;
    // Terms a keyed read carries after the key's, shown nowhere: what a
    // reader needs of each row besides its key (a value's parameter, for
    // Load all's count of the grouped rows).
    QStringList carried;

    bool isValid() const { return !columns.isEmpty(); }
    // The statement as the table runs it.
    QString text() const;
    // The same with the key's terms after the shown columns, then the
    // carried ones.
    QString keyedText() const;
    // Its rows once each (uniqueRows), unordered: what counts them.
    QString distinctText() const;
    int keys() const { return int(order.size()); }
    // The rows after a key of the first key.size() terms: after a time
    // alone, the rows of later times.
    NarrowListing after(const QVariantList &key) const;
    // The condition that a row comes after key on the terms given (as
    // SQLite orders them, no value first), its values appended to values.
    static QString afterCondition(const QStringList &terms, const QVariantList &key, QVariantList *values);
};
