#pragma once
// The rows of a share of the parameters in (dateTime, Data.id) order, as one
// statement with ORDER BY dateTime, Data.id gives them. That statement walks
// the whole time index and throws away the rows of every other parameter, or
// has SQLite sort the share in its temporary files (which a full temporary
// folder makes fail). Here each parameter is walked through the
// (idParameters, dateTime) index, which has its rows in that order already,
// and the walks are merged by (dateTime, Data.id): only the share's rows are
// read, and nothing is sorted.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

#include "common/SqliteStatement.h"

class TimeOrderedRows
{
public:
    // One parameter's rows: text is bound with the parameter's id at
    // parameterAt (first by default) and the values in the other places in
    // order; it orders by dateTime, Data.id and its last result columns are
    // those two (keys 2), or dateTime alone (keys 1: rows of one time come
    // walk by walk, in the order of parameters). Where order names the
    // terms, text is the statement up to its ORDER BY, with a WHERE of its
    // own, so that the walk can go on after a key of them.
    struct Walk
    {
        QString text;
        QVariantList values;
        QList<int> parameters;
        int parameterAt = 1;
        int keys = 2;
        QStringList order;
        bool isValid() const { return !text.isEmpty(); }
        // The statement each parameter's walk runs.
        QString statement() const;
        // The same rows after a key of the order's first terms.
        Walk after(const QVariantList &key) const;
        // Binds a walk's parameter and values to a statement of its text.
        void bind(SqliteStatement &statement, int parameter) const;
    };

    TimeOrderedRows();
    ~TimeOrderedRows();
    TimeOrderedRows(const TimeOrderedRows &) = delete;
    TimeOrderedRows &operator=(const TimeOrderedRows &) = delete;

    // Whether SQLite reads a walk through the parameter index without a sort
    // of its own: only then is the merge the cheaper read.
    static bool walksIndex(const QSqlDatabase &db, const Walk &walk);
    // Whether chosen parameters of all are a share worth walking one by one:
    // at most half of them (past that the time walk reads little in vain),
    // and no more statements open at once than a connection bears well.
    static bool isShare(qint64 chosen, qint64 all) { return chosen * 2 <= all && chosen <= MaxWalks; }
    static constexpr int MaxWalks = 2000;

    // Starts every walk (its first row read); false (errorText) when one is
    // refused or fails.
    bool open(const QSqlDatabase &db, const Walk &walk);
    // Moves to the next row: Row, Done, or Error (errorText).
    SqliteStatement::Step next();
    // The statement standing on the current row; its columns before the
    // keys are the row's.
    const SqliteStatement &row() const { return *m_cursors[size_t(m_current)].statement; }
    // Which walk (index into the parameters) the current row comes from.
    int source() const { return m_current; }
    // The walks (one per parameter given).
    int sources() const { return int(m_cursors.size()); }
    // The row's columns (the walk's without its keys).
    int columns() const { return m_columns; }
    QString errorText() const { return m_error; }
    // Whether any walk sorted rows itself.
    bool sorted() const { return m_sorted; }
    // Releases the statements; the connection may then be closed.
    void close();

private:
    // A value as SQLite orders it: by storage class (null, number, text,
    // blob), numbers by value, text and blobs by their bytes.
    struct Key
    {
        int rank = 0; // 0 null, 1 number, 2 text, 3 blob
        bool integer = true;
        qint64 i = 0;
        double d = 0;
        QByteArray bytes;
    };
    struct Cursor
    {
        std::unique_ptr<SqliteStatement> statement;
        Key time;
        Key id;
    };

    static Key keyOf(const SqliteStatement &s, int column);
    static int compare(const Key &a, const Key &b);
    bool less(int a, int b) const;
    void readKeys(Cursor &c);
    void siftDown(size_t at);
    bool fail(const QString &error);

    std::vector<Cursor> m_cursors;
    std::vector<int> m_heap; // cursors with a row, the least on top
    int m_current = -1;
    int m_columns = 0;
    int m_keys = 2;
    bool m_started = false;
    bool m_sorted = false;
    QString m_error;
};
