#pragma once
// The rows of a narrow table grouped by time, for a row export: one row per
// time stamp, its text ("yyyy-MM-dd HH:mm:ss" of the second, as SQLite's
// strftime writes it), then for each parameter the sum of its values and the
// sum of its flags at that time, as SQLite's sum() has them (null where the
// parameter has none). The same rows, cell for cell and of the same types,
// as a statement with one pair of sum(case when idParameters = ? ...) per
// parameter and GROUP BY dateTime; but that statement evaluates every pair
// for every value it reads, so its cost grows with the number of parameters.
// Here the values are read once, in time order, and put into their row.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class SqliteStatement;

class GroupedRowReader
{
public:
    GroupedRowReader();
    ~GroupedRowReader();
    GroupedRowReader(const GroupedRowReader &) = delete;
    GroupedRowReader &operator=(const GroupedRowReader &) = delete;

    // text selects dateTime, idParameters, value and flag of the values to
    // group, ordered by dateTime and, within a time, as the grouped statement
    // would read them; values are bound in order. parameters gives the
    // columns' order. False (errorText) when the statement is refused.
    bool open(const QSqlDatabase &db, const QString &text, const QVariantList &values, const QList<int> &parameters);
    // Cells of a row: the text, then a value and a flag per parameter.
    int columns() const { return 1 + 2 * m_parameters; }
    // Appends the next row's cells; false at the end or on a failure.
    bool next(QVector<QVariant> &cells);
    bool failed() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    // Releases the statements; the connection may then be closed.
    void close();

private:
    // A group's key as SQLite compares dateTime values.
    struct Key
    {
        int type = 0;
        qint64 integer = 0;
        double real = 0;
        QVariant other; // text or bytes
    };
    // What one sum has taken so far.
    struct Sum
    {
        int count = 0;
        bool exact = true;  // one integer or one finite double: the sum is that number
        bool integer = false;
        qint64 i = 0;
        double d = 0;
        QVariantList all;   // every value, in order, once the sum is not exact
    };

    Key currentKey() const;
    static bool sameKey(const Key &a, const Key &b);
    void take(Sum &sum, int column);
    QVariant result(Sum &sum);
    QVariant stampText(const Key &key);
    bool fail(const QString &error);
    // The one value of a statement of the helper's, its values bound by bind.
    QVariant askSqlite(const QString &text, const std::function<void()> &bind);

    std::unique_ptr<SqliteStatement> m_rows;
    std::unique_ptr<SqliteStatement> m_helper; // SQLite's own sum() and strftime() where they are needed
    QHash<qint64, int> m_slotOf;
    int m_parameters = 0;
    QVector<Sum> m_sums; // value and flag per parameter
    bool m_pending = false; // the statement stands on the first row of the next time
    bool m_done = false;
    QString m_error;
};
