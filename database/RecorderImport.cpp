/*
 * Imports one instrument's rows from an SQLite file, either an archive or a reader's table, into
 * the shared wide table. run attaches the file as tempDB, read-only for an archive, and calls
 * importRows inside one transaction. importRows clears or refuses leftover work tables, looks up
 * the instrument's name and reads the source columns. It refuses name collisions and tables that
 * would pass SQLite's column limit, registers new parameters, creates or widens the wide table and
 * hands the rows to RecorderMerge. Progress runs 0–20 here, 20–95 in the merge, then 100, and
 * commit is called only when every stage returns Done.
 */
#include "database/RecorderImport.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/RecorderColumns.h"
#include "database/RecorderMerge.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

using sql::quoteIdentifier;

namespace {

const QString kSchema = QStringLiteral("tempDB");

// The row's own columns: they never become parameters or instrument columns, while a reader's
// record is kept apart by columnName instead.
bool isKey(const QString &name)
{
    return name == QLatin1String("id") || name == QLatin1String("date") || name == QLatin1String("time");
}

// COLLATE NOCASE because table names, like column names, ignore ASCII letter case; a failing query
// also counts as no table.
bool hasTable(QSqlDatabase db, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE;"));
    query.addBindValue(name);
    return query.exec() && query.next();
}

// The result is ignored: at the start of run nothing is usually attached, so a failing DETACH is
// the expected case.
void detach(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("DETACH DATABASE tempDB;"));
}

} // namespace

// The positions matter: recoverWorkTables takes index 0 as the old rows renamed away and index 2
// as the reader's copy. For "DataMoxA" this gives tmpOldDataMoxA, TempDataMoxA and
// DataMoxA_toDelete.
QStringList RecorderImport::workTables(const QString &table)
{
    return {QStringLiteral("tmpOld") + table, QStringLiteral("Temp") + table, table + QStringLiteral("_toDelete")};
}

// Any other column becomes "P (N)", so "temp" of "Mox1" lands in "temp (Mox1)". Because "record"
// keeps its name, the check against the bare name in importRows leaves it out of the collision
// search.
QString RecorderImport::columnName(const QString &column, const QString &instrument, Source source)
{
    // A reader's record number is the same for every instrument.
    if (source == Source::ReaderTable && column == QLatin1String("record"))
        return column;
    return recorderColumns::columnName(column, instrument);
}

// Progress is reported before the flag is read, so a cancelled run still shows the step it stopped
// at; callers return Cancelled on true.
bool RecorderImport::step(int percent)
{
    if (m_req.progress)
        m_req.progress(percent);
    return m_req.cancelFlag && m_req.cancelFlag->loadAcquire() != 0;
}

// Returns false so a bool method can fail in one statement; m_stage is left to the caller, which
// sets it first when it matters.
bool RecorderImport::fail(const QString &text)
{
    m_error = text;
    TRACE() << "Recorder import:" << text;
    return false;
}

// The Result form of fail, for the methods that return a Result.
RecorderImport::Result RecorderImport::failed(const QString &text)
{
    fail(text);
    return Result::Failed;
}

bool RecorderImport::exec(const QString &statement, const QString &what)
{
    QSqlQuery query(m_req.db);
    if (query.exec(statement))
        return true;
    return fail(what + query.lastError().text());
}

// Every counter is reset so that a reused object reports only this run.
RecorderImport::Result RecorderImport::run(const Request &request)
{
    m_req = request;
    m_error.clear();
    m_stage = Stage::None;
    m_rows = 0;
    m_rewritten = 0;
    m_differing = 0;
    m_repeated = 0;
    m_addedParameters = 0;

    // A name left attached by an import that was torn down mid-way.
    detach(m_req.db);
    if (step(0))
        return Result::Cancelled;
    {
        // Bound, so any path attaches; the archive only for reading, it is
        // the user's original file.
        QUrl url = QUrl::fromLocalFile(m_req.file);
        if (m_req.source == Source::Archive)
            url.setQuery(QStringLiteral("mode=ro"));
        QSqlQuery query(m_req.db);
        query.prepare(QStringLiteral("ATTACH DATABASE ? AS tempDB;"));
        query.addBindValue(url.toString(QUrl::FullyEncoded));
        if (!query.exec()) {
            m_stage = Stage::Attach;
            fail(tr("Attaching the file: ") + query.lastError().text());
            return Result::Failed;
        }
    }
    // Starts as Failed, so a transaction that cannot begin ends the run as Failed.
    Result result = Result::Failed;
    {
        TransactionGuard transaction(m_req.db);
        if (!transaction.isActive()) {
            m_stage = Stage::Begin;
            fail(tr("Beginning the transaction: ") + transaction.errorText());
        } else {
            // Attach and begin have succeeded; importRows may still set Refused.
            m_stage = Stage::Later;
            result = importRows();
            // The caller may veto after a successful import; the result then becomes Cancelled and
            // commit is never called.
            if (result == Result::Done && m_req.beforeCommit && !m_req.beforeCommit())
                result = Result::Cancelled;
            if (result == Result::Done && !transaction.commit()) {
                fail(tr("Committing: ") + transaction.errorText());
                result = Result::Failed;
            }
        }
    }
    // Runs after the guard's scope has ended, on every path that got past ATTACH.
    detach(m_req.db);
    return result;
}

// Returns true when no work table is left. If the live table is missing and only tmpOld<table>
// remains, it is renamed back. If the live table exists and only <table>_toDelete remains, that
// copy is dropped. Any other mix, such as a lone Temp<table>, makes the import fail and changes
// nothing.
bool RecorderImport::recoverWorkTables()
{
    QStringList left;
    for (const QString &name : workTables(m_req.table))
        if (hasTable(m_req.db, name))
            left << name;
    if (left.isEmpty())
        return true;
    const bool live = hasTable(m_req.db, m_req.table);
    const QString oldCopy = workTables(m_req.table).at(0);
    const QString readerCopy = workTables(m_req.table).at(2);
    // Unambiguous leftovers only: the old rows renamed away with nothing in
    // their place, or the reader's copy of rows already merged. Anything else
    // may hold the only copy of stored rows and is left to the user.
    if (!live && left == QStringList{oldCopy}) {
        TRACE() << "Restoring" << oldCopy << "as" << m_req.table;
        return exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2;")
                        .arg(quoteIdentifier(oldCopy), quoteIdentifier(m_req.table)),
                    tr("Restoring the table of an unfinished import: "));
    }
    if (live && left == QStringList{readerCopy})
        return exec(QStringLiteral("DROP TABLE %1;").arg(quoteIdentifier(readerCopy)),
                    tr("Removing the work table of an unfinished import: "));
    return fail(tr("The database holds %1 left by an unfinished import; nothing was imported.")
                    .arg(left.join(QStringLiteral(", "))));
}

RecorderImport::Result RecorderImport::importRows()
{
    const Source source = m_req.source;
    if (step(5))
        return Result::Cancelled;
    if (!recoverWorkTables())
        return Result::Failed;

    QString instrument;
    {
        QSqlQuery query(m_req.db);
        query.prepare(QStringLiteral("SELECT name FROM Devices WHERE id = :deviceId;"));
        query.bindValue(QStringLiteral(":deviceId"), m_req.deviceId);
        if (!query.exec())
            return failed(tr("Reading the instrument: ") + query.lastError().text());
        if (query.next())
            instrument = query.value(0).toString();
    }
    // An id with no row and an instrument whose name is empty are refused alike, since every
    // column name needs the name.
    if (instrument.isEmpty()) {
        fail(tr("No instrument with the id %1.").arg(m_req.deviceId));
        return Result::Failed;
    }
    // Created when missing, so the lookups and inserts below work on a database without it.
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Parameters (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "idDevices INTEGER, name TEXT, unit TEXT, FOREIGN KEY(idDevices) REFERENCES Devices(id));"),
              tr("Creating the table Parameters: ")))
        return Result::Failed;

    // The source's columns with their declared types.
    QStringList names, types;
    {
        QSqlQuery query(m_req.db);
        // table_info yields the name in field 1 and the declared type in field 2; a missing source
        // table yields no rows, so the date/time check reports it.
        if (!query.exec(QStringLiteral("PRAGMA tempDB.table_info(%1);").arg(quoteIdentifier(m_req.sourceTable))))
            return failed(tr("Reading the file's columns: ") + query.lastError().text());
        while (query.next()) {
            names << query.value(1).toString();
            types << query.value(2).toString();
        }
    }
    if (!names.contains(QStringLiteral("date")) || !names.contains(QStringLiteral("time"))) {
        fail(tr("The file has no table %1 with date and time columns.").arg(m_req.sourceTable));
        return Result::Failed;
    }
    if (step(10))
        return Result::Cancelled;

    // A column that another (parameter, instrument) pair has already, as
    // SQLite resolves names, would mix two series of values.
    {
        // Only columns that get an instrument's mark are checked; id, date, time and a reader's
        // record belong to no pair.
        QStringList parameters;
        for (const QString &name : qAsConst(names))
            if (!isKey(name) && columnName(name, instrument, source) != name)
                parameters << name;
        recorderColumns::Collision collision;
        QString error;
        if (!recorderColumns::findCollision(m_req.db, m_req.table, m_req.deviceId, instrument, parameters,
                                            &collision, &error))
            return failed(QStringLiteral("Reading the instruments' columns: ") + error);
        // Refused inside the transaction, so the Parameters table created above is not kept
        // either.
        if (!collision.column.isEmpty()) {
            m_stage = Stage::Refused;
            return failed(tr("The column \"%1\" of device \"%2\" would be the column \"%3\" of parameter \"%4\" "
                             "of device \"%5\". Nothing was imported.")
                              .arg(collision.column, instrument, collision.existing, collision.parameter,
                                   collision.instrument));
        }
    }

    // The value columns and where they land in the wide table.
    QVector<RecorderMerge::Column> columns;
    QStringList columnTypes;
    // columnTypes runs parallel to columns by index; a reader's columns are always TEXT.
    for (int i = 0; i < names.size(); ++i) {
        if (isKey(names.at(i)))
            continue;
        columns.append({names.at(i), columnName(names.at(i), instrument, source)});
        columnTypes << (source == Source::Archive ? types.at(i) : QStringLiteral("TEXT"));
    }

    // The recorders of a kind share the table, and SQLite gives a table as
    // many columns as its column limit: a file that would take the table past
    // it is refused before anything of it is stored. SQLite's names ignore
    // ASCII letter case (and only that): a column in another case is the same
    // column.
    const QString t = quoteIdentifier(m_req.table);
    const bool tableExists = hasTable(m_req.db, m_req.table);
    QSet<QString> present;
    // Folded names, so "Temp (A)" and "temp (a)" count as the single column SQLite sees.
    if (tableExists) {
        QSqlQuery query(m_req.db);
        if (!query.exec(QStringLiteral("PRAGMA main.table_info(%1);").arg(t)))
            return failed(tr("Reading the table's columns: ") + query.lastError().text());
        while (query.next())
            present.insert(recorderColumns::foldCase(query.value(1).toString()));
    } else {
        // The three columns a new table is created with.
        present = {QStringLiteral("id"), QStringLiteral("date"), QStringLiteral("time")};
    }
    {
        QSet<QString> needed = present;
        for (const RecorderMerge::Column &c : qAsConst(columns))
            needed.insert(recorderColumns::foldCase(c.target));
        // With a limit of 2000, a table of 1998 columns takes two new folded names; a third new
        // name makes 2001 and is refused.
        const int most = sql::columnLimit(m_req.db);
        if (needed.size() > most) {
            m_stage = Stage::Refused;
            return failed(tr("The table %1, which all recorders of this kind in the database share, would need %2 "
                             "columns for this file, more than the %3 a table can hold. Nothing was imported.")
                              .arg(m_req.table)
                              .arg(needed.size())
                              .arg(most));
        }
    }

    // Parameters of the instrument, by their bare names.
    {
        QSqlQuery select(m_req.db);
        QSqlQuery insert(m_req.db);
        // Parameters are matched by the file's bare column name, not the wide-table name; new ones
        // get the unit "None".
        select.prepare(QStringLiteral("SELECT id FROM Parameters WHERE idDevices = :id AND name = :name;"));
        insert.prepare(QStringLiteral("INSERT INTO Parameters (idDevices, name, unit) VALUES (:id, :name, :unit);"));
        for (const RecorderMerge::Column &c : qAsConst(columns)) {
            select.bindValue(QStringLiteral(":id"), m_req.deviceId);
            select.bindValue(QStringLiteral(":name"), c.source);
            if (!select.exec())
                return failed(tr("Looking up a parameter: ") + select.lastError().text());
            const bool known = select.next();
            // Resets the select before the insert and the next lookup reuse it.
            select.finish();
            if (known)
                continue;
            insert.bindValue(QStringLiteral(":id"), m_req.deviceId);
            insert.bindValue(QStringLiteral(":name"), c.source);
            insert.bindValue(QStringLiteral(":unit"), QStringLiteral("None"));
            if (!insert.exec())
                return failed(tr("Adding a parameter: ") + insert.lastError().text());
            ++m_addedParameters;
        }
    }
    if (step(15))
        return Result::Cancelled;

    // The wide table and its columns.
    if (!tableExists) {
        // Only a new table gets the declared types' affinities; columns added to an existing table
        // are always TEXT.
        QStringList definitions{QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                                QStringLiteral("\"date\" TEXT"), QStringLiteral("\"time\" TEXT")};
        for (int i = 0; i < columns.size(); ++i) {
            // The file's declared type is text of the file: only the name of
            // the affinity it stands for goes into the statement.
            definitions << (quoteIdentifier(columns.at(i).target) + QLatin1Char(' ')
                            + sql::affinityName(columnTypes.at(i)));
        }
        if (!exec(QStringLiteral("CREATE TABLE %1 (%2);").arg(t, definitions.join(QStringLiteral(", "))),
                  tr("Creating the table: ")))
            return Result::Failed;
    } else {
        for (const RecorderMerge::Column &c : qAsConst(columns)) {
            if (present.contains(recorderColumns::foldCase(c.target)))
                continue;
            if (!exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT;").arg(t, quoteIdentifier(c.target)),
                      tr("Adding a column: ")))
                return Result::Failed;
            // Recording the new name means that "T (A)" and "t (A)" from one file add a single
            // column; the second one is skipped.
            present.insert(recorderColumns::foldCase(c.target));
        }
    }
    if (step(20))
        return Result::Cancelled;

    RecorderMerge merge;
    RecorderMerge::Input input;
    input.db = m_req.db;
    input.table = m_req.table;
    input.sourceSchema = kSchema;
    input.sourceTable = m_req.sourceTable;
    input.columns = columns;
    // A CSV file brings what the table lacks; an archive is the recorder's own
    // record and corrects what was stored.
    input.priority = source == Source::Archive ? RecorderMerge::Priority::New : RecorderMerge::Priority::Stored;
    input.cancelFlag = m_req.cancelFlag;
    // Maps merge steps onto 20–95 with integer division: were StepCount 4, step 2 gives 20 + 150 /
    // 4 = 57. Cancellation is left to the merge, which reads cancelFlag itself.
    input.step = [this](int s) {
        if (m_req.progress)
            m_req.progress(20 + s * 75 / RecorderMerge::StepCount);
    };
    const RecorderMerge::Result merged = merge.run(input);
    if (merged == RecorderMerge::Result::Failed)
        return failed(merge.errorText());
    if (merged == RecorderMerge::Result::Cancelled)
        return Result::Cancelled;
    // The counts are taken only after a merge that completed.
    m_rows = merge.rowCount();
    m_rewritten = merge.rewritten();
    m_differing = merge.differing();
    m_repeated = merge.repeatedInSource();
    // A cancel seen here still discards the import, because run skips the commit for any result
    // other than Done.
    if (step(100))
        return Result::Cancelled;
    return Result::Done;
}
