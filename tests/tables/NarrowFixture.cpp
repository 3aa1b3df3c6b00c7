/*
 * Builds narrow-table SQLite databases for tests through the application's own schema code, then
 * fills Devices, Parameters and Data. Each writer first calls createSchema, opens a
 * TransactionGuard and commits it once every row is in. Errors come back as text through the
 * optional error pointer. run and writeValues hold the statement and error handling the writers
 * share. writeSmall binds each row itself, while writeLarge and writeInstruments give their value
 * and flag as SQL expressions and let writeValues generate the rows.
 */
#include "tables/NarrowFixture.h"

#include "common/SqlUtil.h"
#include "database/DatabaseStructure.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace NarrowFixture {

namespace {

// Runs text as one statement. On failure, *error gets the driver's message with the statement
// appended, when error is given.
bool run(QSqlQuery &q, const QString &text, QString *error)
{
    if (q.exec(text))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(" in ") + text;
    return false;
}

// Writes rows values into Data, one a parameter in turn (ids from 1), a
// second apart after each round, value and flag from valueAndFlag over the
// row number i, and commits tx. One recursive statement writes the rows
// inside SQLite: far faster than binding millions of rows one by one.
bool writeValues(QSqlQuery &q, TransactionGuard &tx, qint64 rows, qint64 parameters, const QString &valueAndFlag,
                 QString *error)
{
    // The CTE yields i from 0 to rows - 1. Its first row, 0, comes unconditionally, so a rows of 0
    // or less still writes one row. With parameters 8, i = 9 gives idParameters 2 and dateTime T0
    // + 1000.
    q.prepare(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                             "INSERT INTO Data (idParameters, value, flag, dateTime) SELECT i % ? + 1, ")
              + valueAndFlag + QStringLiteral(", ? + (i / ?) * 1000 FROM n"));
    // Bound in the order of the placeholders: the row bound, the modulus, the start time and the
    // divisor.
    q.addBindValue(rows);
    q.addBindValue(parameters);
    q.addBindValue(T0);
    q.addBindValue(parameters);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    return true;
}

} // namespace

bool createSchema(QSqlDatabase db, QString *error)
{
    // The application database's own schema code, indexes included.
    DatabaseStructure structure;
    if (structure.initStructure(db))
        return true;
    if (error)
        *error = QStringLiteral("cannot create the schema: ") + db.lastError().text();
    return false;
}

bool writeSmall(QSqlDatabase db, QString *error)
{
    if (!createSchema(db, error))
        return false;
    TransactionGuard tx(db);
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Meter A', 2), (2, 'Meter B', 3)"),
             error))
        return false;
    q.prepare(QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (?, ?, ?, ?)"));
    // Ids 1 to 4 in the order the header lists them. The apostrophe in the fourth name and its
    // empty unit are bound as parameters, not spliced into SQL.
    const struct
    {
        int id;
        int device;
        const char *name;
        const char *unit;
    } params[] = {{1, 1, "U1", "V"}, {2, 1, "I1", "A"}, {3, 2, "U1", "V"}, {4, 2, "it's", ""}};
    for (const auto &p : params) {
        q.addBindValue(p.id);
        q.addBindValue(p.device);
        q.addBindValue(QString::fromUtf8(p.name));
        q.addBindValue(QString::fromUtf8(p.unit));
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    // A positional insert: the four bound values fill Data's columns between the NULL id and the
    // NULL last column, in the table's column order.
    q.prepare(QStringLiteral("INSERT INTO Data VALUES (NULL, ?, ?, ?, ?, NULL)"));
    auto add = [&](int param, double value, int flag, qint64 time) {
        q.addBindValue(param);
        q.addBindValue(value);
        q.addBindValue(flag);
        q.addBindValue(time);
        if (q.exec())
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    };
    // Time-major order: every parameter at step k comes before any at k + 1. For example, id 3 at
    // k 2 gives value 32, flag 2 and time T0 + 2*Step.
    for (int k = 0; k < 5; ++k)
        for (int id = 1; id <= 4; ++id)
            if (!add(id, 10 * id + k, k % 3, T0 + k * Step))
                return false;
    // Two values of parameter 1 share one time, 999 ms past the sixth step. That makes 20 + 2 = 22
    // rows over 6 distinct times.
    if (!add(1, 1, 0, T0 + 5 * Step + 999) || !add(1, 2, 0, T0 + 5 * Step + 999))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    return true;
}

bool writeLarge(QSqlDatabase db, qint64 rows, int parameters, QString *error)
{
    if (!createSchema(db, error))
        return false;
    QSqlQuery q(db);
    // Run before the guard opens its transaction, with its result ignored, so a refusal does not
    // stop the fixture.
    run(q, QStringLiteral("PRAGMA synchronous = OFF"), nullptr);
    TransactionGuard tx(db);
    if (!run(q, QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Bench', 2)"), error))
        return false;
    for (int p = 1; p <= parameters; ++p) {
        if (!run(q, QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (%1, 1, 'P%1', 'V')")
                        .arg(p),
                 error))
            return false;
    }
    // Value (i % 1000) * 0.5, and flag 2 on every 97th row starting at row 0.
    return writeValues(q, tx, rows, parameters,
                       QStringLiteral("(i % 1000) * 0.5, CASE WHEN i % 97 = 0 THEN 2 ELSE 0 END"), error);
}

bool writeInstruments(QSqlDatabase db, int instruments, int parameters, qint64 times, QString *error)
{
    if (!createSchema(db, error))
        return false;
    QSqlQuery q(db);
    run(q, QStringLiteral("PRAGMA synchronous = OFF"), nullptr);
    TransactionGuard tx(db);
    for (int d = 1; d <= instruments; ++d) {
        if (!run(q, QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (%1, 'Meter %1', 2)").arg(d), error))
            return false;
        for (int p = 1; p <= parameters; ++p) {
            // Ids run on across instruments. With 8 parameters, instrument 2's third parameter is
            // id 11, named P3.
            const int id = (d - 1) * parameters + p;
            if (!run(q, QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (%1, %2, 'P%3', 'V')")
                            .arg(id)
                            .arg(d)
                            .arg(p),
                     error))
                return false;
        }
    }
    // The product is taken in qint64, so that all and all * times stay clear of int overflow.
    const qint64 all = qint64(instruments) * parameters;
    return writeValues(q, tx, all * times, all,
                       QStringLiteral("(i % 100003) / 100.0 - 300, CASE i % 89 WHEN 0 THEN 2 WHEN 1 THEN 1 ELSE 0 END"),
                       error);
}

} // namespace NarrowFixture
