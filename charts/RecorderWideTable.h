#pragma once
// What the chart models of the recorders' wide tables (one row per recording
// instant: id, date, time, then one text column per quantity) share: reading
// a row's time, turning a cell into a chart value, the display units of the
// recorder's settings database, and the window of a chart section, which is
// taken by row position so that every row belongs to exactly one section.
#include "chartlib/ChartTypes.h"
#include "common/SqliteStatement.h"
#include "readers/MoxBSettingsUnits.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <cmath>
#include <string_view>


namespace recorderwide {

// Milliseconds since 1970 of a row's "yyyy-MM-dd" date and "HH:mm:ss" or
// "HH:mm:ss.zzz" time, read as UTC wall time (the recorders write UTC).
// Up to three digits after the point are milliseconds, as timeExpression()
// reads them. False when either text is not such a date or time.
bool parseMsecs(const QString &date, const QString &time, qint64 *msecs);
// The same of the texts as SQLite keeps them (UTF-8).
bool parseMsecs(std::string_view date, std::string_view time, qint64 *msecs);

// The times of a section's rows, read as parseMsecs reads them: the day of
// a date read before is not worked out again (a section's rows share a few
// dates, and the day's count was a good part of reading a row's time).
class RowTime
{
public:
    bool read(std::string_view date, std::string_view time, qint64 *msecs);

private:
    char m_date[10] = {};
    qint64 m_dayStart = 0;
    bool m_known = false;
};

// The same in SQL over the columns date and time; NULL when unreadable.
QString timeExpression();

// The chart value of a cell: its number, or the no-value marker for NULL,
// empty text, the recorders' empty-cell words (blank, n/a, ---, none in any
// case, blanks around) and anything that is not a finite number.
double cellValue(const QVariant &cell);
// The same of a statement's cell in its current row, read without making
// a QVariant of it.
double cellValue(const SqliteStatement &row, int column);
// The same of the cell as taken from that row and column.
double cellValue(const SqliteStatement &row, int column, const SqliteStatement::Cell &cell);

// cellValue of the cell, with the cells of a recorder's table read here:
// numbers, NULL, the empty text and plain decimal texts (a wide section is
// millions of them).
inline double chartValue(const SqliteStatement &row, int column, const SqliteStatement::Cell &cell)
{
    switch (cell.type) {
    case SqliteStatement::Float:
        return std::isfinite(cell.real) ? cell.real : chartlib::Chart::NoValue;
    case SqliteStatement::Null:
        return chartlib::Chart::NoValue;
    case SqliteStatement::Integer:
        return double(cell.integer);
    case SqliteStatement::Text: {
        if (cell.text.empty())
            return chartlib::Chart::NoValue;
        double v = 0;
        if (SqliteStatement::plainDecimal(cell.text, &v))
            return v;
        break;
    }
    case SqliteStatement::Blob:
        break;
    }
    return cellValue(row, column, cell);
}

// The chart values (chartValue) of the current row's cells first .. first +
// count - 1 into out[0][at] .. out[count - 1][at]: one call a row, the cells
// taken through SQLite's own calls.
void rowValues(const SqliteStatement &row, int first, int count, double *const *out, int at);

// A column of a table, both quoted: SQLite reads an unknown lone "name" as
// text, so a column gone from the table would count every row and chart its
// name; qualified, it is an error.
QString column(const QString &table, const QString &name);

// " ORDER BY <order> LIMIT ? OFFSET ?" with the section's length and start
// bound in that order: rows rowIndex .. rowIndex + rowLen - 1 of the order.
QString positionWindowClause(const QString &order);

// Display units of the recorder's channels from the settings loaded into the
// session ("Data_con_1"); none when no settings file is loaded.
MoxBSettingsUnits sessionSettingsUnits();

} // namespace recorderwide
