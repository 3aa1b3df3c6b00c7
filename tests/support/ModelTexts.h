#pragma once
// What a table model shows, as texts a test compares.
#include <QAbstractItemModel>
#include <QStringList>

namespace modeltexts {

// The column titles, in order.
inline QStringList headers(const QAbstractItemModel &m)
{
    QStringList out;
    for (int c = 0; c < m.columnCount(); ++c)
        out << m.headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace modeltexts
