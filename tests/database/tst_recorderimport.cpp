// Recorder rows into the wide tables of an application database with two
// instruments: first import, shared rows, re-import, the non-null overlay,
// names with quotes, tables out of order, leftovers of unfinished imports,
// failures and cancels at every step leaving the stored table as it was, and
// the width of a table held to the connection's column limit.
#include "support/TestMain.h"

#include "common/Connections.h"
#include "database/RecorderImport.h"
#include "database/RecorderMerge.h"
#include "support/DbTestUtil.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sqlite3.h>

using testdb::column;
using testdb::exec;
using Source = RecorderImport::Source;
using Result = RecorderImport::Result;

// Runs RecorderImport end to end against throwaway SQLite files. Each test opens a fresh
// application database with newApp, writes a recorder file with source or csvRows, imports it with
// importFrom, and reads DataMoxB, Parameters and sqlite_sequence back as pipe-joined rows.
// snapshot gathers everything an import may touch, so the failure, cancel, leftover and refusal
// cases demand exact equality before and after. init clears the shared cancel flag before each
// test, and cleanup removes the application connection so the next newApp can reuse its name.
// Result is registered as a metatype so it can serve as a data-driven test column.
Q_DECLARE_METATYPE(RecorderImport::Result)

namespace {

// Connection name that stays open for a whole test and is removed in cleanup.
const QString kApp = QStringLiteral("recorderapp");
// Connection name used only while source writes a recorder file; it is removed right afterwards so
// the next source call can register it again.
const QString kSrc = QStringLiteral("recordersrc");
// Device ids that match the rows newApp inserts into Devices.
const int kHall = 1;
const int kYard = 2;
// The instrument whose stored name holds both double and single quotes; it has no parameters after
// storeTwoInstruments, so an import for it must add columns and Parameters rows.
const int kQuoted = 3;

using testdb::rows;

// Everything an import may change: schema, wide table, parameters, ids.
QStringList snapshot(QSqlDatabase db)
{
    // Ordering by type and name lists every table, index and trigger, so a leftover work table or
    // an injected trigger shows up as a difference.
    QStringList out = rows(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    // Keeps the autoincrement counter, so a rolled-back insert that still moved the next id would
    // be caught.
    out << rows(db, QStringLiteral("SELECT * FROM sqlite_sequence ORDER BY name"));
    out << rows(db, QStringLiteral("SELECT * FROM Parameters ORDER BY id"));
    // Read only when present, because some cases take a snapshot before any DataMoxB exists, for
    // example when only tmpOldDataMoxB is there.
    if (testdb::tables(db).contains(QStringLiteral("DataMoxB")))
        out << rows(db, QStringLiteral("SELECT * FROM DataMoxB ORDER BY id"));
    // An import that left its tempDB attachment behind adds a line here, so equal snapshots also
    // prove that it detached.
    out << rows(db, QStringLiteral("PRAGMA database_list")).filter(QStringLiteral("tempDB"));
    return out;
}

} // namespace

// Each private slot is one Qt Test case; the members above the slots are helpers shared by those
// cases.
class TestRecorderImport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Incremented by both newApp and source, so every database and recorder file in the temporary
    // directory gets its own name, even within one test.
    int serial = 0;
    // Passed to every import as its cancel flag; only cancelAtEveryStep sets it, from the progress
    // callback.
    QAtomicInteger<char> cancel;

    // Looks the connection up by name on every call, so it always follows the file that the latest
    // newApp opened.
    QSqlDatabase app() { return Connections::database(kApp); }

    // A fresh application database with the instruments Hall, Yard and one
    // whose name holds quotes.
    QSqlDatabase newApp()
    {
        // A new file on each call, so a test that calls newApp again starts from an empty schema
        // database.
        QSqlDatabase db = testdb::createSchemaDatabase(kApp, dir.filePath(QStringLiteral("app%1.qdb").arg(++serial)));
        // The SQL escape '' yields one single quote, so the third instrument is stored with the
        // name Hall "A" 'x', which later appears in column names.
        const QStringList failures =
            exec(db, {QStringLiteral("INSERT INTO Devices (id, name, type) VALUES (1, 'Hall', 17), (2, 'Yard', 17), "
                                     "(3, 'Hall \"A\" ''x''', 17)")});
        // A broken setup ends the whole run, because no later comparison would mean anything.
        if (!failures.isEmpty())
            qFatal("%s", qPrintable(failures.join('\n')));
        return db;
    }

    // A scratch file holding a table of rows; cells "NULL" stay empty.
    QString source(const QString &table, const QStringList &columns, const QList<QStringList> &cells,
                   const QStringList &types = {})
    {
        const QString path = dir.filePath(QStringLiteral("src%1.sqlite").arg(++serial));
        {
            QSqlDatabase db = testdb::open(kSrc, path, testdb::Sync::Scratch);
            // The AUTOINCREMENT id mirrors the stored table's key. A missing entry in types falls
            // back to TEXT, but an explicit empty string stays an empty declared type;
            // archiveImport relies on that difference to get a BLOB column.
            QStringList definitions{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
            for (int i = 0; i < columns.size(); ++i)
                definitions << QStringLiteral("\"%1\" %2").arg(columns.at(i), types.value(i, QStringLiteral("TEXT")));
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(", "))))
                qFatal("source table");
            // The statement is prepared again for each row with one placeholder per column, so
            // every row must supply exactly as many cells as there are columns.
            for (const QStringList &row : cells) {
                q.prepare(QStringLiteral("INSERT INTO %1 (\"%2\") VALUES (%3)")
                              .arg(table, columns.join("\", \""), QVector<QString>(columns.size(), "?").toList().join(", ")));
                for (const QString &cell : row)
                    q.addBindValue(cell == QLatin1String("NULL") ? QVariant(QVariant::String) : QVariant(cell));
                if (!q.exec())
                    qFatal("source row");
            }
        }
        {
            // A recorder's own file keeps the rollback journal.
            QSqlQuery q(Connections::database(kSrc));
            // Runs on a new handle once the writing scope has closed; archiveImport later checks
            // that neither a -wal nor a -journal file sits beside the source.
            q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        Connections::remove(kSrc);
        return path;
    }

    QString csvRows(const QList<QStringList> &cells)
    {
        // Cells are given in date, time, a, b order; after an import a and b come back as "a
        // (Device)" and "b (Device)".
        return source(QStringLiteral("DataMoxB"), {"date", "time", "a", "b"}, cells);
    }

    // Builds one request against the current application connection. An archive is read from its
    // Data table and a reader file from DataMoxB. When out is given, the finished importer is
    // copied there so the test can read its counters and error after run returns.
    Result importFrom(const QString &path, int device, Source kind = Source::ReaderTable,
                      std::function<void(int)> progress = nullptr, RecorderImport *out = nullptr)
    {
        RecorderImport import;
        RecorderImport::Request r;
        r.db = app();
        r.table = QStringLiteral("DataMoxB");
        r.file = path;
        r.sourceTable = kind == Source::Archive ? QStringLiteral("Data") : QStringLiteral("DataMoxB");
        r.source = kind;
        r.deviceId = device;
        // All imports share the member flag, so once it is set it cancels every later import until
        // it is cleared again.
        r.cancelFlag = &cancel;
        r.progress = progress;
        const Result result = import.run(r);
        if (out)
            *out = import;
        return result;
    }

    // Stored rows of two instruments that the failure cases start from.
    void storeTwoInstruments()
    {
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "1", "2"},
                                     {"2026-01-01", "10:00:02", "3", "4"},
                                     {"2026-01-01", "10:00:04", "5", "6"}}),
                            kHall),
                 Result::Done);
        // Yard's single row shares 10:00:02 with Hall, so the table ends with three rows, and
        // Yard's columns are filled only in the middle one.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:02", "7", "8"}}), kYard), Result::Done);
    }

    // New rows that take every road of the merge: a shared time, a time in
    // between stored ones and one after them.
    QString mixedRows()
    {
        // Against the times 10:00:00, 10:00:02 and 10:00:04 left by storeTwoInstruments, 10:00:02
        // meets a stored row, 10:00:03 falls between two stored rows and 10:00:09 comes after all
        // of them.
        return csvRows({{"2026-01-01", "10:00:02", "9", "NULL"},
                        {"2026-01-01", "10:00:03", "10", "11"},
                        {"2026-01-01", "10:00:09", "12", "13"}});
    }

private slots:
    // Clears a flag that a cancelled import in the previous test may have left set.
    void init() { cancel.storeRelease(0); }
    // Removing the connection here lets the next newApp register kApp on a new file.
    void cleanup() { Connections::remove(kApp); }

    void firstImport()
    {
        newApp();
        // Out of order, one time twice: the later row's values win where it has one.
        RecorderImport import;
        // Worked example: the second listed row sorts first because its date is earlier. The two
        // rows at 00:00:01 collapse into one, where a takes e from the later row, and b keeps d
        // because the later row's NULL does not overwrite it.
        QCOMPARE(importFrom(csvRows({{"2026-01-02", "00:00:01", "c", "d"},
                                     {"2026-01-01", "23:59:59", "a", "b"},
                                     {"2026-01-02", "00:00:01", "e", "NULL"}}),
                            kHall, Source::ReaderTable, nullptr, &import),
                 Result::Done);
        // Only value columns carry the instrument's name; id, date and time are shared by every
        // instrument.
        QCOMPARE(testdb::columns(app(), "DataMoxB"), (QStringList{"id", "date", "time", "a (Hall)", "b (Hall)"}));
        // Columns of a reader table are created as TEXT, the source's type.
        QCOMPARE(testdb::columnTypes(app(), "DataMoxB"), (QStringList{"INTEGER", "TEXT", "TEXT", "TEXT", "TEXT"}));
        QCOMPARE(rows(app(), "SELECT * FROM DataMoxB ORDER BY id"),
                 (QStringList{"1|2026-01-01|23:59:59|a|b", "2|2026-01-02|00:00:01|e|d"}));
        // One Parameters row per value column of device 1, each with the unit None.
        QCOMPARE(rows(app(), "SELECT idDevices, name, unit FROM Parameters ORDER BY id"),
                 (QStringList{"1|a|None", "1|b|None"}));
        // addedParameters counts the new Parameters rows, and rowCount counts the rows DataMoxB
        // holds after the merge.
        QCOMPARE(import.addedParameters(), 2);
        QCOMPARE(import.rowCount(), qint64(2));
        // No work table stays, nothing stays attached.
        QCOMPARE(testdb::tables(app()).filter("DataMoxB"), QStringList{"DataMoxB"});
        // No attachment named tempDB may outlive the import.
        QVERIFY(rows(app(), "PRAGMA database_list").filter("tempDB").isEmpty());
    }

    void secondInstrumentSharesRows()
    {
        newApp();
        // Hall is imported first, so its rows start with ids 1 and 2.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "1", "2"}, {"2026-01-01", "10:00:02", "3", "4"}}),
                            kHall),
                 Result::Done);
        // Same column names, one time shared, one before and one in between.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:02", "5", "6"},
                                     {"2026-01-01", "09:00:00", "7", "8"},
                                     {"2026-01-01", "10:00:01", "9", "NULL"}}),
                            kYard),
                 Result::Done);
        QCOMPARE(testdb::columns(app(), "DataMoxB"),
                 (QStringList{"id", "date", "time", "a (Hall)", "b (Hall)", "a (Yard)", "b (Yard)"}));
        // Worked example: Yard's 09:00:00 sorts first and takes id 1, pushing Hall's 10:00:00 to
        // id 2. Yard's 10:00:01 becomes id 3, and the shared 10:00:02 becomes id 4, holding both
        // instruments' values; ids are renumbered in date and time order.
        QCOMPARE(rows(app(), "SELECT * FROM DataMoxB ORDER BY id"),
                 (QStringList{"1|2026-01-01|09:00:00|NULL|NULL|7|8", "2|2026-01-01|10:00:00|1|2|NULL|NULL",
                              "3|2026-01-01|10:00:01|NULL|NULL|9|NULL", "4|2026-01-01|10:00:02|3|4|5|6"}));
        // Parameters gains one row per value column for each instrument, in import order.
        QCOMPARE(rows(app(), "SELECT idDevices, name FROM Parameters ORDER BY id"),
                 (QStringList{"1|a", "1|b", "2|a", "2|b"}));
        // The next new id follows the rows.
        QCOMPARE(rows(app(), "SELECT seq FROM sqlite_sequence WHERE name = 'DataMoxB'"), QStringList{"4"});
    }

    // A reader's record number is one column for every instrument.
    void recordColumnKeepsItsName()
    {
        newApp();
        // Both files use the same column list, so the two imports differ only in instrument and
        // values.
        const QStringList columns{"date", "time", "record", "a"};
        QCOMPARE(importFrom(source("DataMoxB", columns, {{"2026-01-01", "10:00:00", "1", "x"}}), kHall),
                 Result::Done);
        QCOMPARE(importFrom(source("DataMoxB", columns, {{"2026-01-01", "10:00:00", "2", "y"}}), kYard),
                 Result::Done);
        // record gets no instrument suffix and is not duplicated, while a is split per instrument.
        QCOMPARE(testdb::columns(app(), "DataMoxB"), (QStringList{"id", "date", "time", "record", "a (Hall)", "a (Yard)"}));
        // The shared time gives a single row, and record keeps the stored 1 because a reader table
        // gives way to stored values, as in the csv cases of overlayKeepsValues.
        QCOMPARE(rows(app(), "SELECT record, \"a (Hall)\", \"a (Yard)\" FROM DataMoxB"), QStringList{"1|x|y"});
        // record is still registered as a parameter of the second instrument.
        QCOMPARE(column(app(), "SELECT name FROM Parameters WHERE idDevices = 2 ORDER BY id"),
                 (QStringList{"record", "a"}));
    }

    void reimportChangesNothing_data()
    {
        // Source kinds are passed as int and cast back with Source(kind).
        QTest::addColumn<int>("kind");
        QTest::newRow("reader table") << int(Source::ReaderTable);
        QTest::newRow("archive") << int(Source::Archive);
    }
    void reimportChangesNothing()
    {
        QFETCH(int, kind);
        newApp();
        // An archive is read from its Data table, so the same rows must be written under that
        // name.
        const QString table = kind == int(Source::Archive) ? QStringLiteral("Data") : QStringLiteral("DataMoxB");
        const QString path = source(table, {"date", "time", "a", "b"},
                                    {{"2026-01-01", "10:00:00", "1", "NULL"}, {"2026-01-01", "10:00:01", "2", "3"}});
        QCOMPARE(importFrom(path, kHall, Source(kind)), Result::Done);
        // Yard fills the row at 10:00:00, so the re-import meets a row that holds another
        // instrument's values as well.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "NULL", "4"}}), kYard), Result::Done);
        const QStringList before = snapshot(app());
        RecorderImport again;
        // Same path, same rows: the re-import must find nothing to add, fill or move.
        QCOMPARE(importFrom(path, kHall, Source(kind), nullptr, &again), Result::Done);
        QCOMPARE(snapshot(app()), before);
        QCOMPARE(again.addedParameters(), 0);
        // rewritten counts rows written again by the merge; zero means no row was moved or
        // rewritten.
        QCOMPARE(again.rewritten(), qint64(0));
    }

    // At an equal date and time the side with priority wins, but a NULL
    // never replaces a value.
    void overlayKeepsValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("expected");
        // ReaderTable keeps the stored value at an equal time, while Archive lets the incoming
        // value win; with either kind a NULL never replaces a value.
        const int csv = int(Source::ReaderTable);
        const int archive = int(Source::Archive);
        QTest::newRow("csv: stored value stays") << csv << "1" << "2" << "1";
        QTest::newRow("csv: fills a stored NULL") << csv << "NULL" << "2" << "2";
        QTest::newRow("csv: NULL over NULL") << csv << "NULL" << "NULL" << "NULL";
        QTest::newRow("archive: new value wins") << archive << "1" << "2" << "2";
        QTest::newRow("archive: NULL keeps the stored value") << archive << "1" << "NULL" << "1";
        QTest::newRow("archive: fills a stored NULL") << archive << "NULL" << "2" << "2";
    }
    void overlayKeepsValues()
    {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, incoming);
        QFETCH(QString, expected);
        newApp();
        const QString table = kind == int(Source::Archive) ? QStringLiteral("Data") : QStringLiteral("DataMoxB");
        // One row at a single time for Hall, so the two imports meet in row 1 and only column a
        // decides the outcome.
        QCOMPARE(importFrom(source(table, {"date", "time", "a"}, {{"2026-01-01", "10:00:00", stored}}), kHall,
                            Source(kind)),
                 Result::Done);
        QCOMPARE(importFrom(source(table, {"date", "time", "a"}, {{"2026-01-01", "10:00:00", incoming}}), kHall,
                            Source(kind)),
                 Result::Done);
        // The single row keeps id 1 whichever side wins.
        QCOMPARE(rows(app(), "SELECT id, \"a (Hall)\" FROM DataMoxB"), QStringList{"1|" + expected});
    }

    void quotedInstrumentName()
    {
        newApp();
        // The quoted instrument is imported first, so its columns come before Hall's in the table.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "1", "2"}}), kQuoted), Result::Done);
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "3", "4"}}), kHall), Result::Done);
        // Column names carry the instrument name as stored, quotes included, with no SQL escaping
        // left in them.
        QCOMPARE(testdb::columns(app(), "DataMoxB"),
                 (QStringList{"id", "date", "time", "a (Hall \"A\" 'x')", "b (Hall \"A\" 'x')", "a (Hall)",
                              "b (Hall)"}));
        // Both imports share one time, so they end up in a single row.
        QCOMPARE(rows(app(), "SELECT * FROM DataMoxB"), QStringList{"1|2026-01-01|10:00:00|1|2|3|4"});
    }

    // An archive's declared types carry over to a new table as the names of
    // their affinities; added columns are text. The archive itself is never
    // written.
    void archiveImport()
    {
        newApp();
        // The empty declared type for level is kept as empty by source, not turned into TEXT.
        const QString path = source("Data", {"date", "time", "flow", "level"},
                                    {{"2026-01-01", "10:00:00", "1.5", "2"}}, {"TEXT", "TEXT", "REAL", ""});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Hashing the file before and after proves the import did not write to the archive in any
        // way.
        const QByteArray hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        file.close();
        QCOMPARE(importFrom(path, kHall, Source::Archive), Result::Done);
        // Worked example: TEXT, TEXT and REAL keep their affinity names, and the empty declared
        // type has BLOB affinity, so level becomes BLOB.
        QCOMPARE(testdb::columnTypes(app(), "DataMoxB"), (QStringList{"INTEGER", "TEXT", "TEXT", "REAL", "BLOB"}));
        QCOMPARE(importFrom(path, kYard, Source::Archive), Result::Done);
        // mid(5) skips id, date, time and Hall's two columns, leaving the columns added for Yard,
        // which are text whatever the archive declares.
        QCOMPARE(testdb::columnTypes(app(), "DataMoxB").mid(5), (QStringList{"TEXT", "TEXT"}));
        // Both instruments read the same archive row at one time, so the values appear twice in
        // one row.
        QCOMPARE(rows(app(), "SELECT * FROM DataMoxB"), QStringList{"1|2026-01-01|10:00:00|1.5|2|1.5|2"});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), hash);
        // No journal file may be left beside the source after the import.
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QFile::exists(path + "-journal"));
    }

    // A declared type is text of the file: only the name of the affinity
    // SQLite gives it reaches the new table, by SQLite's rules.
    void declaredTypes_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("stored");
        QTest::newRow("DOUBLE") << "DOUBLE" << "REAL";
        QTest::newRow("VARCHAR(20)") << "VARCHAR(20)" << "TEXT";
        QTest::newRow("BIGINT") << "BIGINT" << "INTEGER";
        // INT is found inside POINT, and the INT rule is checked before the REAL rule, so the
        // result is INTEGER.
        QTest::newRow("INT before REAL") << "FLOATING POINT" << "INTEGER";
        // The CHAR rule comes before the BLOB rule, so the result is TEXT.
        QTest::newRow("CHAR before BLOB") << "CHARBLOB" << "TEXT";
        QTest::newRow("lower case clob") << "clob" << "TEXT";
        QTest::newRow("empty") << "" << "BLOB";
        // BLOB is checked before REAL, so the result is BLOB.
        QTest::newRow("BLOB before REAL") << "BLOBREAL" << "BLOB";
        QTest::newRow("DECIMAL(10,5)") << "DECIMAL(10,5)" << "NUMERIC";
        // A type that matches none of the rules gets NUMERIC affinity.
        QTest::newRow("unknown word") << "STRING" << "NUMERIC";
        // The whole text, comma and constraint words included, is a type name here, not a table
        // constraint.
        QTest::newRow("constraint") << "TEXT, UNIQUE (date) ON CONFLICT REPLACE" << "TEXT";
        QTest::newRow("comment") << "REAL /* x */" << "REAL";
    }
    void declaredTypes()
    {
        QFETCH(QString, declared);
        QFETCH(QString, stored);
        newApp();
        // The declared type is written as a double-quoted name with its inner double quotes
        // doubled, so SQLite takes the whole text as the type; the probe below confirms that it
        // reports the text back unchanged.
        const QString path = source("Data", {"date", "time", "v"}, {{"2026-01-01", "10:00:00", "1"}},
                                    {"TEXT", "TEXT", "\"" + QString(declared).replace("\"", "\"\"") + "\""});
        QCOMPARE(rows(Connections::database(kApp), QStringLiteral("ATTACH DATABASE '%1' AS probe").arg(path)),
                 QStringList());
        QCOMPARE(rows(app(), "SELECT type FROM pragma_table_info('Data', 'probe') WHERE name = 'v'"),
                 QStringList{declared});
        // Detached before the import, so the probe attachment does not show up during it.
        rows(app(), "DETACH DATABASE probe");
        QCOMPARE(importFrom(path, kHall, Source::Archive), Result::Done);
        // Index 3 is the first value column, the one created from v.
        QCOMPARE(testdb::columnTypes(app(), "DataMoxB").value(3), stored);
        // The stored CREATE statement must hold neither the constraint nor the comment, only the
        // affinity name.
        QCOMPARE(rows(app(), "SELECT sql LIKE '%UNIQUE%' OR sql LIKE '%/*%' FROM sqlite_master "
                             "WHERE name = 'DataMoxB'"),
                 QStringList{"0"});
    }

    // The constraint a declared type tried to smuggle in holds no sway over
    // later imports: rows of one date at two times stay two rows.
    void declaredTypeIsNoConstraint()
    {
        newApp();
        // Had UNIQUE (date) ON CONFLICT REPLACE reached DataMoxB, the 12:00:00 row would replace
        // the 11:00:00 row of the same date, and fewer than three rows would remain.
        const QString archive = source("Data", {"date", "time", "v"}, {{"2026-01-01", "10:00:00", "1"}},
                                       {"TEXT", "TEXT", "\"TEXT, UNIQUE (date) ON CONFLICT REPLACE\""});
        QCOMPARE(importFrom(archive, kHall, Source::Archive), Result::Done);
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "11:00:00", "2", "3"}, {"2026-01-01", "12:00:00", "4", "5"}}),
                            kYard),
                 Result::Done);
        QCOMPARE(rows(app(), "SELECT date, time FROM DataMoxB ORDER BY id"),
                 (QStringList{"2026-01-01|10:00:00", "2026-01-01|11:00:00", "2026-01-01|12:00:00"}));
    }

    // A table written by an earlier version: ids out of date and time order,
    // a time stored twice. The merge puts it in order once.
    void storedTableOutOfOrder()
    {
        QSqlDatabase db = newApp();
        // Stored ids follow neither time order nor uniqueness of time: 10:00:05 appears twice,
        // once with a NULL.
        QCOMPARE(exec(db, {"CREATE TABLE DataMoxB (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, time TEXT, "
                           "\"a (Hall)\" TEXT)",
                           "INSERT INTO DataMoxB (date, time, \"a (Hall)\") VALUES ('2026-01-01', '10:00:05', '1'), "
                           "('2026-01-01', '10:00:01', '2'), ('2026-01-01', '10:00:05', NULL)"}),
                 QStringList());
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:03", "3", "4"}}), kYard), Result::Done);
        // Worked example: the rows are sorted by time and renumbered from 1. The two 10:00:05 rows
        // become one that keeps '1', because a NULL does not replace it, and Yard's 10:00:03 takes
        // id 2.
        QCOMPARE(rows(db, "SELECT id, time, \"a (Hall)\", \"a (Yard)\" FROM DataMoxB ORDER BY id"),
                 (QStringList{"1|10:00:01|2|NULL", "2|10:00:03|NULL|3", "3|10:00:05|1|NULL"}));
        // Nothing new: the table is still put in order.
        QCOMPARE(exec(db, {"UPDATE DataMoxB SET id = id + 10"}), QStringList());
        // The same file again brings nothing new for Yard, yet the ids shifted to 11, 12 and 13
        // must come back to 1, 2 and 3.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:03", "3", "4"}}), kYard), Result::Done);
        QCOMPARE(column(db, "SELECT id FROM DataMoxB ORDER BY time"), (QStringList{"1", "2", "3"}));
    }

    void leftoversOfUnfinishedImports_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QStringList>("tablesAfter");
        // The template holds two statements separated by "; ", which split turns into separate
        // entries for exec; each table gets one row at 10:00:00 holding kept for Yard.
        const QString table = "CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT, time TEXT, "
                              "\"a (Yard)\" TEXT); INSERT INTO %1 (date, time, \"a (Yard)\") VALUES ('2026-01-01', "
                              "'10:00:00', 'kept')";
        // With tmpOldDataMoxB alone, it is taken as the stored table renamed aside and becomes
        // DataMoxB again before the import.
        QTest::newRow("old rows renamed away: restored")
            << table.arg("tmpOldDataMoxB").split("; ") << Result::Done << QStringList{"DataMoxB"};
        // With DataMoxB_toDelete beside the stored table, the extra table is dropped and the
        // import goes on.
        QTest::newRow("reader copy after a merge: removed")
            << (table.arg("DataMoxB").split("; ") + table.arg("DataMoxB_toDelete").split("; ")) << Result::Done
            << QStringList{"DataMoxB"};
        // With both tmpOldDataMoxB and DataMoxB present, neither can be chosen over the other, and
        // the import stops.
        QTest::newRow("old rows beside a table: refused")
            << (table.arg("DataMoxB").split("; ") + table.arg("tmpOldDataMoxB").split("; ")) << Result::Failed
            << QStringList{"DataMoxB", "tmpOldDataMoxB"};
        QTest::newRow("work table: refused") << (table.arg("DataMoxB").split("; ") + table.arg("TempDataMoxB").split("; "))
                                              << Result::Failed << QStringList{"DataMoxB", "TempDataMoxB"};
    }
    void leftoversOfUnfinishedImports()
    {
        QFETCH(QStringList, setup);
        QFETCH(Result, result);
        QFETCH(QStringList, tablesAfter);
        QSqlDatabase db = newApp();
        QCOMPARE(exec(db, setup), QStringList());
        const QStringList before = snapshot(db);
        RecorderImport import;
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:00", "1", "2"}}), kHall, Source::ReaderTable, nullptr,
                            &import),
                 result);
        // The filter catches every table whose name contains DataMoxB, which covers all four
        // leftover names.
        QStringList tables = testdb::tables(db).filter("DataMoxB");
        tables.sort();
        QCOMPARE(tables, tablesAfter);
        if (result == Result::Failed) {
            // A refusal names the unfinished import and leaves the schema and rows as they were.
            QVERIFY2(import.errorText().contains("unfinished import"), qPrintable(import.errorText()));
            QCOMPARE(snapshot(db), before);
        } else {
            // In the cases that succeed, the restored or kept row is joined by Hall's value at the
            // same time.
            QCOMPARE(rows(db, "SELECT date, time, \"a (Yard)\", \"a (Hall)\" FROM DataMoxB"),
                     QStringList{"2026-01-01|10:00:00|kept|1"});
        }
    }

    // Failures injected at each statement the import runs: the stored
    // table, the parameters and the schema stay exactly as they were.
    void failureLeavesEverything_data()
    {
        QTest::addColumn<QStringList>("inject");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("message");
        // Each case adds a trigger that aborts one kind of statement, so the import fails at the
        // step that first runs such a statement.
        const QString raise = "CREATE TRIGGER injected BEFORE %1 BEGIN SELECT RAISE(ABORT, 'injected'); END";
        // Uses kQuoted because Hall and Yard already have their Parameters rows after
        // storeTwoInstruments; only a new instrument inserts into Parameters.
        QTest::newRow("parameter insert") << QStringList{raise.arg("INSERT ON Parameters")} << kQuoted << "injected";
        QTest::newRow("update in place") << QStringList{raise.arg("UPDATE ON DataMoxB")} << kHall << "injected";
        QTest::newRow("removing rows to rewrite") << QStringList{raise.arg("DELETE ON DataMoxB")} << kHall
                                                  << "injected";
        QTest::newRow("writing rows") << QStringList{raise.arg("INSERT ON DataMoxB")} << kHall << "injected";
        // A deferred foreign key fails only at the commit.
        QTest::newRow("commit") << QStringList{"CREATE TABLE Audit (d INTEGER REFERENCES Devices(id) DEFERRABLE "
                                               "INITIALLY DEFERRED)",
                                               "CREATE TRIGGER injected AFTER INSERT ON DataMoxB BEGIN INSERT INTO "
                                               "Audit VALUES (99); END"}
                                << kHall << "Committing";
        // Device 42 is not in Devices.
        QTest::newRow("unknown instrument") << QStringList() << 42 << "No instrument";
    }
    void failureLeavesEverything()
    {
        QFETCH(QStringList, inject);
        QFETCH(int, device);
        QFETCH(QString, message);
        QSqlDatabase db = newApp();
        // Stored rows at 10:00:00, 10:00:02 and 10:00:04 give mixedRows a shared time, a time in
        // between and a later time.
        storeTwoInstruments();
        QCOMPARE(exec(db, inject), QStringList());
        const QStringList before = snapshot(db);
        RecorderImport import;
        QCOMPARE(importFrom(mixedRows(), device, Source::ReaderTable, nullptr, &import), Result::Failed);
        QVERIFY2(import.errorText().contains(message), qPrintable(import.errorText()));
        // Comparing snapshots covers the schema, the ids, the Parameters rows and DataMoxB.
        QCOMPARE(snapshot(db), before);
        // Nothing is left attached or half-done: the next import works.
        QCOMPARE(exec(db, {"DROP TRIGGER IF EXISTS injected"}), QStringList());
        // Dropping the trigger removes the injected failure; in the commit case the Audit table
        // stays but is no longer written to. The retry must then succeed on the untouched data.
        QCOMPARE(importFrom(mixedRows(), kHall), Result::Done);
        // Worked example: the stored 10:00:00, 10:00:02 and 10:00:04 plus the new 10:00:03 and
        // 10:00:09 give five rows in time order.
        QCOMPARE(column(db, "SELECT time FROM DataMoxB ORDER BY id"),
                 (QStringList{"10:00:00", "10:00:02", "10:00:03", "10:00:04", "10:00:09"}));
    }

    void sourceFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("message");
        // A missing archive makes the attach itself fail.
        QTest::newRow("archive missing") << "missing.sqlite3" << int(Source::Archive)
                                         << int(RecorderImport::Stage::Attach) << "Attaching";
        // A valid SQLite file with only the table Other attaches, then fails once Data is looked
        // up.
        QTest::newRow("archive without Data") << "empty" << int(Source::Archive) << int(RecorderImport::Stage::Later)
                                              << "no table Data";
        // 4096 bytes of text are not a database, so attaching fails; the file name also holds a
        // quote, # and ?.
        QTest::newRow("not a database") << "text" << int(Source::Archive) << int(RecorderImport::Stage::Attach)
                                        << "Attaching";
    }
    void sourceFailures()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(int, stage);
        QFETCH(QString, message);
        QSqlDatabase db = newApp();
        storeTwoInstruments();
        // The placeholder paths in the data rows are turned into real files here: an archive
        // without Data, or a text file.
        if (path == "empty")
            path = source("Other", {"date", "time"}, {});
        else if (path == "text")
            path = testdb::writeFile(dir.filePath("it's a #1 file?.sqlite3"), QByteArray(4096, 'x'));
        else
            path = dir.filePath(path);
        const QStringList before = snapshot(db);
        RecorderImport import;
        QCOMPARE(importFrom(path, kHall, Source(kind), nullptr, &import), Result::Failed);
        // failedAt reports the stage at which the import stopped.
        QCOMPARE(int(import.failedAt()), stage);
        QVERIFY2(import.errorText().contains(message), qPrintable(import.errorText()));
        // A failure while reading the source leaves the stored data as it was.
        QCOMPARE(snapshot(db), before);
    }

    // A path with quotes and URI characters attaches as it is.
    void pathWithQuotes()
    {
        newApp();
        const QString plain = source("Data", {"date", "time", "a"}, {{"2026-01-01", "10:00:00", "1"}});
        // A # or ? would start a URI fragment or query, and %20 would decode to a space if the
        // path were read as a URI; the import must still open this exact file.
        const QString odd = dir.filePath("it's \"odd\" #1 ?x=%20.sqlite3");
        QVERIFY(QFile::copy(plain, odd));
        QCOMPARE(importFrom(odd, kHall, Source::Archive), Result::Done);
        QCOMPARE(rows(app(), "SELECT \"a (Hall)\" FROM DataMoxB"), QStringList{"1"});
    }

    // A cancel at any point between the steps rolls everything back.
    void cancelAtEveryStep()
    {
        // A first, uncancelled run counts the progress callbacks, which sets how many cancel
        // points the loop tries.
        int steps = 0;
        {
            newApp();
            storeTwoInstruments();
            QCOMPARE(importFrom(mixedRows(), kHall, Source::ReaderTable, [&](int) { ++steps; }), Result::Done);
            // The counting run's database is dropped, and each iteration then starts from a new
            // one.
            Connections::remove(kApp);
        }
        // Requires a good number of cancel points, so the loop exercises more than a couple of
        // steps.
        QVERIFY(steps >= 8);
        for (int at = 1; at <= steps; ++at) {
            // Clears the flag the previous iteration set.
            cancel.storeRelease(0);
            QSqlDatabase db = newApp();
            storeTwoInstruments();
            const QStringList before = snapshot(db);
            int call = 0;
            // Imports for kQuoted, an instrument with no columns yet, so a cancelled run would
            // also have columns and Parameters rows to roll back.
            const Result result = importFrom(mixedRows(), kQuoted, Source::ReaderTable, [&](int) {
                // Sets the flag on the at-th progress call, so each iteration cancels at a later
                // step than the one before.
                if (++call == at)
                    cancel.storeRelease(1);
            });
            QVERIFY2(result == Result::Cancelled, qPrintable(QString::number(at)));
            QVERIFY2(snapshot(db) == before, qPrintable(QString::number(at)));
            // Drops the test's copy of the handle, so no reference remains when the connection is
            // removed.
            db = QSqlDatabase();
            Connections::remove(kApp);
        }
    }

    // The merge alone: ids follow date and time whatever the new rows'
    // order, and only rows from the first new time on are written again.
    void mergeRewritesOnlyTheTail()
    {
        QSqlDatabase db = newApp();
        QList<QStringList> first;
        // Worked example: even seconds from 10:00:00 to 10:00:48 give 25 stored rows.
        for (int s = 0; s < 50; s += 2)
            first << QStringList{"2026-01-01", QStringLiteral("10:00:%1").arg(s, 2, 10, QLatin1Char('0')), "x", "y"};
        QCOMPARE(importFrom(csvRows(first), kHall), Result::Done);
        RecorderImport import;
        // The new rows are given out of order, 10:00:45 before 10:00:41.
        QCOMPARE(importFrom(csvRows({{"2026-01-01", "10:00:45", "1", "2"}, {"2026-01-01", "10:00:41", "3", "4"}}),
                            kHall, Source::ReaderTable, nullptr, &import),
                 Result::Done);
        // 10:00:42, 44, 46, 48 move; 41 and 45 are new.
        QCOMPARE(import.rewritten(), qint64(6));
        // 25 stored rows plus 2 new ones.
        QCOMPARE(import.rowCount(), qint64(27));
        // A row passes when its id equals the number of rows at or before its time; all 27 passing
        // means the ids are exactly 1 to 27 in time order.
        QCOMPARE(column(db, "SELECT count(*) FROM DataMoxB WHERE id = (SELECT count(*) FROM DataMoxB d2 WHERE "
                            "d2.time <= DataMoxB.time)"),
                 QStringList{"27"});
        // By id, 10:00:41 with a=3 comes before 10:00:45 with a=1.
        QCOMPARE(column(db, "SELECT \"a (Hall)\" FROM DataMoxB WHERE time IN ('10:00:41', '10:00:45') ORDER BY id"),
                 (QStringList{"3", "1"}));
    }

    // The statements that name every column go in batches that follow the
    // connection's own column limit (lowered here), and the table is held to
    // that limit, nothing of a refused file stored.
    void connectionsColumnLimit()
    {
        QSqlDatabase db = newApp();
        // sqlite3_limit returns the previous limit while setting the new one, so this checks the
        // default of 2000 and lowers the limit to 40.
        QCOMPARE(sqlite3_limit(Connections::handle(db), SQLITE_LIMIT_COLUMN, 40), 2000);
        QStringList columns{"date", "time"};
        // stored holds the values 1 to 30. first is all x, and second repeats the even column
        // numbers but puts y in the odd columns.
        QStringList stored{"2026-01-01", "10:00:00"}, first{"2026-01-01", "10:00:00"}, second = first;
        for (int c = 1; c <= 30; ++c) {
            columns << QStringLiteral("c%1").arg(c);
            stored << QString::number(c);
            first << QStringLiteral("x");
            second << (c % 2 == 0 ? QString::number(c) : QStringLiteral("y"));
        }
        // Creates 33 columns: id, date, time and c1 to c30 for Hall.
        QCOMPARE(importFrom(source("DataMoxB", columns, {stored}), kHall), Result::Done);
        const QStringList before = snapshot(db);
        // The time twice: the first row's values lost to the second's, the
        // second's odd columns to the stored values.
        RecorderImport import;
        QCOMPARE(importFrom(source("DataMoxB", columns, {first, second}), kHall, Source::ReaderTable, nullptr, &import),
                 Result::Done);
        // Worked example: both rows share a time, so all 30 values of first are lost to second.
        QCOMPARE(import.repeatedInFile(), qint64(30));
        // The 15 odd columns of second hold y against the stored numbers; the stored values win
        // for a reader table, and the 15 even columns already match. The table therefore ends up
        // unchanged.
        QCOMPARE(import.differing(), qint64(15));
        QCOMPARE(snapshot(db), before);

        // 3 + 30 + 8 columns: one past the limit.
        QCOMPARE(importFrom(source("DataMoxB", columns.mid(0, 10), {stored.mid(0, 10)}), kYard, Source::ReaderTable,
                            nullptr, &import),
                 Result::Failed);
        // A file that would overflow the table is refused as a whole, so the snapshot stays the
        // same.
        QCOMPARE(import.failedAt(), RecorderImport::Stage::Refused);
        // Worked example: columns.mid(0, 10) has eight value columns, and 33 plus 8 makes 41, one
        // more than the limit of 40.
        QCOMPARE(import.errorText(), QStringLiteral("The table DataMoxB, which all recorders of this kind in the "
                                                    "database share, would need 41 columns for this file, more than "
                                                    "the 40 a table can hold. Nothing was imported."));
        QCOMPARE(snapshot(db), before);
        // At the limit it fits.
        QCOMPARE(importFrom(source("DataMoxB", columns.mid(0, 9), {stored.mid(0, 9)}), kYard), Result::Done);
        // With nine source columns Yard adds seven, bringing the table to exactly 40.
        QCOMPARE(testdb::columns(db, "DataMoxB").size(), 40);
    }
};

QUORLOG_TEST_MAIN(TestRecorderImport)
#include "tst_recorderimport.moc"
