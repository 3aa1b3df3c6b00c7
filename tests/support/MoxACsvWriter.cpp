#include "support/MoxACsvWriter.h"

#include <QLocale>

namespace moxacsv {

QByteArray header()
{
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
    l += ',' + QByteArray::number(1741626883LL + n) + ",1";
    for (int k = 0; k < 4; ++k) {
        const double value = k == 3 ? 31.47412 + (n % 7) * 0.01 : 0.0;
        l += ',' + QByteArray::number(14500 + 2 * k) + ",Ch" + QByteArray::number(k + 1) + ','
             + QLocale::c().toString(value, 'E', 6).toLatin1();
    }
    return l + ",,,,,,\r\n";
}

QByteArray file(int count, const QDateTime &start)
{
    QByteArray f = header();
    for (int n = 0; n < count; ++n)
        f += line(n, start);
    return f;
}

QByteArray wideValue(int n, int c)
{
    return QByteArray::number(n * 10000 + c) + ".25";
}

QByteArray wideFile(int channels, int seconds, const QDateTime &start)
{
    QByteArray f("date,time,record index,block,register1,name1,value1,register2,name2,value2,register3,name3,value3\r\n");
    for (int n = 0; n < seconds; ++n) {
        const QByteArray stamp = start.addSecs(n).toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")).toLatin1() + ','
                                 + QByteArray::number(n);
        for (int c = 1, block = 1; c <= channels; ++block) {
            QByteArray line = stamp + ',' + QByteArray::number(block);
            for (int k = 1; k <= 3 && c <= channels; ++k, ++c)
                line += ",1450" + QByteArray::number(k) + ",C" + QByteArray::number(k) + ',' + wideValue(n, c);
            f += line + "\r\n";
        }
    }
    return f;
}

} // namespace moxacsv
