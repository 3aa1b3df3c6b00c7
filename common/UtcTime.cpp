#include "common/UtcTime.h"

#include <QLocale>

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

template <typename Char>
Shape clockFields(const Char *text, qsizetype size, int *msecs)
{
    if (size != 8 || code(text[2]) != ':' || code(text[5]) != ':')
        return Shape::Other;
    const int hour = digitsAt(text, 2);
    const int minute = digitsAt(text + 3, 2);
    const int second = digitsAt(text + 6, 2);
    if (hour < 0 || minute < 0 || second < 0)
        return Shape::Other;
    if (!validClock(hour, minute, second, 0))
        return Shape::Invalid;
    *msecs = ((hour * 60 + minute) * 60 + second) * 1000;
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
    const Shape shape = clockFields(text, size, &clock);
    if (shape == Shape::Valid)
        *msecs = clock;
    return shape;
}

// The formats the callers read, each read as the toolkit's parser reads it
// in QDate/QTime::fromString. A field of two to four letters ("yyyy", "MM",
// "zzz") takes exactly that many characters: the parser pads no field when it
// reads a text, so fewer refuse it. A field of one letter ("M", "d", "H")
// takes two where they make a number in its range, else one. A number is read
// as QLocale::toUInt reads it: a plus sign may stand first, and a digit is an
// ASCII one or one of the default locale's own. A number out of its field's
// range refuses the text, as does anything after the last field.
struct Item {
    char unit; // the format's letter; 0 for a separator
    int width; // characters; 0 for one or two
    char separator;
};

struct Layout {
    QLatin1String format;
    int count;
    Item items[7];
};

// Only formats whose readings tst_utctime compares with the toolkit's belong
// here: others read differently (a two-digit year, a month's name).
// The first of each is the archives' own shape (readDay, readClock).
const Layout DateLayouts[] = {
    {QLatin1String("yyyy-MM-dd"), 5, {{'y', 4, 0}, {0, 0, '-'}, {'M', 2, 0}, {0, 0, '-'}, {'d', 2, 0}}},
    {QLatin1String("M/d/yyyy"), 5, {{'M', 0, 0}, {0, 0, '/'}, {'d', 0, 0}, {0, 0, '/'}, {'y', 4, 0}}},
};

const Layout TimeLayouts[] = {
    {QLatin1String("HH:mm:ss"), 5, {{'H', 2, 0}, {0, 0, ':'}, {'m', 2, 0}, {0, 0, ':'}, {'s', 2, 0}}},
    {QLatin1String("HH:mm:ss.zzz"),
     7,
     {{'H', 2, 0}, {0, 0, ':'}, {'m', 2, 0}, {0, 0, ':'}, {'s', 2, 0}, {0, 0, '.'}, {'z', 3, 0}}},
    {QLatin1String("H:mm"), 3, {{'H', 0, 0}, {0, 0, ':'}, {'m', 2, 0}}},
};

template <size_t N>
const Layout *layoutOf(const Layout (&layouts)[N], const QString &format)
{
    for (const Layout &layout : layouts)
        if (format == layout.format)
            return &layout;
    return nullptr;
}

// What the toolkit's number reading takes for a digit and a plus sign: the
// ASCII ones in every locale, and the default locale's own, asked for only
// when a text holds a character beyond ASCII.
class Digits
{
public:
    int digit(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u < 0x80)
            return -1;
        load();
        return u >= m_zero && u < m_zero + 10 ? u - m_zero : -1;
    }

    bool plus(QChar c)
    {
        if (c == QLatin1Char('+'))
            return true;
        if (c.unicode() < 0x80)
            return false;
        load();
        return c == m_plus;
    }

    // The number the n characters spell; -1 when they spell none.
    int number(const QChar *text, int n)
    {
        int value = 0;
        for (int i = 0; i < n; ++i) {
            const int d = digit(text[i]);
            if (d < 0) {
                if (i == 0 && n > 1 && plus(text[0]))
                    continue;
                return -1;
            }
            value = value * 10 + d;
        }
        return value;
    }

private:
    void load()
    {
        if (m_loaded)
            return;
        const QLocale locale;
        m_zero = locale.zeroDigit().unicode();
        m_plus = locale.positiveSign();
        m_loaded = true;
    }

    bool m_loaded = false;
    ushort m_zero = '0';
    QChar m_plus = QLatin1Char('+');
};

struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};

bool readFields(const Layout &layout, const QChar *text, qsizetype size, Fields *fields)
{
    Digits digits;
    qsizetype at = 0;
    for (int i = 0; i < layout.count; ++i) {
        const Item &item = layout.items[i];
        if (!item.unit) {
            if (at >= size || text[at] != QLatin1Char(item.separator))
                return false;
            ++at;
            continue;
        }
        int min = 0;
        int max = 0;
        int *field = nullptr;
        switch (item.unit) {
        case 'y':
            max = 9999;
            field = &fields->year;
            break;
        case 'M':
            min = 1;
            max = 12;
            field = &fields->month;
            break;
        case 'd':
            min = 1;
            max = 31;
            field = &fields->day;
            break;
        case 'H':
            max = 23;
            field = &fields->hour;
            break;
        case 'm':
            max = 59;
            field = &fields->minute;
            break;
        case 's':
            max = 59;
            field = &fields->second;
            break;
        default:
            max = 999;
            field = &fields->msec;
            break;
        }
        int value = -1;
        if (item.width > 0) {
            if (size - at < item.width)
                return false;
            value = digits.number(text + at, item.width);
            at += item.width;
        } else {
            const int two = size - at >= 2 ? digits.number(text + at, 2) : -1;
            if (two >= 0 && two <= max) {
                value = two;
                at += 2;
            } else if (at < size) {
                value = digits.digit(text[at]);
                ++at;
            }
        }
        if (value < min || value > max)
            return false;
        *field = value;
    }
    return at == size;
}

// A date layout's fields, when the text has them and they make a day.
bool readDayAs(const Layout &layout, QStringView text, Fields *fields)
{
    return readFields(layout, text.data(), text.size(), fields)
        && validDay(fields->year, fields->month, fields->day);
}

} // namespace

QDateTime make(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDate parseDate(const QString &text, const QString &format)
{
    const Layout *layout = layoutOf(DateLayouts, format);
    if (!layout)
        return QDate::fromString(text, format);
    Fields fields;
    if (!readDayAs(*layout, text, &fields))
        return QDate();
    return QDate(fields.year, fields.month, fields.day);
}

QTime parseTime(const QString &text, const QString &format)
{
    const Layout *layout = layoutOf(TimeLayouts, format);
    if (!layout)
        return QTime::fromString(text, format);
    // The fields' ranges are the clock's.
    Fields fields;
    if (!readFields(*layout, text.constData(), text.size(), &fields))
        return QTime();
    return QTime(fields.hour, fields.minute, fields.second, fields.msec);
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
    // A text near the shape (a plus sign for a digit, a locale's digits) is
    // read by the formats' general reader, still without local time.
    Fields fields;
    if (dayShape == Shape::Other) {
        if (!readDayAs(DateLayouts[0], date, &fields))
            return false;
        day = daysSinceEpoch(fields.year, fields.month, fields.day) * DayMs;
    }
    if (clockShape == Shape::Other) {
        if (!readFields(TimeLayouts[0], time.data(), time.size(), &fields))
            return false;
        clock = ((fields.hour * 60 + fields.minute) * 60 + fields.second) * qint64(1000);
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
