#include "common/UtcTime.h"

#include <QtCore/private/qdatetimeparser_p.h>

namespace utc {

namespace {

constexpr qint64 DayMs = 86400000;

inline uint code(char c)
{
    return uchar(c);
}

inline uint code(QChar c)
{
    return c.unicode();
}

template <typename Char>
int digitsAt(const Char *text, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const uint c = code(text[i]);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + int(c - '0');
    }
    return value;
}

bool validDay(int year, int month, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= monthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool validClock(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && msec >= 0
        && msec < 1000;
}

// The day count since 1970-01-01 of a day of the proleptic Gregorian
// calendar (eras of 400 years), as QDate counts its days.
qint64 daysSinceEpoch(int year, int month, int day)
{
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

template <typename Char>
Shape dayFields(const Char *text, qsizetype size, int *year, int *month, int *day)
{
    if (size != 10 || code(text[4]) != '-' || code(text[7]) != '-')
        return Shape::Other;
    *year = digitsAt(text, 4);
    *month = digitsAt(text + 5, 2);
    *day = digitsAt(text + 8, 2);
    if (*year < 0 || *month < 0 || *day < 0)
        return Shape::Other;
    return validDay(*year, *month, *day) ? Shape::Valid : Shape::Invalid;
}

// "HH:mm:ss", with ".zzz" after it when withMsecs.
template <typename Char>
Shape clockFields(const Char *text, qsizetype size, bool withMsecs, int *msecs)
{
    if (size != (withMsecs ? 12 : 8) || code(text[2]) != ':' || code(text[5]) != ':'
        || (withMsecs && code(text[8]) != '.'))
        return Shape::Other;
    const int hour = digitsAt(text, 2);
    const int minute = digitsAt(text + 3, 2);
    const int second = digitsAt(text + 6, 2);
    const int msec = withMsecs ? digitsAt(text + 9, 3) : 0;
    if (hour < 0 || minute < 0 || second < 0 || msec < 0)
        return Shape::Other;
    if (!validClock(hour, minute, second, msec))
        return Shape::Invalid;
    *msecs = ((hour * 60 + minute) * 60 + second) * 1000 + msec;
    return Shape::Valid;
}

template <typename Char>
Shape readDayOf(const Char *text, qsizetype size, qint64 *msecs)
{
    int year = 0, month = 0, day = 0;
    const Shape shape = dayFields(text, size, &year, &month, &day);
    if (shape == Shape::Valid)
        *msecs = daysSinceEpoch(year, month, day) * DayMs;
    return shape;
}

template <typename Char>
Shape readClockOf(const Char *text, qsizetype size, qint64 *msecs)
{
    int clock = 0;
    const Shape shape = clockFields(text, size, false, &clock);
    if (shape == Shape::Valid)
        *msecs = clock;
    return shape;
}

// The toolkit's parser as QDate/QTime::fromString run it, with two local
// times left out: its default value (1900-01-01 00:00 in local time there)
// is UTC here, and so are its bounds, which it makes at every parse though
// a parse of a text never compares with them.
class UtcParser : public QDateTimeParser
{
public:
    explicit UtcParser(QMetaType::Type type)
        : QDateTimeParser(type, FromString, QCalendar())
    {
    }

    // The date-time read as fromString reads it; invalid when refused.
    QDateTime read(const QString &text, const QString &format)
    {
        if (!parseFormat(format))
            return QDateTime();
        const StateNode node = parse(text, -1, QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC), false);
        if (node.state != Acceptable || node.conflicts)
            return QDateTime();
        return node.value;
    }

protected:
    QDateTime getMinimum() const override { return QDateTime(QDATETIMEEDIT_DATE_MIN, QTime(0, 0), Qt::UTC); }
    QDateTime getMaximum() const override
    {
        return QDateTime(QDATETIMEEDIT_DATE_MAX, QDATETIMEEDIT_TIME_MAX, Qt::UTC);
    }
};

QDate toolkitDate(const QString &text, const QString &format)
{
    return UtcParser(QMetaType::QDate).read(text, format).date();
}

QTime toolkitTime(const QString &text, const QString &format)
{
    return UtcParser(QMetaType::QTime).read(text, format).time();
}

} // namespace

QDateTime make(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDate parseDate(const QString &text, const QString &format)
{
    if (format == QLatin1String("yyyy-MM-dd")) {
        int year = 0, month = 0, day = 0;
        switch (dayFields(text.constData(), text.size(), &year, &month, &day)) {
        case Shape::Valid:
            return QDate(year, month, day);
        case Shape::Invalid:
            return QDate();
        case Shape::Other:
            break;
        }
    }
    return toolkitDate(text, format);
}

QTime parseTime(const QString &text, const QString &format)
{
    const bool plain = format == QLatin1String("HH:mm:ss");
    if (plain || format == QLatin1String("HH:mm:ss.zzz")) {
        int clock = 0;
        switch (clockFields(text.constData(), text.size(), !plain, &clock)) {
        case Shape::Valid:
            return QTime::fromMSecsSinceStartOfDay(clock);
        case Shape::Invalid:
            return QTime();
        case Shape::Other:
            break;
        }
    }
    return toolkitTime(text, format);
}

bool parse(const QString &dateText, const QString &dateFormat,
           const QString &timeText, const QString &timeFormat, QDateTime *out)
{
    const QDate d = parseDate(dateText, dateFormat);
    if (!d.isValid())
        return false;
    const QTime t = parseTime(timeText, timeFormat);
    if (!t.isValid())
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
    qint64 day = 0;
    qint64 clock = 0;
    const Shape dayShape = readDay(date, &day);
    const Shape clockShape = readClock(time, &clock);
    if (dayShape == Shape::Invalid || clockShape == Shape::Invalid)
        return false;
    if (dayShape == Shape::Other) {
        const QDate d = toolkitDate(date.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        day = daysSinceEpoch(d.year(), d.month(), d.day()) * DayMs;
    }
    if (clockShape == Shape::Other) {
        const QTime t = toolkitTime(time.toString(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            return false;
        clock = t.msecsSinceStartOfDay();
    }
    if (msecs)
        *msecs = day + clock;
    return true;
}

int digits(const char *text, int n)
{
    return digitsAt(text, n);
}

int digits(const QChar *text, int n)
{
    return digitsAt(text, n);
}

bool fieldsMsecs(int year, int month, int day, int hour, int minute, int second, int msec, qint64 *msecs)
{
    if (!validDay(year, month, day) || !validClock(hour, minute, second, msec))
        return false;
    *msecs = daysSinceEpoch(year, month, day) * DayMs + ((hour * 60 + minute) * 60 + second) * qint64(1000) + msec;
    return true;
}

Shape readDay(QStringView text, qint64 *msecs)
{
    return readDayOf(text.data(), text.size(), msecs);
}

Shape readDay(std::string_view text, qint64 *msecs)
{
    return readDayOf(text.data(), qsizetype(text.size()), msecs);
}

Shape readClock(QStringView text, qint64 *msecs)
{
    return readClockOf(text.data(), text.size(), msecs);
}

Shape readClock(std::string_view text, qint64 *msecs)
{
    return readClockOf(text.data(), qsizetype(text.size()), msecs);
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
