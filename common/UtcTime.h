#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

#include <string_view>

// Archive time stamps are UTC wall-clock. Parse date and time separately and
// build the instant in UTC; parsing as local time would lose the hour of a
// daylight-saving gap. Nothing here asks for the local time zone: the
// toolkit's format parser checks its result in local time, and with no TZ in
// the environment (a desktop) that stats /etc/localtime at every call.
namespace utc {

QDateTime make(const QDate &date, const QTime &time);

// QDate::fromString(text, format) and QTime::fromString(text, format): the
// same acceptances and results, in every zone and locale. The formats the
// archives, the reports and the CSV export use ("yyyy-MM-dd", "M/d/yyyy",
// "HH:mm:ss", "HH:mm:ss.zzz", "H:mm") are read here digit by digit, whatever
// the text, without asking for the local time zone; that includes what the
// toolkit reads beyond the plain shape (a plus sign in place of a field's
// first digit, the default locale's own digits). Any other format goes to the
// toolkit's parser, which asks for it: no per-row path uses one.
QDate parseDate(const QString &text, const QString &format);
QTime parseTime(const QString &text, const QString &format);

// Parses date and time texts with the given formats; false when either is invalid.
bool parse(const QString &dateText, const QString &dateFormat,
           const QString &timeText, const QString &timeFormat, QDateTime *out);

// Epoch milliseconds of the parsed pair; false when either part is invalid.
bool parseMsecs(const QString &dateText, const QString &dateFormat,
                const QString &timeText, const QString &timeFormat, qint64 *msecs);

// Epoch milliseconds of a "yyyy-MM-dd" date and a "HH:mm:ss" time, as the
// archives write them: the same days, times and refusals as parseMsecs with
// those formats, without asking for the local time zone.
bool readDateTime(QStringView date, QStringView time, qint64 *msecs);

// The pieces of the readers of fixed time stamps: their digits are read and
// their days and times checked here, and only here.

// The number the n ASCII digits at text spell (n at most 9); -1 when one of
// them is no ASCII digit.
int digits(const char *text, int n);
int digits(const QChar *text, int n);

// Epoch milliseconds of a day and a time of the clock read as UTC; false
// when there is no such day (QDate::isValid of years 1 to 9999) or time
// (QTime::isValid).
bool fieldsMsecs(int year, int month, int day, int hour, int minute, int second, int msec, qint64 *msecs);

// How a text stands against one of the archives' fixed shapes.
enum class Shape {
    Other,   // not the plain shape: parseDate and parseTime decide
    Valid,   // the shape, and a day or a time of the clock
    Invalid, // the shape, but no such day or time: the toolkit refuses it too
};

// "yyyy-MM-dd" in ASCII digits: the epoch milliseconds of the day's start.
Shape readDay(QStringView text, qint64 *msecs);
Shape readDay(std::string_view text, qint64 *msecs);

// "HH:mm:ss" in ASCII digits: the milliseconds since midnight.
Shape readClock(QStringView text, qint64 *msecs);
Shape readClock(std::string_view text, qint64 *msecs);

// The UTC date-time of epoch milliseconds.
QDateTime fromMsecs(qint64 msecs);

// "yyyy-MM-dd HH:mm:ss" of epoch milliseconds in UTC (milliseconds dropped),
// as QDateTime writes it; written here for years 1 to 9999, before and
// after 1970, without building a QDateTime.
QString stampText(qint64 msecs);

} // namespace utc
