/*
 * Stores report cells as typed numbers in blocks of rows and turns them into text only when asked.
 * Building goes addRow, then set* calls on that newest row, each writing a kind and a Cell at the
 * same index. Reads find a row by its block (row >> BlockShift) and its place within the block. A
 * Text cell points by index into one list of texts. Copies share Data until a non-const access
 * through d detaches one, so building never changes a copy being read elsewhere.
 */
#include "reports/ReportCells.h"

#include "common/UtcTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

const QString ReportCells::DefaultFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

struct ReportCells::Data : public QSharedData
{
    QString format;
    bool defaultFormat = true;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<Cell>> cells; // one per block of rows
    std::vector<std::vector<Kind>> kinds;
    QVector<QString> texts;               // of the Text cells
};

ReportCells::ReportCells(const QString &dateTimeFormat)
    : d(new Data)
{
    d->format = dateTimeFormat;
    d->defaultFormat = dateTimeFormat == DefaultFormat;
}

ReportCells::ReportCells(const ReportCells &other) = default;
ReportCells &ReportCells::operator=(const ReportCells &other) = default;
ReportCells::~ReportCells() = default;

int ReportCells::rowCount() const
{
    return d->rows;
}

int ReportCells::columnCount() const
{
    // No rows means no columns, both before the first addRow and after clear.
    return d->rows > 0 ? d->columns : 0;
}

QString ReportCells::dateTimeFormat() const
{
    return d->format;
}

void ReportCells::clear()
{
    // Only the format outlives a clear: the fresh Data drops the cells, kinds and texts, while a
    // copy sharing the old Data keeps them.
    const QString format = d->format;
    d = new Data;
    d->format = format;
    d->defaultFormat = format == DefaultFormat;
}

void ReportCells::addRow(int columns)
{
    // Taking a non-const reference detaches a shared copy first, so rows are never added to cells
    // that another copy reads.
    Data &data = *d;
    if (data.rows == 0) {
        // Only the first row sets the width; later calls keep it whatever count they pass, and a
        // negative count becomes zero.
        data.columns = qMax(0, columns);
        data.cells.clear();
        data.kinds.clear();
    }
    // The row about to be added picks its block: with BlockShift 10, row 1023 is the last of block
    // 0 and row 1024 opens block 1.
    const size_t block = size_t(data.rows >> BlockShift);
    if (block == data.cells.size()) {
        data.cells.emplace_back();
        data.kinds.emplace_back();
        // The first block grows with a small report; the next ones are
        // taken whole once.
        if (block > 0) {
            data.cells.back().reserve(size_t(BlockRows) * size_t(data.columns));
            data.kinds.back().reserve(size_t(BlockRows) * size_t(data.columns));
        }
    }
    // Each new row starts as Missing cells, so a cell left unset shows "---".
    data.cells.back().resize(data.cells.back().size() + size_t(data.columns), Cell{0, 0});
    data.kinds.back().resize(data.kinds.back().size() + size_t(data.columns), Kind::Missing);
    ++data.rows;
}

ReportCells::Cell &ReportCells::at(int column, Kind kind)
{
    Q_ASSERT(d->rows > 0 && column >= 0 && column < d->columns);
    Data &data = *d;
    // This is the last row's place in its block: with 1500 rows the row is 1499, and 1499 & 1023 =
    // 475, so with 22 columns column 3 sits at 475 * 22 + 3 = 10453.
    const size_t i = size_t((data.rows - 1) & (BlockRows - 1)) * size_t(data.columns) + size_t(column);
    data.kinds.back()[i] = kind;
    return data.cells.back()[i];
}

void ReportCells::setMissing(int column)
{
    at(column, Kind::Missing);
}

void ReportCells::setEmpty(int column)
{
    at(column, Kind::Empty);
}

void ReportCells::setTime(int column, qint64 ms)
{
    at(column, Kind::Time).ms = ms;
}

void ReportCells::setValue(int column, double value)
{
    at(column, Kind::Value).value = value;
}

void ReportCells::setValueAt(int column, double value, qint64 ms)
{
    Cell &cell = at(column, Kind::ValueAt);
    cell.value = value;
    cell.ms = ms;
}

void ReportCells::setText(int column, const QString &text)
{
    // A Text cell holds no string itself: its ms field holds the index the text gets in the texts
    // list.
    at(column, Kind::Text).ms = d->texts.size();
    // The empty text is '', never a null text.
    d->texts.append(text.isNull() ? QString(QLatin1String("")) : text);
}

void ReportCells::append(const QVector<QString> &texts)
{
    // The row is fitted to the width set by the first row: a short row gets Empty cells, and texts
    // beyond the width are dropped.
    addRow(texts.size());
    for (int c = 0; c < d->columns; ++c) {
        if (c < texts.size())
            setText(c, texts.at(c));
        else
            setEmpty(c);
    }
}

ReportCells::Kind ReportCells::kind(int row, int column) const
{
    if (row < 0 || row >= d->rows || column < 0 || column >= d->columns)
        return Kind::Empty;
    return d->kinds[size_t(row >> BlockShift)][size_t(row & (BlockRows - 1)) * size_t(d->columns) + size_t(column)];
}

QString ReportCells::text(int row, int column) const
{
    if (row < 0 || row >= d->rows || column < 0 || column >= d->columns)
        return QString(QLatin1String(""));
    const size_t block = size_t(row >> BlockShift);
    const size_t i = size_t(row & (BlockRows - 1)) * size_t(d->columns) + size_t(column);
    const Cell &cell = d->cells[block][i];
    switch (d->kinds[block][i]) {
    case Kind::Missing:
        return QStringLiteral("---");
    case Kind::Empty:
        break;
    case Kind::Time:
        return timeOf(cell.ms);
    case Kind::Value:
        return valueText(cell.value);
    case Kind::ValueAt:
        // A value of 12.5 is written "12.50", then a line break, then its sample time in
        // parentheses.
        return valueText(cell.value) + QStringLiteral("\n(") + timeOf(cell.ms) + QLatin1Char(')');
    case Kind::Text:
        return d->texts.at(int(cell.ms));
    }
    return QString(QLatin1String(""));
}

QVector<QVector<QString>> ReportCells::texts() const
{
    QVector<QVector<QString>> out;
    out.reserve(d->rows);
    for (int r = 0; r < d->rows; ++r) {
        QVector<QString> row;
        row.reserve(d->columns);
        for (int c = 0; c < d->columns; ++c)
            row << text(r, c);
        out << row;
    }
    return out;
}

qint64 ReportCells::heldBytes() const
{
    // Counts reserved capacity, not only the cells in use, plus two bytes per UTF-16 character of
    // each text's buffer.
    qint64 bytes = sizeof(Data);
    for (const auto &block : d->cells)
        bytes += qint64(block.capacity()) * qint64(sizeof(Cell));
    for (const auto &block : d->kinds)
        bytes += qint64(block.capacity()) * qint64(sizeof(Kind));
    for (const QString &text : d->texts)
        bytes += qint64(sizeof(QString)) + qint64(text.capacity()) * 2;
    return bytes;
}

int ReportCells::textCount() const
{
    return d->texts.size();
}

QString ReportCells::timeOf(qint64 ms) const
{
    if (d->defaultFormat)
        return timeText(ms);
    // Any other format goes through QDateTime in UTC, so the stored milliseconds read the same in
    // every time zone.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(d->format);
}

namespace {

constexpr qint64 DayMs = 86400000;
// QDate's Julian day of 1970-01-01.
constexpr qint64 EpochJulianDay = 2440588;

int digit(QChar c)
{
    const int v = c.unicode() - '0';
    return v >= 0 && v <= 9 ? v : -1;
}

int twoDigits(const QString &s, int at)
{
    const int a = digit(s.at(at)), b = digit(s.at(at + 1));
    return a < 0 || b < 0 ? -1 : a * 10 + b;
}

} // namespace

bool ReportCells::readTime(const QString &text, qint64 *ms)
{
    // Only the exact 19-character form with its separators in place is read; anything else fails
    // before any digit is parsed.
    if (text.size() != 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return false;
    const int century = twoDigits(text, 0), year = twoDigits(text, 2);
    const int month = twoDigits(text, 5), day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
    if (century < 0 || year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    // The year is built from two digit pairs; QDate has no year 0, so "0000" fails the validity
    // check below.
    const QDate date(century * 100 + year, month, day);
    // Impossible days, such as a 31st in a 30-day month, and hour 24 fail here; otherwise the
    // result is days since the epoch times 86,400,000 plus the time of day, so 01:02:03 adds
    // 3,723,000 ms.
    if (!date.isValid() || !QTime::isValid(hour, minute, second))
        return false;
    *ms = (date.toJulianDay() - EpochJulianDay) * DayMs + ((hour * 60 + minute) * 60 + second) * qint64(1000);
    return true;
}

QString ReportCells::timeText(qint64 ms)
{
    return utc::stampText(ms);
}
