/*
 * Builds synthetic MoxB recorder exports as bytes. The header holds record, date and time, then
 * sixty channel titles: six analog inputs and four totalizers, six quantities each. Records are
 * spaced 500 ms apart. Odd records fill only the analog cells and even records only the totalizer
 * cells, so every record leaves half its cells empty. wideFile() instead writes generic V1..Vn
 * columns whose times and values the caller chooses.
 */
#include "support/MoxBCsvWriter.h"

#include <QLocale>

namespace moxbcsv {

namespace {
const char *const kQuantities[] = {"value", "valueRaw", "avg", "min", "max", "flag"};
constexpr int kAnalogs = 6;
constexpr int kTotalizers = 4;
} // namespace

QStringList channelTitles()
{
    QStringList titles;
    // The channel count is 6 × 6 analog titles plus 4 × 6 totalizer titles, which is 60.
    for (int i = 1; i <= kAnalogs; ++i)
        for (const char *q : kQuantities)
            titles << QStringLiteral("AI%1: Analog input - %2").arg(i).arg(QLatin1String(q));
    // The totalizers are numbered 3 to 6, not from 1.
    for (int i = 3; i < 3 + kTotalizers; ++i)
        for (const char *q : kQuantities)
            titles << QStringLiteral("TOT%1: Totalizer - %2").arg(i).arg(QLatin1String(q));
    return titles;
}

QByteArray header()
{
    // A comma follows the last title, just as each record ends with one.
    return QByteArray("record,date,time,") + channelTitles().join(QLatin1Char(',')).toUtf8() + ",\r\n";
}

QByteArray record(int n, const QDateTime &start)
{
    // Record 1 falls at start itself; record 3 falls 1000 ms later.
    const QDateTime t = start.addMSecs(qint64(n - 1) * 500);
    QByteArray line = QByteArray::number(n) + ',' + t.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ','
                      + t.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + ',';
    const bool analog = n % 2 == 1;
    const QLocale c = QLocale::c();
    for (int ch = 0; ch < kAnalogs; ++ch) {
        for (int q = 0; q < 6; ++q) {
            if (analog) {
                // For example, n = 1, ch = 0, q = 0 gives 280 + 0.013 = 280.013. The sixth
                // quantity (q = 5) is the flag, written as "0".
                const double v = 280.0 + ch + (n % 97) * 0.013 + q * 0.5;
                line += q == 5 ? QByteArray("0") : c.toString(v, 'f', 3).toLatin1();
            }
            // The comma is added even for an empty cell, so every record keeps all 60 cells.
            line += ',';
        }
    }
    for (int ch = 0; ch < kTotalizers; ++ch) {
        for (int q = 0; q < 6; ++q) {
            if (!analog)
                line += q == 5 ? QByteArray("0") : QByteArray::number(1000 * (ch + 1) + n);
            line += ',';
        }
    }
    return line + "\r\n";
}

QByteArray file(int count, const QDateTime &start)
{
    QByteArray out = header();
    // The reserve estimates about 260 bytes per record, so appending does not reallocate
    // repeatedly.
    out.reserve(out.size() + count * 260);
    for (int n = 1; n <= count; ++n)
        out += record(n, start);
    return out;
}

QByteArray wideFile(int columns, const QList<QDateTime> &times,
                    const std::function<QByteArray(int record, int column)> &value)
{
    QByteArray out("record,date,time,");
    for (int c = 1; c <= columns; ++c)
        out += 'V' + QByteArray::number(c) + ',';
    out += "\r\n";
    // Records are numbered from 1. value() receives that 1-based record and a 0-based column.
    for (int n = 1; n <= times.size(); ++n) {
        const QDateTime &t = times.at(n - 1);
        out += QByteArray::number(n) + ',' + t.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ','
               + t.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + ',';
        for (int c = 0; c < columns; ++c)
            out += value(n, c) + ',';
        out += "\r\n";
    }
    return out;
}

QByteArray wideValue(int n, int c)
{
    // For example, n = 3, c = 2 gives "30002.5".
    return QByteArray::number(n * 10000 + c) + ".5";
}

QByteArray wideFile(int channels, int count, const QDateTime &start)
{
    QList<QDateTime> times;
    for (int n = 0; n < count; ++n)
        times << start.addSecs(n);
    // Records fall one second apart from start. Because the record number passed in is 1-based,
    // the first record holds wideValue(1, c).
    return wideFile(channels, times, [](int n, int column) { return wideValue(n, column + 1); });
}

} // namespace moxbcsv
