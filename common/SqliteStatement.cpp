/*
 * Holds one sqlite3_stmt on the raw handle behind a Qt connection. prepare picks the handle and
 * compiles the text, bind and step run it, the column readers take values from the row the last
 * step returned, and finalize releases it. m_db, m_stmt, m_error and m_code are shared by all
 * members; setError fills the last two from SQLite's last error on m_db. boundAs decides each
 * QVariant's storage class for bind and for callers that must compare values as they were bound.
 * Column readers need a prior step that returned Row.
 */
#include "common/SqliteStatement.h"

#include "common/Connections.h"

#include <QLocale>
#include <QSqlResult>
#include <QStringView>

#include <sqlite3.h>

#include <limits>

namespace sql {

QString diskFullText()
{
    // SQLite's fixed English text for the code, the same on every connection.
    return QString::fromUtf8(sqlite3_errstr(SQLITE_FULL));
}

bool isDiskFull(const QString &errorText)
{
    // A substring match, so the words are found inside a longer driver message too.
    return errorText.contains(diskFullText());
}

int preparedColumnCount(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // Qt's SQLite driver hands its statement out as a QVariant of type "sqlite3_stmt*". Any other
    // driver, or a query without a result, gives -1.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return -1;
    sqlite3_stmt *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    return stmt ? sqlite3_column_count(stmt) : -1;
}

Bound boundAs(const QVariant &value)
{
    Bound bound;
    // A null value is Null whatever its type, so a null int is not bound as 0.
    if (value.isNull())
        return bound;
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        bound.kind = Bound::Integer;
        bound.integer = value.toLongLong();
        break;
    case QMetaType::ULong:
    // Example: 2^63 as quint64 exceeds qint64's maximum and becomes the double
    // 9.223372036854775808e18, while 2^63 - 1 stays an integer.
    case QMetaType::ULongLong:
        // As the driver binds them: past the signed range only as a double.
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
            bound.kind = Bound::Integer;
            bound.integer = qint64(value.toULongLong());
        } else {
            bound.kind = Bound::Real;
            bound.real = value.toDouble();
        }
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        bound.kind = Bound::Real;
        bound.real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        bound.kind = Bound::Blob;
        break;
    // Everything else, including strings and dates, is bound as its toString text.
    default:
        bound.kind = Bound::Text;
        break;
    }
    return bound;
}

} // namespace sql

SqliteStatement::~SqliteStatement()
{
    finalize();
}

void SqliteStatement::finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void SqliteStatement::setError(const QString &fallback)
{
    // Masking with 0xff keeps the primary code of an extended one: SQLITE_IOERR_READ, 266, becomes
    // 10, SQLITE_IOERR. The fallback text is used without a handle or when the handle reports no
    // error.
    m_code = m_db ? (sqlite3_errcode(m_db) & 0xff) : SQLITE_MISUSE;
    m_error = m_db && m_code != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(m_db)) : fallback;
}

bool SqliteStatement::prepare(const QSqlDatabase &db, const QString &text)
{
    // A closed database gives no handle, and prepareOn reports "Not an open SQLite connection".
    return prepareOn(db.isOpen() ? Connections::handle(db) : nullptr, text);
}

bool SqliteStatement::prepare(const SqliteStatement &sameConnection, const QString &text)
{
    return prepareOn(sameConnection.m_db, text);
}

bool SqliteStatement::prepareOn(sqlite3 *db, const QString &text)
{
    // Re-preparing releases the previous statement first and clears the last error, so errors
    // never carry over between statements.
    finalize();
    m_error.clear();
    m_code = 0;
    m_db = db;
    if (!m_db) {
        setError(QStringLiteral("Not an open SQLite connection"));
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    // Only the first statement of the text is compiled; the rest of the text is not looked at.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &m_stmt, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("Statement refused"));
        // On failure SQLite leaves no statement, so isPrepared stays false.
        finalize();
        return false;
    }
    return true;
}

void SqliteStatement::bind(int i, qint64 value)
{
    // Bind results are not checked; an index out of range leaves the parameter unbound.
    sqlite3_bind_int64(m_stmt, i, value);
}

void SqliteStatement::bind(int i, double value)
{
    sqlite3_bind_double(m_stmt, i, value);
}

void SqliteStatement::bindNull(int i)
{
    sqlite3_bind_null(m_stmt, i);
}

void SqliteStatement::bind(int i, const QVariant &value)
{
    const sql::Bound bound = sql::boundAs(value);
    switch (bound.kind) {
    case sql::Bound::Null:
        sqlite3_bind_null(m_stmt, i);
        break;
    case sql::Bound::Integer:
        sqlite3_bind_int64(m_stmt, i, bound.integer);
        break;
    case sql::Bound::Real:
        sqlite3_bind_double(m_stmt, i, bound.real);
        break;
    case sql::Bound::Blob: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local array dies at the end of
        // this case.
        sqlite3_bind_blob(m_stmt, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    case sql::Bound::Text: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        break;
    }
    }
}

SqliteStatement::Step SqliteStatement::step()
{
    if (!m_stmt) {
        m_code = SQLITE_MISUSE;
        m_error = QStringLiteral("No statement");
        return Error;
    }
    // A step without a prior prepare is reported as SQLITE_MISUSE without calling SQLite.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Row;
    // The error of a failed step is read before the reset, which would
    // report it again but keeps nothing else.
    if (rc != SQLITE_DONE)
        setError(QStringLiteral("Statement failed"));
    // The reset lets the next step start over with the same bindings, since a reset does not clear
    // them.
    sqlite3_reset(m_stmt);
    return rc == SQLITE_DONE ? Done : Error;
}

void SqliteStatement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

bool SqliteStatement::isNull(int column) const
{
    // The readers expect a prepared statement positioned on a row; they do not check m_stmt.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

SqliteStatement::Type SqliteStatement::type(int column) const
{
    return Type(sqlite3_column_type(m_stmt, column));
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        // A null QString, as the driver gives for no value.
        return QVariant(QVariant::String);
    case SQLITE_BLOB: {
        // The blob pointer is taken before its size, so the size is that of the form the pointer
        // refers to.
        const void *bytes = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(bytes), sqlite3_column_bytes(m_stmt, column)));
    }
    default: {
        // Through SQLite's own UTF-16, as the driver reads it.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_stmt, column));
        // The UTF-16 byte count halved is the number of QChars; text16 is called first so the
        // count is of that form.
        return QVariant(QString(text, sqlite3_column_bytes16(m_stmt, column) / int(sizeof(QChar))));
    }
    }
}

SqliteStatement::Cell SqliteStatement::cell(int column) const
{
    Cell c;
    // The value is read once, and its type and contents come from the same object, so no cell is
    // converted twice.
    sqlite3_value *v = sqlite3_column_value(m_stmt, column);
    c.type = Type(sqlite3_value_type(v));
    switch (c.type) {
    case Integer:
        c.integer = sqlite3_value_int64(v);
        break;
    case Float:
        c.real = sqlite3_value_double(v);
        break;
    case Text: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
        if (text)
            c.text = std::string_view(text, size_t(sqlite3_value_bytes(v)));
        break;
    }
    case Blob:
    case Null:
        break;
    }
    return c;
}

void SqliteStatement::cells(int first, int count, Cell *out) const
{
    // out must hold count cells. For Null and Blob only type is written, and the other fields keep
    // what out held.
    for (int column = first; column < first + count; ++column, ++out) {
        sqlite3_value *v = sqlite3_column_value(m_stmt, column);
        const Type type = Type(sqlite3_value_type(v));
        out->type = type;
        if (type == Text) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            out->text = text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
        } else if (type == Float) {
            out->real = sqlite3_value_double(v);
        } else if (type == Integer) {
            out->integer = sqlite3_value_int64(v);
        }
    }
}

std::string_view SqliteStatement::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // SQLite converts numbers to their text; no value gives an empty view.
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

bool SqliteStatement::asciiNumber(std::string_view text, double *value, bool *ok)
{
    bool read = false;
    // A caller without ok gets a local flag, so the rest can always write *ok.
    if (!ok)
        ok = &read;
    // The fast path takes plain decimals; anything else goes through the full reading below.
    if (plainDecimal(text, value)) {
        *ok = true;
        return true;
    }
    // QString::toDouble is the C locale's reading that refuses group
    // separators; an ASCII text is the same characters in UTF-16.
    constexpr size_t Short = 64;
    if (text.size() > Short)
        return false;
    QChar wide[Short];
    for (size_t i = 0; i < text.size(); ++i) {
        const uchar c = uchar(text[i]);
        if (c >= 0x80)
            return false;
        // ASCII bytes are the same code units in UTF-16, so the stack buffer is a lossless copy
        // without an allocation.
        wide[i] = QLatin1Char(char(c));
    }
    // Built once, on the first call. Example: "1,000" is refused with ok false, while "1e3" reads
    // 1000.
    static const QLocale reading = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    *value = reading.toDouble(QStringView(wide, qsizetype(text.size())), ok);
    // True means the text was read, even when *ok says it was not a number.
    return true;
}

double SqliteStatement::number(int column, bool *ok) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        if (ok)
            *ok = true;
        // Integers beyond 2^53 round to the nearest double.
        return double(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        if (ok)
            *ok = true;
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT: {
        double v = 0;
        if (asciiNumber(utf8(column), &v, ok))
            return v;
        break;
    }
    default:
        break;
    }
    return value(column).toDouble(ok);
}

QStringView SqliteStatement::text16(int column) const
{
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_stmt, column));
    // SQL NULL gives a null pointer and hence an empty view.
    const int length = sqlite3_column_bytes16(m_stmt, column) / int(sizeof(QChar));
    return text ? QStringView(text, length) : QStringView();
}

int SqliteStatement::sortCount() const
{
    // A reset flag of 0 reads the counter without clearing it.
    return m_stmt ? sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_SORT, 0) : 0;
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString SqliteStatement::columnName(int column) const
{
    const char *name = m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
    // SQLite's name pointer lives only as long as the statement; the QString copies it.
    return name ? QString::fromUtf8(name) : QString();
}
