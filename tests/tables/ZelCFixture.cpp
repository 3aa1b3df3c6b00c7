/*
 * Builds analyser-archive SQLite databases for tests. It provides a schema with Devices,
 * Parameters, Data and Events plus the program's own DataConnected view, small writers for single
 * rows, a swap to a foreign view, and a large generated archive. createSchema must run first,
 * because the other writers fill its tables or replace its view. writeLarge and largeValueCount
 * encode the same rules for duplicates and late values, so the count stays exact only while both
 * change together.
 */
#include "tables/ZelCFixture.h"

#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "database/AnalyserView.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace ZelCFixture {

namespace {

// Runs a prepared query. On failure, *error gets the driver's message, when error is given.
bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

} // namespace

bool createSchema(QSqlDatabase db, QString *error)
{
    // No index is made on Data. The one instrument has id 1, which addParameter and writeLarge
    // insert against.
    const QStringList statements{
        QStringLiteral("CREATE TABLE Devices (id INTEGER PRIMARY KEY, name TEXT)"),
        QStringLiteral("CREATE TABLE Parameters (id INTEGER PRIMARY KEY, idDevices INTEGER, name TEXT, unit TEXT)"),
        QStringLiteral("CREATE TABLE Data (id INTEGER PRIMARY KEY AUTOINCREMENT, idParameters INTEGER, "
                       "dateTime INTEGER, value REAL, flag INTEGER, observationId INTEGER)"),
        QStringLiteral("CREATE TABLE Events (id INTEGER PRIMARY KEY AUTOINCREMENT, dateTime INTEGER, name TEXT)"),
        QStringLiteral("INSERT INTO Devices (id, name) VALUES (1, 'Analyser')"),
        analyserview::statement(),
    };
    QSqlQuery q(db);
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(" in ") + s;
            return false;
        }
    }
    return true;
}

bool addParameter(QSqlDatabase db, int id, const QString &name, const QString &unit, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (?, 1, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(name);
    q.addBindValue(unit);
    return exec(q, error);
}

bool addValue(QSqlDatabase db, int parameterId, qint64 dateTime, double value, int flag, QString *error)
{
    QSqlQuery q(db);
    // Every value is stored under observation 1.
    q.prepare(QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag, observationId) "
                             "VALUES (?, ?, ?, ?, 1)"));
    q.addBindValue(parameterId);
    q.addBindValue(dateTime);
    q.addBindValue(value);
    q.addBindValue(flag);
    return exec(q, error);
}

bool addEvent(QSqlDatabase db, qint64 dateTime, const QString &text, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Events (dateTime, name) VALUES (?, ?)"));
    q.addBindValue(dateTime);
    q.addBindValue(text);
    return exec(q, error);
}

bool useViewOfAnotherProgram(QSqlDatabase db, QString *error, const QString &unit, const QString &name)
{
    // DROP VIEW fails when no such view exists, so createSchema must have run before this.
    const QStringList statements{
        QStringLiteral("DROP VIEW DataConnected"),
        QStringLiteral("CREATE VIEW DataConnected AS SELECT strftime('%Y-%m-%d %H:%M:%f', Data.dateTime / 1000.0, "
                       "'unixepoch') AS dateTime, Devices.name AS deviceName, %1 AS name, Data.value "
                       "AS value, %2 AS unit, Data.flag AS flag FROM Data JOIN Parameters ON "
                       "Parameters.id = Data.idParameters JOIN Devices ON Devices.id = Parameters.idDevices")
            .arg(name, unit),
    };
    QSqlQuery q(db);
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(" in ") + s;
            return false;
        }
    }
    // Succeeds only when the program no longer recognises the view as its own.
    if (!analyserview::isOwnView(db))
        return true;
    if (error)
        *error = QStringLiteral("the view made is the program's own");
    return false;
}

bool writeLarge(QSqlDatabase db, int times, QString *error)
{
    if (!createSchema(db, error))
        return false;
    // Ids 1 and 2 share name U12 and unit V.
    const char *const names[LargeParameters][2] = {{"U12", "V"}, {"U12", "V"}, {"U23", "V"}, {"I1", "A"},
                                                   {"f", "Hz"},  {"THD", ""},  {"P", "kW"},  {"Q", "kvar"}};
    // Parameters go in before the transaction, each as its own statement.
    for (int p = 0; p < LargeParameters; ++p)
        if (!addParameter(db, p + 1, QString::fromLatin1(names[p][0]), QString::fromLatin1(names[p][1]), error))
            return false;
    TransactionGuard transaction(db);
    SqliteStatement insert;
    if (!transaction.isActive()
        || !insert.prepare(db, QStringLiteral("INSERT INTO Data (idParameters, dateTime, value, flag, observationId) "
                                              "VALUES (?, ?, ?, ?, 1)"))) {
        if (error)
            *error = insert.errorText();
        return false;
    }
    // Eleven flags, chosen by (k + parameter) % 11. For parameter 3, k 0 gets flag 1 and k 2 gets
    // flag 128.
    const int flags[] = {0, 0, 0, 1, 0, 128, 0, 256, 0, 0, 0};
    const auto add = [&](int parameter, int k, double value) {
        insert.bind(1, qint64(parameter));
        // Every time falls 250 ms after a whole second: k 2 is LargeT0 + 2250.
        insert.bind(2, LargeT0 + qint64(k) * 1000 + 250);
        // Parameter 5 has no value at k 7, 60, 113 and so on, yet its row is still written.
        if (k % 53 == 7 && parameter == 5)
            insert.bindNull(3);
        else
            insert.bind(3, value);
        insert.bind(4, qint64(flags[(k + parameter) % 11]));
        return insert.step() == SqliteStatement::Done;
    };
    for (int p = 1; p <= LargeParameters; ++p) {
        for (int k = 0; k < times; ++k) {
            // The two U12 agree most of the time (one flat row then).
            const double value = p <= 2 ? 230.0 + (k % 40) * 0.25 + (p == 2 && k % 5 == 0 ? 1 : 0)
                                        : 10.0 * p + (k % 100) * 0.125;
            // At k 3, 100, 197 and so on, each parameter's row is written twice.
            if (!add(p, k, value) || (k % 97 == 3 && !add(p, k, value))) {
                if (error)
                    *error = insert.errorText();
                return false;
            }
        }
    }
    // Values of earlier times written last: they follow the others of their
    // time in the view's order.
    for (int k = 0; k < times; k += 13) {
        // Parameter 3 gets an extra value at k 0, 13, 26 and so on, equal to -1.5 - k.
        if (!add(3, k, -1.5 - k)) {
            if (error)
                *error = insert.errorText();
            return false;
        }
    }
    // Finalized before the commit, so the statement is no longer open when the transaction ends.
    insert.finalize();
    if (!transaction.commit()) {
        if (error)
            *error = transaction.errorText();
        return false;
    }
    return true;
}

qint64 largeValueCount(int times)
{
    // Mirrors writeLarge: one row per parameter and time, eight more at each k % 97 == 3, and one
    // more at each k % 13 == 0. For 100 times that is 800 + 8 + 8 = 816. Rows without a value
    // count too.
    qint64 values = qint64(LargeParameters) * times;
    for (int k = 0; k < times; ++k)
        values += (k % 97 == 3 ? LargeParameters : 0) + (k % 13 == 0 ? 1 : 0);
    return values;
}

} // namespace ZelCFixture
