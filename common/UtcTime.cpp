#include "common/UtcTime.h"

namespace utc {

QDateTime make(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

bool parse(const QString &dateText, const QString &dateFormat,
           const QString &timeText, const QString &timeFormat, QDateTime *out)
{
    const QDate d = QDate::fromString(dateText, dateFormat);
    const QTime t = QTime::fromString(timeText, timeFormat);
    if (!d.isValid() || !t.isValid())
        return false;
    if (out)
        *out = make(d, t);
    return true;
}

bool parseMsecs(const QString &dateText, const QString &dateFormat,
                const QString &timeText, const QString &timeFormat, qint64 *msecs)
{
    QDateTime dt;
    if (!parse(dateText, dateFormat, timeText, timeFormat, &dt))
        return false;
    if (msecs)
        *msecs = dt.toMSecsSinceEpoch();
    return true;
}

bool readDateTime(QStringView date, QStringView time, qint64 *msecs)
{
    return parseMsecs(date.toString(), QStringLiteral("yyyy-MM-dd"), time.toString(), QStringLiteral("HH:mm:ss"), msecs);
}

QDateTime fromMsecs(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

namespace {

void putDigits(QChar *out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
}

} // namespace

QString stampText(qint64 msecs)
{
    constexpr qint64 DayMs = 86400000;
    qint64 days = msecs / DayMs;
    qint64 rest = msecs % DayMs;
    if (rest < 0) {
        rest += DayMs;
        --days;
    }
    // The civil date of a day count (proleptic Gregorian, eras of 400 years).
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1 || year > 9999)
        return fromMsecs(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const int seconds = int(rest / 1000);
    QString out(19, Qt::Uninitialized);
    QChar *p = out.data();
    putDigits(p, int(year), 4);
    p[4] = QLatin1Char('-');
    putDigits(p + 5, month, 2);
    p[7] = QLatin1Char('-');
    putDigits(p + 8, day, 2);
    p[10] = QLatin1Char(' ');
    putDigits(p + 11, seconds / 3600, 2);
    p[13] = QLatin1Char(':');
    putDigits(p + 14, seconds / 60 % 60, 2);
    p[16] = QLatin1Char(':');
    putDigits(p + 17, seconds % 60, 2);
    return out;
}

} // namespace utc
