/*
 * Builds SQLite statement text from names and counts that come from data, and reads column limits
 * and table existence straight from the connection's raw handle. It also maps a declared column
 * type to one of SQLite's five affinity words. TransactionGuard begins a transaction when it is
 * built and keeps in m_active whether it is still open. commit and rollback clear that flag, and
 * the destructor rolls back whatever was left open. Failures to begin or to commit copy the
 * database's last error into the guard's two texts.
 */
#include "common/SqlUtil.h"

#include "common/Connections.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QSqlQuery>

namespace sql {

// Wraps the name in double quotes and doubles each inner quote, so a"b becomes "a""b". The reserve
// covers the two outer quotes; each doubled quote grows the string past it.
QString quoteIdentifier(const QString &name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : name) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString quoteIdentifiers(const QStringList &names, const QString &separator)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(separator);
}

int columnLimit(const QSqlDatabase &db)
{
    constexpr int SqliteDefault = 2000;
    sqlite3 *const handle = Connections::handle(db);
    // A limit of -1 only reads the current value and changes nothing; a missing handle or a
    // non-positive answer falls back to 2,000.
    const int limit = handle ? sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, -1) : -1;
    return limit > 0 ? limit : SqliteDefault;
}

QString placeholders(int count)
{
    QStringList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString userTablesStatement(const QString &schema)
{
    // For schema aux the table read is "aux".sqlite_master. The schema name is quoted like any
    // other identifier.
    const QString master = schema.isEmpty() ? QStringLiteral("sqlite_master")
                                            : quoteIdentifier(schema) + QStringLiteral(".sqlite_master");
    return QStringLiteral("SELECT name FROM ") + master
           + QStringLiteral(" WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'");
}

bool hasTable(const QSqlDatabase &db, const QString &table)
{
    sqlite3 *raw = Connections::handle(db);
    // With no column name, SQLite only checks that the table exists in "main". Any other answer
    // than SQLITE_OK, or no handle, counts as absent.
    return raw
           && sqlite3_table_column_metadata(raw, "main", table.toUtf8().constData(), nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr)
                  == SQLITE_OK;
}

QString errorText(const QSqlQuery &query)
{
    return query.lastError().text();
}

QString affinityName(const QString &declaredType)
{
    // The rules in SQLite's order: the first that matches decides.
    const QString type = declaredType.toUpper();
    // The order decides overlapping words: "FLOATING POINT" contains "INT" and so is INTEGER, not
    // REAL. "VARCHAR(10)" is TEXT, and a blank type is BLOB.
    if (type.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return QStringLiteral("BLOB");
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

} // namespace sql

TransactionGuard::TransactionGuard(QSqlDatabase db)
    : m_db(db)
{
    // No transaction is begun on a closed connection; either failure leaves m_active false and
    // keeps the error.
    m_active = m_db.isOpen() && m_db.transaction();
    if (!m_active)
        setError();
}

void TransactionGuard::setError()
{
    const QSqlError error = m_db.lastError();
    m_error = error.text();
    // When the driver gives no database text, the general text stands in, so databaseText is not
    // empty after a failure.
    m_databaseText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

TransactionGuard::~TransactionGuard()
{
    // Does nothing after a successful commit or an earlier rollback.
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    if (m_db.commit()) {
        m_active = false;
        return true;
    }
    setError();
    // SQLite may leave the transaction open after a failed COMMIT (a deferred
    // constraint, a busy database); the destructor rolls it back.
    return false;
}

void TransactionGuard::rollback()
{
    if (m_active) {
        // The rollback's own result is not checked; the guard counts as inactive afterwards either
        // way.
        m_db.rollback();
        m_active = false;
    }
}
