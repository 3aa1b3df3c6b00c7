/*
 * Reads a settings CSV made of sections into SQLite tables, one table per section, inside one
 * transaction that is committed only after the last line. A line of one field is either a
 * wire-type line, which alters or updates the temperature table, or a section title, which drops
 * and recreates the table of that name. The next line of several fields is that section's header
 * and becomes its TEXT columns, and the lines after it become its rows. The cancel flag is read
 * before each line and at the end, and any failure is reported through fail and ends the parse
 * with false.
 */
#include "readers/moxbdatabasecsvsetting.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "readers/ReaderText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

namespace {

// Marked for translation in this context only; m_kit.text looks texts up by their English wording,
// as the cancel message below does.
[[maybe_unused]] const char *const kKitTexts[] = {
    QT_TRANSLATE_NOOP("moxbdatabasecsvsetting", "Unable to open file"),
    QT_TRANSLATE_NOOP("moxbdatabasecsvsetting", "Parser work was canceled in: "),
};
const char *const kReservedTitle = QT_TRANSLATE_NOOP("moxbdatabasecsvsetting", "Invalid section title in file");
const char *const kInvalidLine = QT_TRANSLATE_NOOP("moxbdatabasecsvsetting", "Invalid line in file");

// The reader needs no line limit of its own: it reads through a text stream.
constexpr int kUnusedLineLength = 2;

// Section titles that would replace the application's own tables; isReservedTitle refuses them
// unless m_applicationTitlesAllowed is set.
const char *const kApplicationTables[] = {"Devices",  "Parameters", "Data",     "Events",
                                          "eventData", "DataMoxB",  "DataMoxA", "ParametersSettings"};

// One-field lines that add the wire type to the temperature table rather
// than open a section: the column, or its value for every channel.
struct WireLine
{
    const char *text;
    const char *table;
    const char *column;
    const char *nameColumn; // null: the line adds the column
};
// Looked up by the whole trimmed field, with letter case significant. For example, "2-wire" sets
// "Wires type" to "2-wire" in every row of "Temperature information" whose "Name" is not null.
const WireLine kWireLines[] = {
    {"Wires type", "Temperature information", "Wires type", nullptr},
    {"Typ przewodow", "Temperatura", "Typ przewodow", nullptr},
    {"2-wire", "Temperature information", "Wires type", "Name"},
    {"3-wire", "Temperature information", "Wires type", "Name"},
    {"2-przewodowy", "Temperatura", "Typ przewodow", "Nazwa"},
    {"3-przewodowy", "Temperatura", "Typ przewodow", "Nazwa"},
};

QString numbered(const QString &text, qint64 lineNumber)
{
    return text + QStringLiteral(" (") + QString::number(lineNumber) + QLatin1Char(')');
}

} // namespace

moxbdatabasecsvsetting::moxbdatabasecsvsetting(ProgressDialog *progress, QAtomicInteger<char> *cancelFlag,
                                               QObject *parent)
    : QObject(parent)
    , m_kit("moxbdatabasecsvsetting", progress, cancelFlag, kUnusedLineLength, this)
    , m_cancelFlag(cancelFlag)
{
    m_kit.forwardSignalsTo(this);
}

moxbdatabasecsvsetting::~moxbdatabasecsvsetting() = default;

bool moxbdatabasecsvsetting::openFile(QString path)
{
    return m_kit.openFile(path);
}

// For example, a title "data" or "DATA" is reserved because it matches "Data".
bool moxbdatabasecsvsetting::isReservedTitle(const QString &title)
{
    // SQLite compares table names without regard to letter case.
    for (const char *table : kApplicationTables) {
        if (title.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns false so that callers can end parseFile with a single `return fail(...)`. The trace text
// goes to the log, and the message goes to the console with type 3.
bool moxbdatabasecsvsetting::fail(const QString &trace, const QString &message)
{
    TRACE() << trace;
    emit consoleMessage(message, 3);
    return false;
}

// count holds the rows inserted over all sections so far. It is updated after each row, so it is
// also meaningful after a failure or a cancel.
bool moxbdatabasecsvsetting::parseFile(QSqlDatabase db, int *count, int code)
{
    Q_UNUSED(code)
    // The file, or a pipe whose reads wait for the writer within reach of
    // the cancel.
    QIODevice &file = m_kit.device();
    if (!file.isOpen()) {
        TRACE() << "CSV file not open!";
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    int rows = 0;
    if (count)
        *count = 0;

    TransactionGuard transaction(db);
    if (!transaction.isActive())
        return fail(QStringLiteral("BEGIN: ") + transaction.errorText(), transaction.errorText());
    QSqlQuery query(db);

    // A pipe cannot seek and is read from where it stands; a file is read from its start.
    if (!file.isSequential())
        file.seek(0);
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString tableName;
    QStringList columns;
    bool awaitingHeader = true;
    qint64 lineNumber = 0;

    // The query is released before the rollback, and again before the commit, so that none of its
    // statements is still open on the connection when the transaction ends.
    const auto cancelled = [&]() {
        if (!m_cancelFlag || m_cancelFlag->loadAcquire() == 0)
            return false;
        query = QSqlQuery();
        transaction.rollback();
        emit consoleMessage(m_kit.text("Parser work was canceled in: ") + QString::number(timer.elapsed())
                                + QStringLiteral(" ms"),
                            0);
        return true;
    };
    while (!in.atEnd()) {
        if (cancelled())
            return false;
        // lineNumber counts blank lines too, so a message names the line as it stands in the file.
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        // Fields may be quoted ("No","Name","Value"): the quotes are the
        // file's, not part of the names or values.
        const QStringList fields = readers::splitCsvLine(line);

        // Any line of a single field is handled here, even inside a section. A section's header
        // and its rows therefore need at least two fields each, or a row would start a new
        // section.
        if (fields.size() == 1) {
            const QString t = fields.first().trimmed();
            TRACE() << "tmpCurrTableName: " << t;
            const WireLine *wire = nullptr;
            for (const WireLine &w : kWireLines) {
                if (t == QLatin1String(w.text))
                    wire = &w;
            }
            if (wire) {
                const QString table = sql::quoteIdentifier(QLatin1String(wire->table));
                const QString column = sql::quoteIdentifier(QLatin1String(wire->column));
                bool ok = false;
                if (!wire->nameColumn) {
                    ok = query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT;").arg(table, column));
                } else {
                    ok = query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 IS NOT NULL;")
                                           .arg(table, column,
                                                sql::quoteIdentifier(QLatin1String(wire->nameColumn))));
                    if (ok) {
                        query.addBindValue(t);
                        ok = query.exec();
                    }
                }
                if (!ok)
                    return fail(QStringLiteral("Error creating collumn: ") + query.lastError().text(),
                                query.lastError().text());
                continue;
            }
            // Checked before the wire lines are excluded, so a wire line never reaches it; only a
            // real section title can be refused.
            if (!m_applicationTitlesAllowed && isReservedTitle(t)) {
                return fail(QStringLiteral("Section title of an application table: ") + t,
                            numbered(m_kit.text(kReservedTitle), lineNumber));
            }
            // Every title containing "Ustawienia og" is stored under the one table name
            // "Ustawienia ogolne", whatever follows that text.
            tableName = t.contains(QLatin1String("Ustawienia og")) ? QStringLiteral("Ustawienia ogolne") : t;
            columns.clear();
            awaitingHeader = true;
            TRACE() << "Creating table:" << tableName;
            // A table left from an earlier import, or from the same title seen earlier in this
            // file, is dropped so that the section starts empty.
            query.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(sql::quoteIdentifier(tableName)));
            continue;
        }

        // Lines before the first section title belong to no table and are skipped.
        if (tableName.isEmpty())
            continue;

        // The header's fields become the column names as written. Two equal names make CREATE
        // TABLE fail, and so does the parse.
        if (awaitingHeader) {
            columns = fields;
            QStringList defs;
            for (const QString &c : qAsConst(columns))
                defs << sql::quoteIdentifier(c) + QStringLiteral(" TEXT");
            const QString create = QStringLiteral("CREATE TABLE %1 (%2)")
                                       .arg(sql::quoteIdentifier(tableName), defs.join(QStringLiteral(", ")));
            if (!query.exec(create))
                return fail(QStringLiteral("Error creating table: ") + query.lastError().text(),
                            query.lastError().text());
            awaitingHeader = false;
            continue;
        }

        // A value past the header's columns has no column to go to; empty
        // trailing fields (a final comma) are no values.
        for (int i = columns.size(); i < fields.size(); ++i) {
            if (!fields.at(i).trimmed().isEmpty())
                return fail(QStringLiteral("Row wider than its header in ") + tableName,
                            numbered(m_kit.text(kInvalidLine), lineNumber));
        }
        if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                               .arg(sql::quoteIdentifier(tableName), sql::placeholders(columns.size())))) {
            return fail(QStringLiteral("Error inserting row into table ") + tableName + QStringLiteral(":")
                            + query.lastError().text(),
                        query.lastError().text());
        }
        // A row shorter than its header gets NULL in its missing columns, because an empty
        // string-typed QVariant is bound.
        for (int i = 0; i < columns.size(); ++i)
            query.addBindValue(i < fields.size() ? QVariant(fields.at(i).trimmed()) : QVariant(QVariant::String));
        if (!query.exec()) {
            return fail(QStringLiteral("Error inserting row into table ") + tableName + QStringLiteral(":")
                            + query.lastError().text(),
                        query.lastError().text());
        }
        ++rows;
        if (count)
            *count = rows;
    }

    // A pipe's wait that the cancel stopped ends the stream as its end would.
    if (cancelled())
        return false;
    query = QSqlQuery();
    if (!transaction.commit())
        return fail(QStringLiteral("COMMIT: ") + transaction.errorText(), transaction.errorText());
    TRACE() << "Parsing completed. Total rows inserted:" << rows;
    return true;
}
