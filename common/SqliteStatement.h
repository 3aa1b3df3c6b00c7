#pragma once
// One prepared statement on a connection's own SQLite handle. For statements
// run once per value of a large import: binding and stepping through QSqlQuery
// costs several allocations per value, this costs none. It runs inside the
// connection's transactions like any other statement of that connection.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {
// Whether a database error text tells that the disk had no room left
// (SQLite's own words for it, also inside a longer driver text).
bool isDiskFull(const QString &errorText);
// Those words: "database or disk is full".
QString diskFullText();
// The result columns of a statement Qt's driver has prepared, known without
// running it; -1 when the query holds no SQLite statement.
int preparedColumnCount(const QSqlQuery &query);

// A value as SqliteStatement::bind hands it to SQLite (as Qt's driver
// does): its storage class and, for a number, the integer or double bound.
struct Bound
{
    enum Class { Null, Integer, Real, Blob, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
};
Bound boundAs(const QVariant &value);
} // namespace sql

class SqliteStatement
{
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // False (see errorText) when the connection is not open SQLite or the
    // statement is refused.
    bool prepare(const QSqlDatabase &db, const QString &text);
    // The same on the connection another statement was prepared on.
    bool prepare(const SqliteStatement &sameConnection, const QString &text);
    bool isPrepared() const { return m_stmt != nullptr; }
    // Releases the statement; the connection may then be closed.
    void finalize();

    // Parameters count from 1, as SQLite numbers them.
    void bind(int i, qint64 value);
    void bind(int i, double value);
    void bindNull(int i);
    // A value of any kind as it stands: null, an integer, a double, bytes
    // (a blob) or a text.
    void bind(int i, const QVariant &value);

    enum Step { Row, Done, Error };
    // After Done or Error the statement is reset, ready for new values; its
    // bindings stay.
    Step step();
    // Ends a statement that still has rows.
    void reset();

    // Result columns (0 without a statement).
    int columnCount() const;
    // A result column's name as SQLite gives it (its alias, or the column's
    // own name).
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    // The column's storage class in the current row (SQLite's codes).
    enum Type { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };
    Type type(int column) const;
    // The column as Qt's SQLite driver reads it: qlonglong, double, QString,
    // QByteArray, or a null QString for no value.
    QVariant value(int column) const;
    // The column's text as SQLite keeps it (UTF-8), valid until the next
    // step; for a column of another kind, SQLite's text of it.
    std::string_view utf8(int column) const;
    // A column of the current row taken in one call: its storage class and
    // its integer, double or UTF-8 text (valid until the next step); nothing
    // for null and bytes. A wide row is read cell by cell: each of the calls
    // type() and utf8() make costs as much as the cell's reading. For the
    // statement's own thread only (the connection is not locked meanwhile).
    struct Cell
    {
        Type type = Null;
        qint64 integer = 0;
        double real = 0;
        std::string_view text;
    };
    Cell cell(int column) const;
    // The cells first .. first + count - 1 of the current row into out, as
    // cell() takes each: one call a row, where a call a cell cost as much as
    // a wide row's reading.
    void cells(int first, int count, Cell *out) const;
    // The column as value(column).toDouble(ok) reads it, without the QVariant
    // or, for a short ASCII text, the UTF-16 copy: a chart reads millions.
    double number(int column, bool *ok = nullptr) const;
    // The number of a text as QString::toDouble reads it, into *value and
    // *ok; false, with nothing read, for a text past ASCII or longer than 64
    // bytes (read those through value()).
    static bool asciiNumber(std::string_view text, double *value, bool *ok);
    // A plain decimal text ("-230.25": a sign, at most 15 digits, a point
    // between digits) read into *value as asciiNumber reads it; false, with
    // nothing read, for any other text. Inline: a chart section reads
    // millions, and the call cost as much as the reading.
    static inline bool plainDecimal(std::string_view text, double *value);
    // A text column's UTF-16 as SQLite holds it, without a copy: valid until
    // the next step or the next read of that column.
    QStringView text16(int column) const;
    // SQLite's own statement, for a loop over millions of cells that calls
    // SQLite directly (none without a statement). Only for stepping's
    // thread, and never finalized or reset by the caller.
    sqlite3_stmt *handle() const { return m_stmt; }
    // Times the statement sorted rows itself (a temporary b-tree).
    int sortCount() const;

    // The database's own words for the last failure ("database or disk is
    // full"), and SQLite's primary result code of it (0 when none).
    QString errorText() const { return m_error; }
    int errorCode() const { return m_code; }

private:
    void setError(const QString &fallback);
    bool prepareOn(sqlite3 *db, const QString &text);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
    int m_code = 0;
};

// Its digits and the power of ten are exact doubles, so one division rounds
// it as every correct reading of the text does. The digits are taken in two
// runs (before and after the point) rather than testing for the point at
// every character.
bool SqliteStatement::plainDecimal(std::string_view text, double *value)
{
    static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    const char *const first = p;
    // More than 15 digits wrap around here, and are refused below.
    quint64 digits = 0;
    while (p != end && unsigned(*p - '0') < 10u)
        digits = digits * 10 + unsigned(*p++ - '0');
    const ptrdiff_t whole = p - first;
    ptrdiff_t fraction = 0;
    if (p != end && *p == '.') {
        const char *const decimals = ++p;
        while (p != end && unsigned(*p - '0') < 10u)
            digits = digits * 10 + unsigned(*p++ - '0');
        fraction = p - decimals;
        // "5." is left to the full reading.
        if (fraction == 0)
            return false;
    }
    // ".5" and "-0" are left to the full reading too.
    if (p != end || whole == 0 || whole + fraction > 15 || (negative && digits == 0))
        return false;
    const double v = double(digits) / Powers[fraction];
    *value = negative ? -v : v;
    return true;
}

