// Instrument records of ArchiveManager: adding, editing, listing and removing
// instruments, their stored password and the Brena meter's channel map.
#include "database/ArchiveManager.h"

#include "common/QueryInterrupt.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/RecorderColumns.h"
#include "readers/BrenaConfigParser.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The constant appended to every non-empty password before encoding. Its length decides how many
// characters decode cuts from the end.
const QString kPasswordSalt = QStringLiteral("PePpErToKeYsAlTx_31*!");

} // namespace

namespace storedPassword {

// The stored form of a password is the password with kPasswordSalt appended, taken as UTF-8 bytes
// and written as Base64 text. For example, "ab" becomes the Base64 of "ab" followed by the
// constant's bytes.
QString encode(const QString &password)
{
    // Empty in, empty out, with no constant appended, so decode gives back an empty string. The
    // result is empty but not null, because Qt can bind a null QString as SQL NULL.
    if (password.isEmpty())
        return QString(QLatin1String(""));
    return QString::fromLatin1((password + kPasswordSalt).toUtf8().toBase64());
}

// Reverses encode: Base64 to bytes, then UTF-8 text, then the last kPasswordSalt.size() characters
// are dropped without being compared to the constant. For example, "ab" followed by the constant
// gives "ab".
QString decode(const QString &stored)
{
    const QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    // qstrnlen stops at the first zero byte and never reads past bytes.size(), so decoded bytes
    // with an embedded zero are cut there.
    const QString text = QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
    // Text shorter than the constant, such as that of an empty or NULL column, is returned whole,
    // so an empty stored password decodes to empty.
    if (text.size() < kPasswordSalt.size())
        return text;
    return text.left(text.size() - kPasswordSalt.size());
}

} // namespace storedPassword

// Reads every instrument and compares name with each one except ownId's through
// recorderColumns::nameClash. It keeps the strongest clash (Same over LetterCase over Mark) and,
// at equal rank, the first one by id, and shows only that clash's notice.
bool ArchiveManager::nameIsFree(QSqlDatabase db, const QString &name, int ownId, const QString &failed)
{
    // Without a successful look-up nothing is stored.
    QSqlQuery query(db);
    // A failed read counts as not free: failed goes to the dialog and the SQL error to the
    // console, both with icon 2.
    if (!query.exec(QStringLiteral("SELECT id, name FROM Devices ORDER BY id"))) {
        emit dialogMessage(failed, QString(), 2);
        emit consoleMessage(sql::errorText(query), 2);
        return false;
    }
    // An equal name is named as such before a near one.
    using recorderColumns::NameClash;
    NameClash clash = NameClash::None;
    QString other;
    // The loop ends as soon as Same is found, since nothing outranks it.
    while (query.next() && clash != NameClash::Same) {
        // Skipping ownId lets an edit keep the instrument's own name, or change only its letter
        // case, without a clash.
        if (query.value(0).toInt() == ownId)
            continue;
        const QString candidate = query.value(1).toString();
        const NameClash c = recorderColumns::nameClash(name, candidate);
        // For example, with a LetterCase clash found first and a Mark clash later, LetterCase is
        // kept; a later Same replaces either one and ends the loop.
        if (c != NameClash::None && (clash == NameClash::None || c == NameClash::Same
                                     || (c == NameClash::LetterCase && clash == NameClash::Mark))) {
            clash = c;
            other = candidate;
        }
    }
    switch (clash) {
    case NameClash::None:
        return true;
    case NameClash::Same:
        emit dialogMessage(tr("Device with this name already exists."), QString(), 1);
        break;
    case NameClash::LetterCase:
        emit dialogMessage(tr("Device \"%1\" already exists. Names that differ only in letter case would share "
                              "its data columns.")
                               .arg(other),
                           QString(), 1);
        break;
    case NameClash::Mark:
        emit dialogMessage(tr("The name \"%1\" cannot be used beside device \"%2\": when a name ends in \" (\" "
                              "and another device's name, their data columns cannot be told apart.")
                               .arg(name, other),
                           QString(), 1);
        break;
    }
    return false;
}

// Checks the name, then inserts the instrument and, for type Brena, its parsed configuration and
// the serialized parameter map, all inside one transaction, so a failure at any step leaves no row
// behind.
bool ArchiveManager::addDevice(const QString &name, avaibleDevices_t type, const QString &filesPath,
                               bool onlineCfgEnable, const QString &addresIP, int protocolType, const QString &user,
                               const QString &pass, const QStringList &configFiles)
{
    TRACE_FUNC();
    const CallConnection connection(this, Channel::Dialog);
    QSqlDatabase db = connection.database();
    if (!db.isValid())
        return false;
    const QString failed = tr("Failed to add device.");

    // The name check runs before the transaction opens and shows its own notice with failed.
    if (!nameIsFree(db, name, -1, failed))
        return false;

    QSqlQuery query(db);
    // Add's failures use icon 3. An empty error means the step's cause was already reported
    // elsewhere, so the console gets nothing more.
    auto fail = [&](const QString &error) {
        emit dialogMessage(failed, QString(), 3);
        if (!error.isEmpty())
            emit consoleMessage(error, 3);
        return false;
    };

    TransactionGuard transaction(db);
    if (!transaction.isActive())
        return fail(transaction.errorText());

    // Online instruments store address, protocol, user and the encoded password; offline ones
    // leave them out.
    if (onlineCfgEnable) {
        query.prepare(QStringLiteral("INSERT INTO Devices (name, type, filesPath, onlineCfgEnable, addresIP, "
                                     "protocolType, user, pass) VALUES (?, ?, ?, 1, ?, ?, ?, ?)"));
        query.addBindValue(name);
        query.addBindValue(int(type));
        query.addBindValue(filesPath);
        query.addBindValue(addresIP);
        query.addBindValue(protocolType);
        query.addBindValue(user);
        query.addBindValue(storedPassword::encode(pass));
    } else {
        // Offline: address, protocol, user and password stay NULL.
        query.prepare(QStringLiteral("INSERT INTO Devices (name, type, filesPath, onlineCfgEnable) "
                                     "VALUES (?, ?, ?, 0)"));
        query.addBindValue(name);
        query.addBindValue(int(type));
        query.addBindValue(filesPath);
    }
    if (!query.exec())
        return fail(sql::errorText(query));

    if (type == Brena) {
        bool ok = false;
        // The new row's id ties the parsed configuration and otherCfg to this instrument.
        const int id = query.lastInsertId().toInt(&ok);
        if (!ok)
            return false; // the guard rolls back
        // Releases the insert statement before the parser works on the same connection.
        query.finish();

        BrenaConfigParser parser;
        // While the parser works, its dialog and console messages reach this object's signals
        // through the forward slots.
        connect(&parser, &BrenaConfigParser::dialogMessage, this, &ArchiveManager::forwardDialogMessage);
        connect(&parser, &BrenaConfigParser::consoleMessage, this, &ArchiveManager::forwardConsoleMessage);
        // parseConfiguration works on db with the new id inside the open transaction. If either
        // step fails, the console gets no extra text, as the parser's own messages arrive through
        // the forwarded signals.
        if (!parser.openFile(configFiles) || !parser.parseConfiguration(db, id))
            return fail(QString());

        query.prepare(QStringLiteral("UPDATE Devices SET otherCfg = :config WHERE id = :id"));
        // otherCfg holds the parser's serialized parameter map, which getOtherCfg reads back
        // later.
        query.bindValue(QStringLiteral(":config"), parser.serializeParametersMap());
        query.bindValue(QStringLiteral(":id"), id);
        if (!query.exec())
            return fail(sql::errorText(query));
    }
    // Finishing the statement leaves none active when the transaction commits.
    query.finish();
    if (!transaction.commit())
        return fail(transaction.errorText());
    return true;
}

// Checks the new name against the other instruments. Then, in one transaction, it renames the
// instrument's wide table columns if the name changed and rewrites every field of its row.
bool ArchiveManager::editDevice(int id, const QString &name, avaibleDevices_t type, const QString &filesPath,
                                bool onlineCfgEnable, const QString &addresIP, int protocolType,
                                const QString &user, const QString &pass)
{
    TRACE_FUNC();
    const CallConnection connection(this, Channel::Dialog);
    QSqlDatabase db = connection.database();
    if (!db.isValid())
        return false;
    const QString failed = tr("Failed to edit device.");
    // Edit's failures use icon 2 and always write the error to the console.
    auto fail = [&](const QString &error) {
        emit dialogMessage(failed, QString(), 2);
        emit consoleMessage(error, 2);
        return false;
    };
    if (!nameIsFree(db, name, id, failed))
        return false;

    // The instrument's columns in the wide tables carry its name: they are
    // renamed with it, or nothing is.
    TransactionGuard transaction(db);
    if (!transaction.isActive())
        return fail(transaction.errorText());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM Devices WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return fail(sql::errorText(query));
    // Without a row for id, the new name stands in as the old one, so no column is renamed.
    const QString oldName = query.next() ? query.value(0).toString() : name;
    query.finish();
    if (oldName != name) {
        recorderColumns::Owners owners;
        // Column ownership is loaded once and used for every wide table.
        if (!owners.load(db))
            return fail(owners.errorText());
        for (const QString &table : recorderColumns::wideTables()) {
            QStringList columns;
            QString error;
            if (!recorderColumns::tableColumns(db, table, &columns, &error))
                return fail(error);
            const QStringList own = owners.columnsOf(columns, id, true);
            QString clash;
            // A failed rename returns inside the transaction, so renames already made in an
            // earlier table go with it. A clash with a column that holds other data is reported on
            // its own, naming the table; any other failure gives only the error.
            if (!recorderColumns::renameColumns(db, table, own, oldName, name, &clash, &error)) {
                if (clash.isEmpty())
                    return fail(error);
                emit dialogMessage(tr("Device \"%1\" cannot be renamed to \"%2\": one of its data columns would "
                                      "take the name of the column \"%3\" in %4, which holds other data.")
                                       .arg(oldName, name, clash, table),
                                   QString(), 2);
                return false;
            }
        }
    }

    // Every field is written as given, even the address, protocol and user of an instrument edited
    // to offline, unlike addDevice. The password is encoded again on each edit.
    query.prepare(QStringLiteral("UPDATE Devices SET name = ?, type = ?, filesPath = ?, onlineCfgEnable = ?, "
                                 "addresIP = ?, protocolType = ?, user = ?, pass = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(int(type));
    query.addBindValue(filesPath);
    query.addBindValue(onlineCfgEnable ? 1 : 0);
    query.addBindValue(addresIP);
    query.addBindValue(protocolType);
    query.addBindValue(user);
    query.addBindValue(storedPassword::encode(pass));
    query.addBindValue(id);
    if (!query.exec())
        return fail(sql::errorText(query));
    query.finish();
    if (!transaction.commit())
        return fail(transaction.errorText());
    return true;
}

// Reads every instrument in id order, decodes its password and attaches its parameters in id
// order. Failures are reported on the console only.
QMap<int, DeviceCfg> ArchiveManager::getDevices()
{
    TRACE_FUNC();
    QMap<int, DeviceCfg> devices;
    const CallConnection connection(this, Channel::Console);
    QSqlDatabase db = connection.database();
    if (!db.isValid())
        return devices;

    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT id, name, type, filesPath, onlineCfgEnable, addresIP, protocolType, "
                                   "user, pass FROM Devices ORDER BY id"))) {
        emit consoleMessage(sql::errorText(query), 2);
        return devices;
    }
    // One prepared statement serves every instrument: its single placeholder is bound again on
    // each pass, and finish releases it before the next.
    QSqlQuery parameters(db);
    parameters.prepare(QStringLiteral("SELECT id, name, unit FROM Parameters WHERE idDevices = ? ORDER BY id"));
    while (query.next()) {
        DeviceCfg device;
        device.id = query.value(0).toInt();
        device.name = query.value(1).toString();
        // Any stored number, also one that names no instrument: the
        // enumeration holds every int.
        device.type = avaibleDevices_t(query.value(2).toInt());
        device.filesPath = query.value(3).toString();
        device.onlineCfgEnable = query.value(4).toBool();
        device.addresIP = query.value(5).toString();
        device.protocolType = query.value(6).toInt();
        device.user = query.value(7).toString();
        device.pass = storedPassword::decode(query.value(8).toString());

        parameters.addBindValue(device.id);
        if (!parameters.exec()) {
            emit consoleMessage(sql::errorText(parameters), 2);
            // A failing parameter read ends the listing: the instruments read before it are
            // returned, the current one is not.
            return devices;
        }
        while (parameters.next()) {
            DeviceParameter parameter;
            parameter.id = parameters.value(0).toInt();
            parameter.idDevice = device.id;
            parameter.name = parameters.value(1).toString();
            parameter.unit = parameters.value(2).toString();
            device.parameters.append(parameter);
        }
        parameters.finish();
        devices.insert(device.id, device);
    }
    return devices;
}

bool ArchiveManager::getOtherCfg(int id, QByteArray &buffer, QString *error)
{
    TRACE_FUNC() << id;
    // Uses the thread's Data_con handle directly on the dialog channel, not a CallConnection.
    QSqlDatabase db = dataConnection(Channel::Dialog);
    if (!db.isValid())
        return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT otherCfg FROM Devices WHERE id = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        if (error)
            *error = sql::errorText(query);
        else
            emit consoleMessage(sql::errorText(query), 2);
        return false;
    }
    if (!query.next())
        return false;
    // A NULL otherCfg gives an empty buffer and still returns true.
    buffer = query.value(0).toByteArray();
    return true;
}

namespace {

// The instrument's own columns in each wide table that has any. A table
// whose columns cannot be read is left out, with the reason in errors.
bool ownWideColumns(QSqlDatabase db, int id, QList<QPair<QString, QStringList>> *own, QStringList *errors)
{
    // Most databases have no wide table: then nothing is read at all.
    QStringList tables;
    for (const QString &table : recorderColumns::wideTables())
        if (sql::hasTable(db, table))
            tables << table;
    if (tables.isEmpty())
        return true;
    recorderColumns::Owners owners;
    // False only when column ownership cannot be loaded. The callers ignore the result and go by
    // errors, where that reason is also put.
    if (!owners.load(db)) {
        *errors << owners.errorText();
        return false;
    }
    for (const QString &table : qAsConst(tables)) {
        QStringList columns;
        QString error;
        if (!recorderColumns::tableColumns(db, table, &columns, &error)) {
            *errors << error;
            continue;
        }
        // Only tables in which the instrument owns at least one column are returned, each paired
        // with those columns.
        const QStringList mine = owners.columnsOf(columns, id, false);
        if (!mine.isEmpty())
            *own << qMakePair(table, mine);
    }
    return true;
}

} // namespace

// Combines devicePeriod's time span with countDeviceRecords' count, both on this call's
// connection.
ArchiveInfo ArchiveManager::getDeviceInfo(int id)
{
    TRACE_FUNC() << id;
    ArchiveInfo info;
    const CallConnection connection(this, Channel::Console);
    QSqlDatabase db = connection.database();
    if (!db.isValid())
        return info;
    const ArchivePeriod period = devicePeriod(db, id);
    info.firstRecordDate = period.firstRecordDate;
    info.lastRecordDate = period.lastRecordDate;
    QString error;
    // The count goes through the registry name of this call's connection, which is the call's own
    // connection while a read is open on Data_con. No stop is passed, so the count cannot be
    // interrupted.
    const qint64 count = countDeviceRecords(connection.name(), id, &error);
    // On failure the times are still returned and the count stays 0.
    if (count < 0)
        emit consoleMessage(error, 2);
    else
        info.allRecordsCnt = static_cast<quint32>(count); // low 32 bits, as the record holds
    return info;
}

qint64 ArchiveManager::countDeviceRecords(const QString &connection, int id, QString *error, QueryInterrupt *stop)
{
    // Counts the instrument's Data rows through its Parameters, then adds what rowSpan counts for
    // each wide table holding its columns. For example, 120 Data rows and 30 counted in one wide
    // table give 150.
    return runCount(connection, error, stop, [id](QSqlDatabase &db, QueryInterrupt *stop, QString *reason) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM Data WHERE idParameters IN "
                                     "(SELECT id FROM Parameters WHERE idDevices = ?)"));
        query.addBindValue(id);
        if (!query.exec() || !query.next()) {
            *reason = sql::errorText(query);
            return qint64(-1);
        }
        qint64 count = query.value(0).toLongLong();
        query.finish();
        // Wide tables whose columns cannot be read are left out here; the
        // period look-up reports them.
        QList<QPair<QString, QStringList>> own;
        QStringList errors;
        ownWideColumns(db, id, &own, &errors);
        for (const auto &table : qAsConst(own)) {
            // stop is checked between wide tables. An interrupted count returns -1 with reason
            // untouched, which runCount treats as no failure.
            if (stop && stop->isInterrupted())
                return qint64(-1);
            recorderColumns::Span span;
            if (!recorderColumns::rowSpan(db, table.first, table.second, &span, reason))
                return qint64(-1);
            count += qint64(span.count);
        }
        return count;
    });
}

ArchivePeriod ArchiveManager::getDevicePeriod(int id)
{
    TRACE_FUNC() << id;
    const CallConnection connection(this, Channel::Console);
    QSqlDatabase db = connection.database();
    return db.isValid() ? devicePeriod(db, id) : ArchivePeriod();
}

// Merges the earliest and latest times of the instrument's Data rows with those of the wide table
// rows in which its columns hold a value; hasRecords tells whether any time was found.
ArchivePeriod ArchiveManager::devicePeriod(QSqlDatabase db, int id)
{
    ArchivePeriod period;
    // Per parameter, the first and the last time from the (idParameters,
    // dateTime) index: a few page reads each, however many rows there are.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // MIN and MAX skip parameters without rows, whose subqueries are NULL. With no rows for any
    // parameter, or no parameter at all, both results are NULL.
    query.prepare(QStringLiteral(
        "SELECT MIN(first), MAX(last) FROM (SELECT "
        "(SELECT MIN(dateTime) FROM Data WHERE idParameters = p.id) AS first, "
        "(SELECT MAX(dateTime) FROM Data WHERE idParameters = p.id) AS last "
        "FROM Parameters AS p WHERE p.idDevices = ?)"));
    query.addBindValue(id);
    // A failed Data query returns the empty period at once, without looking at the wide tables.
    if (!query.exec()) {
        emit consoleMessage(sql::errorText(query), 2);
        return period;
    }
    bool found = false;
    // Both bounds must be non-NULL for the Data span to count as found.
    if (query.next() && !query.value(0).isNull() && !query.value(1).isNull()) {
        found = true;
        period.firstRecordDate = query.value(0).toLongLong();
        period.lastRecordDate = query.value(1).toLongLong();
    }
    query.finish();

    // A recorder's rows are those of the wide tables in which one of its own
    // columns holds a value.
    QList<QPair<QString, QStringList>> own;
    QStringList errors;
    ownWideColumns(db, id, &own, &errors);
    // Each table whose columns could not be read, and a failed ownership load, is reported here
    // once.
    for (const QString &error : qAsConst(errors))
        emit consoleMessage(error, 2);
    for (const auto &table : qAsConst(own)) {
        recorderColumns::Span span;
        bool exists = false;
        QString error;
        // rowBounds gives the span of one table. A table it fails on is reported and skipped, and
        // the others still merge.
        if (!recorderColumns::rowBounds(db, table.first, table.second, &span, &exists, &error)) {
            emit consoleMessage(error, 2);
            continue;
        }
        if (!span.found)
            continue;
        // For example, if Data spans 1000 to 5000 and a wide table 800 to 4000, the period becomes
        // 800 to 5000. With no Data span, the first table's span is taken as it is.
        period.firstRecordDate = found ? qMin(period.firstRecordDate, span.first) : span.first;
        period.lastRecordDate = found ? qMax(period.lastRecordDate, span.last) : span.last;
        found = true;
    }
    period.hasRecords = found;
    return period;
}

// Turns on foreign keys, then in one transaction checks that the instrument exists, drops its
// columns from the wide tables, and deletes its parameters and its row.
bool ArchiveManager::removeDevice(int id)
{
    TRACE_FUNC() << id;
    const CallConnection connection(this, Channel::Dialog);
    QSqlDatabase db = connection.database();
    if (!db.isValid())
        return false;
    const QString failed = tr("Failed to remove device.");
    auto fail = [&](const char *debugText, const QString &error) {
        TRACE() << debugText << error;
        emit dialogMessage(failed, QString(), 2);
        emit consoleMessage(error, 2);
        return false;
    };
    QSqlQuery query(db);

    // The cascades to Data, Events and eventData need enforcement on, and
    // SQLite ignores this pragma inside a transaction: set and check it first.
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON;")) || !query.exec(QStringLiteral("PRAGMA foreign_keys;"))
        || !query.next() || query.value(0).toInt() != 1)
        return fail("Foreign keys:", sql::errorText(query));
    query.finish();

    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        emit dialogMessage(tr("Failed to start transaction."), QString(), 2);
        emit consoleMessage(transaction.errorText(), 2);
        return false;
    }

    query.prepare(QStringLiteral("SELECT name FROM Devices WHERE id = :deviceId;"));
    query.bindValue(QStringLiteral(":deviceId"), id);
    // A missing instrument fails here, before anything is changed.
    if (!query.exec() || !query.next())
        return fail("Błąd pobierania nazwy urządzenia:", sql::errorText(query));
    query.finish();

    // Its columns go from both wide tables, and with them the rows in which
    // no value is left, so the tables count as if it had never been there.
    recorderColumns::Owners owners;
    if (!owners.load(db))
        return fail("Błąd pobierania informacji o kolumnach:", owners.errorText());
    for (const QString &table : recorderColumns::wideTables()) {
        QStringList columns;
        QString error;
        if (!recorderColumns::tableColumns(db, table, &columns, &error))
            return fail("Błąd pobierania informacji o kolumnach:", error);
        // A column another instrument shares stays with it.
        const QStringList own = owners.columnsOf(columns, id, true);
        // Tables in which the instrument owns no column are left untouched.
        if (!own.isEmpty() && !recorderColumns::dropColumns(db, table, own, &error))
            return fail("Błąd usuwania kolumn:", error);
    }

    query.prepare(QStringLiteral("DELETE FROM Parameters WHERE idDevices = :deviceId;"));
    query.bindValue(QStringLiteral(":deviceId"), id);
    if (!query.exec())
        return fail("Błąd usuwania wierszy z tabeli Parameters:", sql::errorText(query));

    query.prepare(QStringLiteral("DELETE FROM Devices WHERE id = :deviceId;"));
    query.bindValue(QStringLiteral(":deviceId"), id);
    // Exactly one Devices row must be deleted. Any other count fails the call, and the transaction
    // is rolled back with every step before it.
    if (!query.exec() || query.numRowsAffected() != 1)
        return fail("Błąd usuwania wiersza z tabeli Devices:", sql::errorText(query));
    query.finish();

    // A failed commit shows the same notice as the other failures, with its own trace line.
    if (!transaction.commit()) {
        TRACE() << "Błąd zatwierdzania transakcji:" << transaction.errorText();
        emit dialogMessage(failed, QString(), 2);
        emit consoleMessage(transaction.errorText(), 2);
        return false;
    }
    return true;
}
