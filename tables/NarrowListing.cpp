/*
 * Turns a listing's parts into SQL text and builds the condition that makes a read go on strictly
 * after a key. Each condition's values are kept in the same order as its placeholders, so they
 * bind by position.
 */
#include "tables/NarrowListing.h"

QString NarrowListing::text() const
{
    QString text = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) + columns
                   + QLatin1Char(' ') + from;
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    const QStringList terms = order + ties;
    // Every term takes the direction: order {dateTime}, ties {seq} and direction " ASC" give
    // "ORDER BY dateTime ASC, seq ASC".
    if (!terms.isEmpty())
        text += QStringLiteral(" ORDER BY ") + terms.join(direction + QStringLiteral(", ")) + direction;
    return text;
}

QString NarrowListing::distinctText() const
{
    NarrowListing rows = *this;
    rows.distinct = distinct || uniqueRows;
    // A count needs no order, so both the key and the tie terms are dropped.
    rows.order.clear();
    rows.ties.clear();
    return rows.text();
}

QString NarrowListing::keyedText() const
{
    NarrowListing keyed = *this;
    const QStringList after = order + carried;
    if (!after.isEmpty())
        keyed.columns += QStringLiteral(", ") + after.join(QStringLiteral(", "));
    return keyed.text();
}

NarrowListing NarrowListing::after(const QVariantList &key) const
{
    NarrowListing next = *this;
    // Only the first key.size() order terms are bounded. The new values go after the existing
    // ones, matching the condition's place at the end of conditions.
    const QString condition = afterCondition(order.mid(0, key.size()), key, &next.values);
    if (!condition.isEmpty())
        next.conditions << condition;
    return next;
}

QString NarrowListing::afterCondition(const QStringList &terms, const QVariantList &key, QVariantList *values)
{
    const int n = int(qMin(terms.size(), key.size()));
    // No terms or an empty key adds no condition, and no values.
    if (n == 0)
        return QString();
    // Later in the first term, or equal there and later in the next ones.
    // The first term's bound alone comes first, so that SQLite starts its
    // walk of the time index there.
    QString condition;
    QVariantList bound;
    const QVariant &first = key.at(0);
    if (!first.isNull()) {
        condition = terms.at(0) + QStringLiteral(" >= ? AND ");
        bound << first;
    }
    QString tail;
    QVariantList tailValues;
    // Built from the last term back, each earlier term wrapping the tail: terms {dateTime, seq}
    // and key {5, 9} give (dateTime >= ? AND (dateTime > ? OR (dateTime = ? AND (seq > ?)))) with
    // values 5, 5, 5, 9.
    for (int i = n - 1; i >= 0; --i) {
        const QVariant &k = key.at(i);
        const QString &t = terms.at(i);
        QVariantList here;
        QString later;
        // A NULL sorts first, so every non-null value comes after it and only NULL equals it.
        if (k.isNull()) {
            later = t + QStringLiteral(" IS NOT NULL");
        } else {
            later = t + QStringLiteral(" > ?");
            here << k;
        }
        if (!tail.isEmpty()) {
            const QString same = k.isNull() ? t + QStringLiteral(" IS NULL") : t + QStringLiteral(" = ?");
            later = QStringLiteral("(%1 OR (%2 AND %3))").arg(later, same, tail);
            if (!k.isNull())
                here << k;
            here += tailValues;
        } else {
            later = QLatin1Char('(') + later + QLatin1Char(')');
        }
        tail = later;
        tailValues = here;
    }
    *values += bound + tailValues;
    return QLatin1Char('(') + condition + tail + QLatin1Char(')');
}
