/*
 * Builds synthetic MoxA recorder exports as bytes in memory. header() gives the column titles,
 * line() gives one record per second, and file() joins the header with count lines. blocksAt() and
 * wideFile() instead spread many value columns over numbered block lines that share one time
 * stamp. Every line ends in CR LF, and numbers are written with the C locale so the decimal mark
 * is always a dot.
 */
#include "support/MoxACsvWriter.h"

#include <QLocale>

namespace moxacsv {

QByteArray header()
{
    // Four leading titles plus six register/name/value triples make 22 titles in all.
    QByteArray h("date,time,record index,block");
    for (int k = 1; k <= 6; ++k)
        h += QByteArray(",register") + QByteArray::number(k) + ",name" + QByteArray::number(k) + ",value"
             + QByteArray::number(k);
    return h + "\r\n";
}

QByteArray line(int n, const QDateTime &start)
{
    const QDateTime t = start.addSecs(n);
    QByteArray l = t.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")).toLatin1();
    // The record index rises by one per line from a fixed base, and the block is always 1.
    l += ',' + QByteArray::number(1741626883LL + n) + ",1";
    for (int k = 0; k < 4; ++k) {
        // Only the fourth channel varies, cycling through seven values with n modulo 7; for
        // example, n = 9 gives 31.47412 + 0.02.
        const double value = k == 3 ? 31.47412 + (n % 7) * 0.01 : 0.0;
        l += ',' + QByteArray::number(14500 + 2 * k) + ",Ch" + QByteArray::number(k + 1) + ','
             + QLocale::c().toString(value, 'E', 6).toLatin1();
    }
    // Six commas leave the last two register/name/value groups empty.
    return l + ",,,,,,\r\n";
}

QByteArray file(int count, const QDateTime &start)
{
    QByteArray f = header();
    for (int n = 0; n < count; ++n)
        f += line(n, start);
    return f;
}

QByteArray blocksAt(const QDateTime &time, int columns, const std::function<QByteArray(int column)> &value)
{
    const QByteArray stamp = time.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")).toLatin1();
    QByteArray lines;
    // The loop runs until every column is placed. For example, columns = 7 gives blocks 1 and 2
    // with three channels each, and block 3 with one channel and two ",,," groups. The block
    // number fills both the record index and the block field.
    for (int block = 1, column = 0; column < columns; ++block) {
        lines += stamp + ',' + QByteArray::number(block) + ',' + QByteArray::number(block);
        for (int k = 0; k < 6; ++k) {
            if (k < 3 && column < columns)
                lines += ',' + QByteArray::number(14500 + 2 * k) + ",Ch" + QByteArray::number(k + 1) + ','
                         + value(column++);
            else
                lines += ",,,";
        }
        lines += "\r\n";
    }
    return lines;
}

QByteArray wideValue(int n, int c)
{
    // For example, n = 2, c = 5 gives "20005.25".
    return QByteArray::number(n * 10000 + c) + ".25";
}

QByteArray wideFile(int channels, int seconds, const QDateTime &start)
{
    QByteArray f = header();
    for (int n = 0; n < seconds; ++n)
        f += blocksAt(start.addSecs(n), channels, [n](int column) { return wideValue(n, column + 1); });
    return f;
}

} // namespace moxacsv
