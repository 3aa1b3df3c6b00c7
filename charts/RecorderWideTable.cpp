/*
 * Reads the rows of the recorders' wide tables for the chart models: a row's date and time as
 * milliseconds since 1970, and each cell as a chart value or the no-value marker. Each reader has
 * a quick path over SQLite's UTF-8 bytes and a slower Qt path for the shapes it cannot settle. The
 * string_view parseMsecs and RowTime::read fall back to the QString parseMsecs. rowValues,
 * chartValue and cellValue of a statement's cell fall back to cellValue of a QVariant for text
 * outside ASCII and for blobs. The rest builds quoted columns and the ORDER BY/LIMIT/OFFSET window
 * of a section, and loads display units from the settings connection.
 */
#include "charts/RecorderWideTable.h"

#include "charts/AbstractChartModel.h"
#include "common/Connections.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "common/UtcTime.h"
#include "tables/MyAbstractSqlModelMoxB.h"

#include <QSqlError>
#include <sqlite3.h>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace recorderwide {

namespace {

// The connection sessionSettingsUnits looks up; when it is missing or closed, no units are loaded.
const QString SettingsConnection = QStringLiteral("Data_con_1");

} // namespace

bool parseMsecs(const QString &date, const QString &time, qint64 *msecs)
{
    const QDate d = utc::parseDate(date, QStringLiteral("yyyy-MM-dd"));
    // A time shorter than eight characters cannot hold HH:mm:ss.
    if (!d.isValid() || time.size() < 8)
        return false;
    const QTime clock = utc::parseTime(time.left(8), QStringLiteral("HH:mm:ss"));
    if (!clock.isValid())
        return false;
    int ms = 0;
    // The tail must be a point followed by at least one character, and every character must be a
    // digit: "12:00:00.5" gives 5 ms and "12:00:00.123456" gives 123 ms.
    if (time.size() > 8) {
        // ".z" to ".zzz": the digits are milliseconds, as the SQL reads them.
        if (time.at(8) != QLatin1Char('.') || time.size() == 9)
            return false;
        const QString digits = time.mid(9);
        for (const QChar c : digits)
            if (!c.isDigit())
                return false;
        // Digits past the third are checked but dropped.
        ms = digits.left(3).toInt();
    }
    *msecs = utc::make(d, clock).toMSecsSinceEpoch() + ms;
    return true;
}

namespace {

// Milliseconds since midnight of "HH:mm:ss" or "HH:mm:ss.z" (up to nine
// digits, of which three are milliseconds).
utc::Shape clockTime(std::string_view time, qint64 *msecs)
{
    // Eighteen is the eight clock characters, the point and nine digits.
    if (time.size() < 8 || time.size() > 18)
        return utc::Shape::Other;
    const int fraction = time.size() > 9 && time[8] == '.' ? utc::digits(time.data() + 9, int(time.size()) - 9) : -1;
    // A lone trailing point ("HH:mm:ss.") leaves fraction at -1 and so returns Other; the QString
    // parser then rejects it.
    if (time.size() > 8 && fraction < 0)
        return utc::Shape::Other;
    qint64 clock = 0;
    const utc::Shape shape = utc::readClock(time.substr(0, 8), &clock);
    if (shape != utc::Shape::Valid)
        return shape;
    // Only the first three digits count, as in the QString parser: ".5" is 5 ms, not 500.
    const int ms = fraction >= 0 ? utc::digits(time.data() + 9, qMin(3, int(time.size()) - 9)) : 0;
    *msecs = clock + ms;
    return utc::Shape::Valid;
}

} // namespace

bool parseMsecs(std::string_view date, std::string_view time, qint64 *msecs)
{
    // The recorders' own "yyyy-MM-dd" and "HH:mm:ss[.zzz]" are read here:
    // the format parser took longer than the rest of a chart row. Any other
    // shape goes to utc's reader of the formats, which reads it as the
    // toolkit's parser does.
    qint64 day = 0;
    qint64 clock = 0;
    const utc::Shape dateShape = utc::readDay(date, &day);
    const utc::Shape timeShape = clockTime(time, &clock);
    // Other on either side means the quick readers cannot settle the text, so both texts go to the
    // QString parser, which may still accept them.
    if (dateShape == utc::Shape::Other || timeShape == utc::Shape::Other) {
        return parseMsecs(QString::fromUtf8(date.data(), int(date.size())),
                          QString::fromUtf8(time.data(), int(time.size())), msecs);
    }
    // Invalid is final: there is no fallback to the QString parser.
    if (dateShape == utc::Shape::Invalid || timeShape == utc::Shape::Invalid)
        return false;
    *msecs = day + clock;
    return true;
}

// Keeps the first ten bytes and the day start of the last date that utc::readDay read as Valid.
// For later rows on that date, only the clock is read.
bool RowTime::read(std::string_view date, std::string_view time, qint64 *msecs)
{
    // The whole date must equal the ten cached bytes, so only a ten-character date can match;
    // m_date is read only after m_known is set.
    if (m_known && date == std::string_view(m_date, sizeof m_date)) {
        qint64 clock = 0;
        switch (clockTime(time, &clock)) {
        case utc::Shape::Valid:
            *msecs = m_dayStart + clock;
            return true;
        case utc::Shape::Invalid:
            return false;
        // A clock shape the quick reader cannot settle is read in full, date included.
        case utc::Shape::Other:
            break;
        }
        return parseMsecs(date, time, msecs);
    }
    qint64 day = 0;
    // Only a Valid date replaces the cache; any other date leaves the cached one in place. Either
    // way this row goes through parseMsecs.
    if (utc::readDay(date, &day) == utc::Shape::Valid) {
        std::copy_n(date.data(), sizeof m_date, m_date);
        m_dayStart = day;
        m_known = true;
    }
    return parseMsecs(date, time, msecs);
}

QString timeExpression()
{
    // One text for both families' tables.
    return MyAbstractSqlModelMoxB::timeExpression();
}

double cellValue(const QVariant &cell)
{
    if (cell.isNull())
        return AbstractChartModel::NoValue;
    // Trimmed and lowered, so " N/A " and "None" are empty-cell words.
    const QString s = cell.toString().trimmed().toLower();
    if (s.isEmpty() || s == QLatin1String("blank") || s == QLatin1String("n/a") || s == QLatin1String("---")
        || s == QLatin1String("none"))
        return AbstractChartModel::NoValue;
    bool ok = false;
    // The number is read from the original variant, not from the trimmed text.
    const double v = cell.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no axis can hold them.
    return ok && std::isfinite(v) ? v : AbstractChartModel::NoValue;
}

double cellValue(const SqliteStatement &row, int column)
{
    return cellValue(row, column, row.cell(column));
}

double cellValue(const SqliteStatement &row, int column, const SqliteStatement::Cell &cell)
{
    switch (cell.type) {
    case SqliteStatement::Null:
        return AbstractChartModel::NoValue;
    case SqliteStatement::Integer:
        // Its text is digits: never an empty-cell word.
        return double(cell.integer);
    case SqliteStatement::Float:
        return std::isfinite(cell.real) ? cell.real : AbstractChartModel::NoValue;
    case SqliteStatement::Text: {
        const std::string_view raw = cell.text;
        double v = 0;
        // Most cells: a plain number, which is no empty-cell word.
        if (SqliteStatement::plainDecimal(raw, &v))
            return v;
        // The untrimmed raw text is kept for asciiNumber below; only the word check uses the
        // trimmed copy.
        std::string_view text = raw;
        // Past ASCII, trimming and lower case are Unicode's: the QVariant's
        // reading decides.
        for (const char c : text)
            if (uchar(c) >= 0x80)
                return cellValue(row.value(column));
        // QChar::isSpace of ASCII.
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        // No empty-cell word is longer than five characters, so longer text skips the check, and
        // five bytes are enough for the lower-case copy.
        if (text.size() <= 5) {
            char lower[5];
            for (size_t i = 0; i < text.size(); ++i)
                lower[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] - 'A' + 'a') : text[i];
            const std::string_view word(lower, text.size());
            if (word.empty() || word == "blank" || word == "n/a" || word == "---" || word == "none")
                return AbstractChartModel::NoValue;
        }
        bool ok = false;
        // When asciiNumber returns false, the text leaves the switch and the QVariant reading
        // below decides; otherwise ok and finiteness decide.
        if (!SqliteStatement::asciiNumber(raw, &v, &ok))
            break;
        return ok && std::isfinite(v) ? v : AbstractChartModel::NoValue;
    }
    // Blobs are read only through the QVariant path at the end.
    case SqliteStatement::Blob:
        break;
    }
    return cellValue(row.value(column));
}

void rowValues(const SqliteStatement &row, int first, int count, double *const *out, int at)
{
    sqlite3_stmt *const stmt = row.handle();
    for (int i = 0; i < count; ++i) {
        sqlite3_value *const v = sqlite3_column_value(stmt, first + i);
        double value = AbstractChartModel::NoValue;
        // Floats and most text are handled inline; integers and blobs go through chartValue.
        switch (sqlite3_value_type(v)) {
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(v);
            if (std::isfinite(real))
                value = real;
            break;
        }
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            // The text first: its length is the length of that text.
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int bytes = sqlite3_value_bytes(v);
            // Empty text is the no-value marker, as in chartValue.
            if (bytes == 0 || !text)
                break;
            SqliteStatement::Cell cell;
            cell.type = SqliteStatement::Text;
            cell.text = std::string_view(text, size_t(bytes));
            if (!SqliteStatement::plainDecimal(cell.text, &value))
                value = cellValue(row, first + i, cell);
            break;
        }
        default:
            value = chartValue(row, first + i, row.cell(first + i));
            break;
        }
        // out[i] is the series of cell first + i, and at is this row's slot in each series.
        out[i][at] = value;
    }
}

QString column(const QString &table, const QString &name)
{
    return sql::quoteIdentifier(table) + QLatin1Char('.') + sql::quoteIdentifier(name);
}

QString positionWindowClause(const QString &order)
{
    return QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?");
}

// Returns empty units, with a trace warning, when the connection is missing or not open; otherwise
// load fills them from that database.
MoxBSettingsUnits sessionSettingsUnits()
{
    MoxBSettingsUnits units;
    if (!Connections::contains(SettingsConnection)) {
        TRACE() << "Warning: INTERNAL_DB_CON_NAME_1 database connection does not exist! Skipping additional tables.";
        return units;
    }
    QSqlDatabase settings = Connections::database(SettingsConnection);
    if (!settings.isValid() || !settings.isOpen()) {
        TRACE() << "Warning: INTERNAL_DB_CON_NAME_1 database connection is not open! Skipping additional tables.";
        return units;
    }
    units.load(settings);
    return units;
}

} // namespace recorderwide
