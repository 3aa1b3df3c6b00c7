#pragma once
// A table model's rows as the values it holds (Qt::EditRole), compared and
// digested by kind and value with no text made of a cell: the largest tables
// of the suite hold hundreds of thousands of rows, and making every cell's
// text was a large part of their tests' time. A text is made only of the row
// a failure names.
#include <QAbstractItemModel>
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <cstring>

namespace modelvalues {

using Row = QVector<QVariant>;

enum class Kind : char { Null = 'n', Integer = 'i', Real = 'r', Text = 't' };

inline Kind kindOf(const QVariant &v)
{
    if (v.isNull())
        return Kind::Null;
    switch (v.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return Kind::Integer;
    case QMetaType::Double:
        return Kind::Real;
    default:
        return Kind::Text;
    }
}

// Equal as stored: both null, both integers (of any width) of one value,
// both reals of the same bits, or else of one text.
inline bool sameCell(const QVariant &a, const QVariant &b)
{
    const Kind kind = kindOf(a);
    if (kind != kindOf(b))
        return false;
    switch (kind) {
    case Kind::Null:
        return true;
    case Kind::Integer:
        return a.toLongLong() == b.toLongLong();
    case Kind::Real: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Kind::Text:
        break;
    }
    return a.toString() == b.toString();
}

// A cell's kind and value ("null", "i:5", "r:0.5", "t:abc") and a row's
// cells joined by '|', for a failure's message.
inline QString cellText(const QVariant &v)
{
    switch (kindOf(v)) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::Integer:
        return QStringLiteral("i:") + v.toString();
    case Kind::Real:
        return QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17);
    case Kind::Text:
        break;
    }
    return QStringLiteral("t:") + v.toString();
}

inline QString rowText(const Row &cells)
{
    QStringList texts;
    for (const QVariant &cell : cells)
        texts << cellText(cell);
    return texts.join(QLatin1Char('|'));
}

// The row's cells in the given role.
inline Row row(const QAbstractItemModel &m, int r, int role = Qt::EditRole)
{
    Row cells;
    const int columns = m.columnCount();
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        cells << m.data(m.index(r, c), role);
    return cells;
}

// The first row where the model and the expected rows differ, as a failure
// says it (its number, what the model holds, what was expected); empty when
// every row is equal and there are as many.
inline QString firstDifference(const QAbstractItemModel &m, const QVector<Row> &expected)
{
    const int rows = m.rowCount();
    const int columns = m.columnCount();
    for (int r = 0; r < qMin(rows, expected.size()); ++r) {
        const Row &want = expected.at(r);
        bool same = want.size() == columns;
        for (int c = 0; same && c < columns; ++c)
            same = sameCell(m.data(m.index(r, c), Qt::EditRole), want.at(c));
        if (!same)
            return QStringLiteral("row %1: %2 instead of %3").arg(r).arg(rowText(row(m, r)), rowText(want));
    }
    if (rows != expected.size())
        return QStringLiteral("%1 rows instead of %2").arg(rows).arg(expected.size());
    return QString();
}

// A cell into a digest: its kind and value as sameCell compares them.
inline void addCell(QCryptographicHash &hash, const QVariant &v)
{
    const Kind kind = kindOf(v);
    hash.addData(reinterpret_cast<const char *>(&kind), 1);
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::Integer: {
        const qint64 n = v.toLongLong();
        hash.addData(reinterpret_cast<const char *>(&n), sizeof n);
        break;
    }
    case Kind::Real: {
        const double d = v.toDouble();
        hash.addData(reinterpret_cast<const char *>(&d), sizeof d);
        break;
    }
    case Kind::Text: {
        // Its length first: no two rows' texts run into one.
        const QString text = v.toString();
        const qint32 length = text.size();
        hash.addData(reinterpret_cast<const char *>(&length), sizeof length);
        hash.addData(reinterpret_cast<const char *>(text.constData()), length * int(sizeof(QChar)));
        break;
    }
    }
}

inline void addRow(QCryptographicHash &hash, const QAbstractItemModel &m, int r)
{
    const int columns = m.columnCount();
    for (int c = 0; c < columns; ++c)
        addCell(hash, m.data(m.index(r, c), Qt::EditRole));
    hash.addData("\x1e", 1);
}

// A digest of one row's values, and of every row's in order.
inline QByteArray rowDigest(const QAbstractItemModel &m, int r)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    addRow(hash, m, r);
    return hash.result();
}

inline QByteArray digest(const QAbstractItemModel &m)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int rows = m.rowCount();
    for (int r = 0; r < rows; ++r)
        addRow(hash, m, r);
    return hash.result();
}

} // namespace modelvalues
