#pragma once
// The cells of a report as the statement gave them: a value as its double,
// a time as its milliseconds since 1970 UTC. A cell's text is made when it
// is shown or printed; 90,000 rows of 22 cells are numbers, not 2 M strings.
//
// Copies share the cells (the PDF export reads one on its worker while the
// model may take the next report); a report is built into its own object
// and handed over whole, never changed where it is shared.
#include <QSharedDataPointer>
#include <QString>
#include <QVector>

#include <vector>

class ReportCells
{
public:
    enum class Kind : quint8 {
        Missing, // "---": no value
        Empty,   // "": a time that could not be read
        Time,    // the time in the report's date-time format
        Value,   // the value with two decimals
        ValueAt, // the value, "\n(", the time of its sample, ")"
        Text,    // a text kept as it came, where no other kind says it
    };

    // The format that times are written in; the statements' own one is
    // written without the general date-time code.
    static const QString DefaultFormat;

    explicit ReportCells(const QString &dateTimeFormat = DefaultFormat);
    ReportCells(const ReportCells &other);
    ReportCells &operator=(const ReportCells &other);
    ~ReportCells();

    int rowCount() const;
    int columnCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    QString dateTimeFormat() const;

    Kind kind(int row, int column) const;
    // The text shown and printed; "" outside the cells.
    QString text(int row, int column) const;
    // Every cell's text, row by row (small reports and their checks).
    QVector<QVector<QString>> texts() const;

    // Building: a row of columnCount "---" cells (the first row sets the
    // count), then the cells of that last row.
    void addRow(int columns);
    void setMissing(int column);
    void setEmpty(int column);
    void setTime(int column, qint64 ms);
    void setValue(int column, double value);
    void setValueAt(int column, double value, qint64 ms);
    void setText(int column, const QString &text);
    // A row of texts as given, padded with "" to the row width.
    void append(const QVector<QString> &texts);
    ReportCells &operator<<(const QVector<QString> &texts)
    {
        append(texts);
        return *this;
    }
    void clear();
    void swap(ReportCells &other) noexcept { d.swap(other.d); }

    // What the cells hold, in bytes, and how many of them are texts.
    qint64 heldBytes() const;
    int textCount() const;

    // A time written "yyyy-MM-dd HH:mm:ss" read as UTC; false unless the
    // text is exactly that form and a valid date and time.
    static bool readTime(const QString &text, qint64 *ms);
    // The other way, for any time from year 1 to 9999.
    static QString timeText(qint64 ms);
    // A value as the report writes it.
    static QString valueText(double value) { return QString::number(value, 'f', 2); }

private:
    struct Data;
    // Rows are kept in blocks: growing never copies the cells made before,
    // and nothing beyond the last block is reserved.
    static constexpr int BlockShift = 10;
    static constexpr int BlockRows = 1 << BlockShift;
    struct Cell
    {
        double value;
        qint64 ms; // of Time and ValueAt; the text's index for Text
    };
    Cell &at(int column, Kind kind);
    QString timeOf(qint64 ms) const;

    QSharedDataPointer<Data> d;
};
