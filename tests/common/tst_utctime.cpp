// The one reader of the archives' time stamps (common/UtcTime) against the
// toolkit's own QDate/QTime::fromString: the same acceptances and the same
// UTC wall-clock instants, in zones with and without daylight saving and
// with TZ unset (the zone then comes from /etc/localtime), in the formats
// every caller uses ("yyyy-MM-dd", "M/d/yyyy", "HH:mm:ss", "HH:mm:ss.zzz",
// "H:mm") and in locales with digits of their own.
#include "common/UtcTime.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QLocale>

#include <ctime>
#include <random>

namespace {

// The archives' date and clock formats. kClockMs is the clock with exactly three millisecond
// digits, which the rows below hold to: one, two or four digits after the point are refused.
const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kClock = QStringLiteral("HH:mm:ss");
const QString kClockMs = QStringLiteral("HH:mm:ss.zzz");
// The CSV export's recorder stamps.
const QString kStampDate = QStringLiteral("M/d/yyyy");
// "H" takes one or two hour digits and "mm" exactly two minute digits, as the export-stamp rows
// expect: "2:30" and "02:30" are read, while "12:5" and "012:00" are refused.
const QString kStampClock = QStringLiteral("H:mm");
// fieldsReadAsTheToolkit treats a format as a date only when it is in this list, and any other
// format as a time. A new date format must be added here, or it would be read with parseTime.
const QStringList kDateFormats{kDate, kStampDate};
// Every near text for a clock is read in each of these three formats, so one text is checked three
// times per zone.
const QStringList kClockFormats{kClock, kClockMs, kStampClock};

// The zones the texts are read in; null is TZ unset.
const char *const kZones[] = {nullptr, "Europe/Warsaw", "America/New_York"};

// The label that the QVERIFY2 failure messages carry, so a failing row names the zone it was read
// in.
QString zoneName(const char *zone)
{
    return zone ? QString::fromLatin1(zone) : QStringLiteral("TZ unset");
}

// Sets the process's zone and checks that the toolkit reads local time in
// it: the offsets of a winter and a summer noon as the zone has them, or,
// with TZ unset, as the C library reads /etc/localtime.
bool setZone(const char *zone)
{
    // A null zone removes TZ altogether rather than setting it to an empty value, so the C library
    // falls back to its system zone.
    if (zone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    // tzset makes the C library re-read TZ now. Without it, the localtime_r call below could still
    // report the offset of the previous zone.
    tzset();
    // January and July give a winter and a summer noon, so a zone with daylight saving is checked
    // at both of its offsets, not just one.
    for (const int month : {1, 7}) {
        const QDateTime noon(QDate(2024, month, 15), QTime(12, 0), Qt::LocalTime);
        int expected = 0;
        if (!zone) {
            // With TZ unset there is no fixed expectation, so the offset comes from the C library.
            // The noon's epoch seconds go through localtime_r, and tm_gmtoff, in seconds east of
            // UTC, becomes the value the toolkit must match.
            const time_t at = time_t(noon.toMSecsSinceEpoch() / 1000);
            tm local{};
            localtime_r(&at, &local);
            expected = int(local.tm_gmtoff);
        } else if (qstrcmp(zone, "Europe/Warsaw") == 0) {
            // Warsaw is one hour east of UTC in winter and two in summer: 3600 and 7200 seconds.
            expected = month == 1 ? 3600 : 7200;
        } else {
            // Any other named zone is taken to be New York, five hours west of UTC in winter and
            // four in summer (−18000 and −14400 seconds). A new entry in kZones needs its own
            // branch here.
            expected = month == 1 ? -5 * 3600 : -4 * 3600;
        }
        // The environment is checked as well: TZ must be set exactly when a zone was named. Either
        // mismatch returns false, which the callers turn into a failed QVERIFY2 with the zone's
        // name.
        if (noon.offsetFromUtc() != expected || qEnvironmentVariableIsSet("TZ") != (zone != nullptr))
            return false;
    }
    return true;
}

// The toolkit's own reading: both parts by their formats, joined in UTC.
bool toolkitMsecs(const QString &date, const QString &time, const QString &timeFormat, qint64 *msecs,
                  const QString &dateFormat = kDate)
{
    // Each part is parsed on its own. If either one is invalid, the function returns false and
    // leaves *msecs as it was, so the caller's −1 stays.
    const QDate d = QDate::fromString(date, dateFormat);
    const QTime t = QTime::fromString(time, timeFormat);
    if (!d.isValid() || !t.isValid())
        return false;
    *msecs = QDateTime(d, t, Qt::UTC).toMSecsSinceEpoch();
    return true;
}

// A few of the characters that make a text almost a stamp: digits, the
// separators, signs, blanks, non-ASCII digits (Arabic-Indic, full-width).
const QString kNoise = QStringLiteral("0123456789-:./ +\t,x\u0663\uFF13\u00A0");

// Texts one to three edits away from base (a character put in, taken out or
// changed), the same on every run.
QStringList nearTexts(const QString &base, int count, std::mt19937 *random)
{
    QStringList texts;
    // Each base text yields exactly count variants. The caller adds the base itself alongside
    // them.
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text = base;
        // The first draw picks one, two or three edits. Each edit then takes three more draws (a
        // position, a noise character and a kind of edit), so the order of the calls fixes every
        // text.
        for (int edits = int((*random)() % 3) + 1; edits > 0; --edits) {
            // The position ranges from 0 to the text's length inclusive, so an insert can also
            // append at the end.
            const int at = int((*random)() % uint(text.size() + 1));
            const QChar c = kNoise.at(int((*random)() % uint(kNoise.size())));
            // The draw modulo 3 picks the kind of edit: 0 inserts, 1 removes one character, and 2
            // replaces one.
            switch ((*random)() % 3) {
            case 0:
                text.insert(at, c);
                break;
            case 1:
                text.remove(at, 1);
                break;
            default:
                // The position can equal the length, where there is no character to replace, so
                // that case is skipped.
                if (at < text.size())
                    text[at] = c;
                break;
            }
        }
        texts << text;
    }
    return texts;
}

} // namespace

// QtTest runs each slot in declaration order, feeding the rows of every X_data into X. cleanup
// runs after each test function, so a locale or zone that one test sets never reaches the next.
class TestUtcTime : public QObject
{
    Q_OBJECT

private slots:
    // This slot runs once, before any test function changes TZ or the default locale, so it
    // captures the state that cleanup puts back.
    void initTestCase();
    void cleanup();
    void readAsTheToolkit_data();
    void readAsTheToolkit();
    void exportStampsReadAsTheToolkit_data();
    void exportStampsReadAsTheToolkit();
    void fieldsReadAsTheToolkit_data();
    void fieldsReadAsTheToolkit();
    void nearTextsReadAsTheToolkit_data();
    void nearTextsReadAsTheToolkit();
    void otherFormatsReadAsTheToolkit_data();
    void otherFormatsReadAsTheToolkit();
    void daysAndClockAsQDateTime();

private:
    // TZ as it was at start. An empty value is treated as unset when it is restored.
    QByteArray m_zone;
    QLocale m_locale;
};

void TestUtcTime::initTestCase()
{
    m_zone = qgetenv("TZ");
    // A default-constructed QLocale is a copy of the current default locale, which is what cleanup
    // restores.
    m_locale = QLocale();
}

void TestUtcTime::cleanup()
{
    // Restores the locale that fieldsReadAsTheToolkit and nearTextsReadAsTheToolkit may have set
    // with QLocale::setDefault.
    QLocale::setDefault(m_locale);
    // Restoring the zone goes through setZone, so its offset checks also run once more after every
    // test.
    QVERIFY(setZone(m_zone.isEmpty() ? nullptr : m_zone.constData()));
}

void TestUtcTime::readAsTheToolkit_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("ok"); // as a "yyyy-MM-dd" date and a "HH:mm:ss" time

    // Each row runs in all three zones, so a single row checks three readings.
    QTest::newRow("plain") << "2024-05-17" << "10:20:30" << true;
    QTest::newRow("leap day 2024") << "2024-02-29" << "12:00:00" << true;
    QTest::newRow("leap day 2000") << "2000-02-29" << "12:00:00" << true;
    // 1900 is divisible by 100 but not by 400, so it has no leap day; 2000 is divisible by 400, so
    // it has one.
    QTest::newRow("no leap day 1900") << "1900-02-29" << "12:00:00" << false;
    QTest::newRow("no leap day 2023") << "2023-02-29" << "12:00:00" << false;
    QTest::newRow("April 31") << "2024-04-31" << "12:00:00" << false;
    QTest::newRow("month 00") << "2024-00-10" << "12:00:00" << false;
    QTest::newRow("month 13") << "2024-13-10" << "12:00:00" << false;
    QTest::newRow("day 00") << "2024-01-00" << "12:00:00" << false;
    QTest::newRow("day 32") << "2024-01-32" << "12:00:00" << false;
    // QDate has no year 0, so it is refused; years 1 and 9999 are the ends that the rows accept.
    QTest::newRow("year 0000") << "0000-01-01" << "00:00:00" << false;
    QTest::newRow("year 0001") << "0001-01-01" << "00:00:00" << true;
    QTest::newRow("year 9999") << "9999-12-31" << "23:59:59" << true;
    QTest::newRow("before 1970") << "1969-12-31" << "23:59:59" << true;
    QTest::newRow("midnight") << "2024-05-17" << "00:00:00" << true;
    QTest::newRow("hour 24") << "2024-05-17" << "24:00:00" << false;
    QTest::newRow("minute 60") << "2024-05-17" << "12:60:00" << false;
    QTest::newRow("second 60") << "2024-05-17" << "12:00:60" << false;
    // These four local times are skipped or repeated in one of the zones. All of them are accepted
    // because they are joined as UTC, and readAsTheToolkit checks that they come back unchanged.
    QTest::newRow("Warsaw's gap hour") << "2024-03-31" << "02:30:00" << true;
    QTest::newRow("Warsaw's repeated hour") << "2024-10-27" << "02:30:00" << true;
    QTest::newRow("New York's gap hour") << "2024-03-10" << "02:30:00" << true;
    QTest::newRow("New York's repeated hour") << "2024-11-03" << "01:30:00" << true;
    // A fraction is no "HH:mm:ss"; with ".zzz" only three digits are.
    QTest::newRow("fraction 1") << "2024-05-17" << "10:20:30.1" << false;
    QTest::newRow("fraction 2") << "2024-05-17" << "10:20:30.12" << false;
    QTest::newRow("fraction 3") << "2024-05-17" << "10:20:30.123" << false;
    QTest::newRow("fraction 4") << "2024-05-17" << "10:20:30.1234" << false;
    QTest::newRow("fraction 6") << "2024-05-17" << "10:20:30.123456" << false;
    QTest::newRow("fraction 9") << "2024-05-17" << "10:20:30.123456789" << false;
    QTest::newRow("bare point") << "2024-05-17" << "10:20:30." << false;
    // Even an in-range time with a well-formed ".zzz" part is refused under "HH:mm:ss", because
    // the format leaves no room for it.
    QTest::newRow("hour 23, fraction 3") << "2024-05-17" << "23:59:59.999" << false;
    QTest::newRow("hour 24, fraction 3") << "2024-05-17" << "24:00:00.000" << false;
    QTest::newRow("missing day digit") << "2024-01-0" << "12:00:00" << false;
    QTest::newRow("missing second digit") << "2024-05-17" << "12:00:0" << false;
    QTest::newRow("one-digit month") << "2024-1-05" << "12:00:00" << false;
    QTest::newRow("one-digit day") << "2024-01-5" << "12:00:00" << false;
    QTest::newRow("one-digit hour") << "2024-05-17" << "9:05:07" << false;
    QTest::newRow("one-digit second") << "2024-05-17" << "09:05:7" << false;
    QTest::newRow("three-digit year") << "024-05-17" << "12:00:00" << false;
    QTest::newRow("five-digit year") << "20240-05-17" << "12:00:00" << false;
    // The toolkit's parser reads a sign in place of a field's first digit.
    QTest::newRow("plus month") << "2024-+1-05" << "12:00:00" << true;
    QTest::newRow("plus day") << "2024-01-+5" << "12:00:00" << true;
    QTest::newRow("plus year") << "+024-01-05" << "12:00:00" << true;
    QTest::newRow("plus hour") << "2024-05-17" << "+9:05:07" << true;
    QTest::newRow("plus second") << "2024-05-17" << "09:05:+7" << true;
    // The sign takes the place of a digit, not a position of its own. "+01" is therefore three
    // characters for a two-digit field and is refused.
    QTest::newRow("plus, two digits") << "2024-+01-05" << "12:00:00" << false;
    // A minus sign is refused in every field, unlike the plus sign.
    QTest::newRow("minus year") << "-2024-01-05" << "12:00:00" << false;
    QTest::newRow("minus month") << "2024--1-05" << "12:00:00" << false;
    QTest::newRow("minus hour") << "2024-05-17" << "-9:05:07" << false;
    QTest::newRow("blank before the date") << " 2024-05-17" << "12:00:00" << false;
    QTest::newRow("blank after the date") << "2024-05-17 " << "12:00:00" << false;
    QTest::newRow("blank for a digit") << "2024- 1-05" << "12:00:00" << false;
    QTest::newRow("blank before the time") << "2024-05-17" << " 12:00:00" << false;
    QTest::newRow("blank after the time") << "2024-05-17" << "12:00:00 " << false;
    QTest::newRow("tab after the time") << "2024-05-17" << "12:00:00\t" << false;
    // These rows expect refusal in the locale the test starts with, because no default locale is
    // set here.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٢٠٢٤-٠٥-١٧") << "12:00:00" << false;
    QTest::newRow("full-width digit") << QString::fromUtf8("２024-05-17") << "12:00:00" << false;
    QTest::newRow("Arabic-Indic second") << "2024-05-17" << QString::fromUtf8("12:00:0٥") << false;
    QTest::newRow("other separators") << "2024/05/17" << "12.00.00" << false;
    QTest::newRow("letters") << "date" << "time" << false;
    QTest::newRow("empty date") << "" << "12:00:00" << false;
    QTest::newRow("empty time") << "2024-05-17" << "" << false;
    QTest::newRow("empty") << "" << "" << false;
}

// For each zone, the toolkit's reading is the expectation. readDateTime, with and without an
// output, parseMsecs with explicit formats, and each part on its own must all accept exactly the
// same texts and give the same instants.
void TestUtcTime::readAsTheToolkit()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, ok);
    for (const char *zone : kZones) {
        QVERIFY2(setZone(zone), qPrintable(zoneName(zone)));
        const QString where = zoneName(zone);
        // The −1 sentinels stay when a reading is refused, and the value is compared only when ok
        // is true.
        qint64 expected = -1;
        QCOMPARE(toolkitMsecs(date, time, kClock, &expected), ok);
        qint64 msecs = -1;
        QVERIFY2(utc::readDateTime(date, time, &msecs) == ok, qPrintable(where));
        // A null output must give the same acceptance, because it only asks whether the text is
        // valid.
        QVERIFY2(utc::readDateTime(date, time, nullptr) == ok, qPrintable(where));
        if (ok)
            QVERIFY2(msecs == expected, qPrintable(where));
        qint64 parsed = -1;
        // parseMsecs takes the formats explicitly; with kDate and kClock it must agree with
        // readDateTime.
        QVERIFY2(utc::parseMsecs(date, kDate, time, kClock, &parsed) == ok, qPrintable(where));
        if (ok)
            QVERIFY2(parsed == expected, qPrintable(where));
        // Each part alone, and the time with milliseconds.
        QVERIFY2(utc::parseDate(date, kDate) == QDate::fromString(date, kDate), qPrintable(where));
        QVERIFY2(utc::parseTime(time, kClock) == QTime::fromString(time, kClock), qPrintable(where));
        QVERIFY2(utc::parseTime(time, kClockMs) == QTime::fromString(time, kClockMs), qPrintable(where));
        if (ok) {
            // The gap and repeated hours stay the wall clock's, in UTC.
            QCOMPARE(utc::fromMsecs(msecs).toString(kDate), QDate::fromString(date, kDate).toString(kDate));
            QCOMPARE(utc::fromMsecs(msecs).time(), QTime::fromString(time, kClock));
        }
    }
}

// The CSV export's recorder stamps, "M/d/yyyy" and "H:mm": one or two digits
// where the toolkit's parser takes them, and the daylight-saving hours
// as UTC wall-clock.
void TestUtcTime::exportStampsReadAsTheToolkit_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("ok");

    // As in the archive rows, each row is checked in all three zones.
    QTest::newRow("plain") << "5/17/2024" << "10:20" << true;
    QTest::newRow("two-digit month, day and hour") << "12/31/2024" << "23:59" << true;
    QTest::newRow("leading zeros") << "05/07/2024" << "09:05" << true;
    QTest::newRow("leap day 2024") << "2/29/2024" << "12:00" << true;
    QTest::newRow("no leap day 2023") << "2/29/2023" << "12:00" << false;
    QTest::newRow("no leap day 1900") << "2/29/1900" << "12:00" << false;
    QTest::newRow("April 31") << "4/31/2024" << "12:00" << false;
    QTest::newRow("month 0") << "0/10/2024" << "12:00" << false;
    QTest::newRow("month 00") << "00/10/2024" << "12:00" << false;
    QTest::newRow("month 13") << "13/10/2024" << "12:00" << false;
    // "M" takes one or two digits, so a three-digit month is refused even when its value is 12.
    QTest::newRow("three-digit month") << "012/1/2024" << "12:00" << false;
    QTest::newRow("day 0") << "1/0/2024" << "12:00" << false;
    QTest::newRow("day 32") << "1/32/2024" << "12:00" << false;
    QTest::newRow("year 0000") << "1/1/0000" << "0:00" << false;
    QTest::newRow("year 0001") << "1/1/0001" << "0:00" << true;
    QTest::newRow("year 9999") << "12/31/9999" << "23:59" << true;
    // "yyyy" needs four digits: "24", "999" and "20245" are all refused.
    QTest::newRow("two-digit year") << "1/1/24" << "12:00" << false;
    QTest::newRow("three-digit year") << "1/1/999" << "12:00" << false;
    QTest::newRow("five-digit year") << "1/1/20245" << "12:00" << false;
    QTest::newRow("midnight") << "5/17/2024" << "0:00" << true;
    QTest::newRow("midnight, two digits") << "5/17/2024" << "00:00" << true;
    QTest::newRow("hour 24") << "5/17/2024" << "24:00" << false;
    QTest::newRow("three-digit hour") << "5/17/2024" << "012:00" << false;
    QTest::newRow("minute 60") << "5/17/2024" << "12:60" << false;
    QTest::newRow("one-digit minute") << "5/17/2024" << "12:5" << false;
    QTest::newRow("three-digit minute") << "5/17/2024" << "12:050" << false;
    // "H:mm" has no seconds, so a trailing ":00" is refused.
    QTest::newRow("seconds") << "5/17/2024" << "12:00:00" << false;
    QTest::newRow("Warsaw's gap hour") << "3/31/2024" << "2:30" << true;
    QTest::newRow("Warsaw's repeated hour") << "10/27/2024" << "2:30" << true;
    QTest::newRow("New York's gap hour") << "3/10/2024" << "2:30" << true;
    QTest::newRow("New York's repeated hour") << "11/3/2024" << "1:30" << true;
    // The toolkit's parser reads a sign in place of a field's first digit.
    QTest::newRow("plus month") << "+3/31/2024" << "12:00" << true;
    QTest::newRow("plus day") << "3/+1/2024" << "12:00" << true;
    QTest::newRow("plus year") << "3/31/+024" << "12:00" << true;
    QTest::newRow("plus hour") << "3/31/2024" << "+2:30" << true;
    QTest::newRow("plus minute") << "3/31/2024" << "2:+3" << true;
    QTest::newRow("plus, two-digit month") << "+12/1/2024" << "12:00" << false;
    QTest::newRow("plus, two-digit hour") << "3/31/2024" << "+23:30" << false;
    // "+0" stands for the value 0, which is no month and so is refused. The same "+0" as an hour
    // is hour 0, which is valid.
    QTest::newRow("plus zero month") << "+0/1/2024" << "12:00" << false;
    QTest::newRow("plus zero hour") << "3/31/2024" << "+0:30" << true;
    QTest::newRow("bare plus") << "+/1/2024" << "12:00" << false;
    QTest::newRow("minus month") << "-3/31/2024" << "12:00" << false;
    QTest::newRow("minus hour") << "3/31/2024" << "-2:30" << false;
    QTest::newRow("blank before the date") << " 3/31/2024" << "12:00" << false;
    QTest::newRow("blank after the date") << "3/31/2024 " << "12:00" << false;
    QTest::newRow("blank for a digit") << "3/ 1/2024" << "12:00" << false;
    QTest::newRow("blank before the time") << "3/31/2024" << " 2:30" << false;
    QTest::newRow("blank after the time") << "3/31/2024" << "2:30 " << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("٣/31/2024") << "12:00" << false;
    QTest::newRow("other separators") << "3-31-2024" << "2.30" << false;
    // An archive stamp does not match the export formats, so it is refused.
    QTest::newRow("the archives' shape") << "2024-03-31" << "02:30:00" << false;
    QTest::newRow("empty") << "" << "" << false;
}

void TestUtcTime::exportStampsReadAsTheToolkit()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(bool, ok);
    for (const char *zone : kZones) {
        QVERIFY2(setZone(zone), qPrintable(zoneName(zone)));
        const QString where = zoneName(zone);
        qint64 expected = -1;
        // The default dateFormat of toolkitMsecs is overridden with the stamp date format here.
        QCOMPARE(toolkitMsecs(date, time, kStampClock, &expected, kStampDate), ok);
        qint64 msecs = -1;
        QVERIFY2(utc::parseMsecs(date, kStampDate, time, kStampClock, &msecs) == ok, qPrintable(where));
        QVERIFY2(utc::parseDate(date, kStampDate) == QDate::fromString(date, kStampDate), qPrintable(where));
        QVERIFY2(utc::parseTime(time, kStampClock) == QTime::fromString(time, kStampClock), qPrintable(where));
        if (ok) {
            QVERIFY2(msecs == expected, qPrintable(where));
            // The date is compared directly because it was parsed with kStampDate, not kDate.
            QCOMPARE(utc::fromMsecs(msecs).date(), QDate::fromString(date, kStampDate));
            QCOMPARE(utc::fromMsecs(msecs).time(), QTime::fromString(time, kStampClock));
        }
    }
}

// One field at a time, in every format the callers use, with the value the
// toolkit gives pinned, also in locales whose digits are not ASCII ones.
void TestUtcTime::fieldsReadAsTheToolkit_data()
{
    // The read column pins the value the toolkit gives, so a change in either reader shows up here
    // and not only as a mismatch between them.
    QTest::addColumn<QString>("locale"); // empty: the system's
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // "yyyy-MM-dd" or "HH:mm:ss.zzz"; empty when refused

    // "+12" fills the three millisecond places as 012, which is 12 ms, just as "+024" gives year
    // 24.
    QTest::newRow("plus milliseconds") << "" << kClockMs << "10:20:30.+12" << "10:20:30.012";
    // "+1" is two characters for a three-digit field, so it is refused, as is a single plain
    // digit.
    QTest::newRow("plus, one millisecond digit") << "" << kClockMs << "10:20:30.+1" << "";
    QTest::newRow("one millisecond digit") << "" << kClockMs << "10:20:30.5" << "";
    QTest::newRow("four millisecond digits") << "" << kClockMs << "10:20:30.1234" << "";
    QTest::newRow("plus minute") << "" << kClock << "09:+5:07" << "09:05:07.000";
    QTest::newRow("plus zero second") << "" << kClock << "09:05:+0" << "09:05:00.000";
    QTest::newRow("plus year, three digits") << "" << kDate << "+024-01-05" << "0024-01-05";
    // "+2024" is five characters for "yyyy", so it is refused.
    QTest::newRow("plus year, four digits") << "" << kDate << "+2024-01-05" << "";
    // "+0" as a day or year is the value 0, which is invalid and so refused.
    QTest::newRow("plus zero day") << "" << kDate << "2024-01-+0" << "";
    QTest::newRow("plus zero year") << "" << kDate << "+000-01-05" << "";
    QTest::newRow("two plus signs") << "" << kStampClock << "++2:30" << "";
    QTest::newRow("plus after a digit") << "" << kStampClock << "2+:30" << "";
    QTest::newRow("minus zero") << "" << kStampClock << "-0:30" << "";
    QTest::newRow("point for a digit") << "" << kStampClock << "2.:30" << "";
    // A group separator inside a number field is refused, both the comma here and the Polish
    // no-break space below.
    QTest::newRow("group separator") << "" << kStampDate << "1,1/1/2024" << "";
    QTest::newRow("Arabic-Indic, C") << "C" << kDate << QString::fromUtf8("٢٠٢٤-٠٥-١٧") << "";
    // The same Arabic-Indic text is refused in the C locale and read in ar_EG, so these digits are
    // taken from the default locale. ASCII digits and mixed texts are read as well.
    QTest::newRow("Arabic-Indic") << "ar_EG" << kDate << QString::fromUtf8("٢٠٢٤-٠٥-١٧") << "2024-05-17";
    QTest::newRow("Arabic-Indic and ASCII") << "ar_EG" << kDate << QString::fromUtf8("٢024-0٥-17") << "2024-05-17";
    QTest::newRow("ASCII, Arabic") << "ar_EG" << kDate << "2024-05-17" << "2024-05-17";
    QTest::newRow("Arabic-Indic, plus") << "ar_EG" << kDate << QString::fromUtf8("٢٠٢٤-+٥-١٧") << "2024-05-17";
    QTest::newRow("Arabic-Indic stamp date") << "ar_EG" << kStampDate << QString::fromUtf8("٣/٣١/٢٠٢٤")
                                             << "2024-03-31";
    QTest::newRow("Arabic-Indic month 12") << "ar_EG" << kStampDate << QString::fromUtf8("١٢/٣١/٢٠٢٤")
                                           << "2024-12-31";
    QTest::newRow("Arabic-Indic month 13") << "ar_EG" << kStampDate << QString::fromUtf8("١٣/١/٢٠٢٤") << "";
    QTest::newRow("Arabic-Indic stamp time") << "ar_EG" << kStampClock << QString::fromUtf8("٢:٣٠")
                                             << "02:30:00.000";
    QTest::newRow("Arabic-Indic milliseconds") << "ar_EG" << kClockMs << QString::fromUtf8("١٠:٢٠:٣٠.+١٢")
                                               << "10:20:30.012";
    QTest::newRow("Arabic-Indic hour 24") << "ar_EG" << kClock << QString::fromUtf8("٢٤:٠٠:٠٠") << "";
    // Persian digits are refused under ar_EG but read under fa_IR, so each locale reads only its
    // own digits besides ASCII.
    QTest::newRow("Persian digits, Arabic") << "ar_EG" << kDate << QString::fromUtf8("۲۰۲۴-۰۵-۱۷") << "";
    QTest::newRow("Persian digits") << "fa_IR" << kDate << QString::fromUtf8("۲۰۲۴-۰۵-۱۷") << "2024-05-17";
    QTest::newRow("full-width digits, Arabic") << "ar_EG" << kDate << QString::fromUtf8("２０２４-05-17") << "";
    QTest::newRow("Polish group separator") << "pl_PL" << kStampDate << QString::fromUtf8("1\u00A0/1/2024") << "";
}

void TestUtcTime::fieldsReadAsTheToolkit()
{
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, read);
    // The locale is set once, before the zone loop, and cleanup restores it afterwards.
    if (!locale.isEmpty())
        QLocale::setDefault(QLocale(locale));
    // Any format outside kDateFormats is parsed as a time.
    const bool isDate = kDateFormats.contains(format);
    for (const char *zone : kZones) {
        QVERIFY2(setZone(zone), qPrintable(zoneName(zone)));
        if (isDate) {
            const QDate date = utc::parseDate(text, format);
            QCOMPARE(date, QDate::fromString(text, format));
            // An invalid QDate or QTime formats as an empty string, which matches an empty read
            // column for refused texts.
            QCOMPARE(date.toString(kDate), read);
        } else {
            const QTime time = utc::parseTime(text, format);
            QCOMPARE(time, QTime::fromString(text, format));
            QCOMPARE(time.toString(kClockMs), read);
        }
    }
}

// Texts a few edits away from the shapes (and from their edge cases): every
// one reads as the toolkit reads it, in every format the callers use, in
// every zone, in the system's locale and in one with digits of its own. The
// texts read beyond the plain shape (a plus sign, a locale's digit) are
// counted, so a change that refused them all would show.
void TestUtcTime::nearTextsReadAsTheToolkit_data()
{
    QTest::addColumn<QString>("locale"); // empty: the system's
    QTest::newRow("system locale") << QString();
    QTest::newRow("Arabic, Egypt") << QStringLiteral("ar_EG");
}

void TestUtcTime::nearTextsReadAsTheToolkit()
{
    QFETCH(QString, locale);
    if (!locale.isEmpty())
        QLocale::setDefault(QLocale(locale));
    // A fixed seed gives the same mt19937 sequence on every run, so a failing text reappears. Both
    // lists draw from this one engine in turn, so reordering the bases changes every text after
    // them.
    std::mt19937 random(20240331);
    QStringList dates;
    // The 14 date bases each give 1501 texts (the base plus 1500 near ones), 21014 in all; the 12
    // clock bases below give 18012.
    for (const char *base : {"2024-02-29", "1900-02-29", "2023-02-29", "0001-01-01", "9999-12-31", "2024-03-31",
                             "2024-13-01", "2024-01-32", "0000-06-15", "2/29/2024", "12/31/2024", "1/1/0001",
                             "10/9/1999", "13/1/2024"})
        dates << QString::fromLatin1(base) << nearTexts(QString::fromLatin1(base), 1500, &random);
    QStringList times;
    for (const char *base : {"02:30:00", "23:59:59", "00:00:00", "24:00:00", "12:60:60", "12:34:56.789", "9:05:07",
                             "9:05", "23:59", "0:00", "24:00", "19:60"})
        times << QString::fromLatin1(base) << nearTexts(QString::fromLatin1(base), 1500, &random);
    // Texts the plain shape does not hold, yet the toolkit reads.
    const auto beyondShape = [](const QString &text) {
        for (const QChar c : text)
            if (c == QLatin1Char('+') || c.unicode() >= 0x80)
                return true;
        return false;
    };

    for (const char *zone : kZones) {
        QVERIFY2(setZone(zone), qPrintable(zoneName(zone)));
        const QString where = zoneName(zone) + QLatin1Char(' ');
        // The counters are reset for each zone, so the thresholds below must be met in every zone.
        int acceptedDates = 0;
        int acceptedTimes = 0;
        int acceptedBeyond = 0;
        for (const QString &date : qAsConst(dates)) {
            for (const QString &format : kDateFormats) {
                const QDate expected = QDate::fromString(date, format);
                QVERIFY2(utc::parseDate(date, format) == expected,
                         qPrintable(where + format + QLatin1Char(' ') + date));
                // A date is counted once for each format that accepts it, so one text can add up
                // to two.
                acceptedDates += expected.isValid() ? 1 : 0;
                acceptedBeyond += expected.isValid() && beyondShape(date) ? 1 : 0;
            }
            const QDate expected = QDate::fromString(date, kDate);
            qint64 msecs = -1;
            // The clock is fixed at a valid noon, so acceptance follows the date under kDate
            // alone, and the instant is that day's midnight plus 12 hours.
            const bool read = utc::readDateTime(date, QStringLiteral("12:00:00"), &msecs);
            QVERIFY2(read == expected.isValid(), qPrintable(where + date));
            if (read)
                QCOMPARE(msecs, QDateTime(expected, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        }
        for (const QString &time : qAsConst(times)) {
            for (const QString &format : kClockFormats) {
                const QTime expected = QTime::fromString(time, format);
                QVERIFY2(utc::parseTime(time, format) == expected,
                         qPrintable(where + format + QLatin1Char(' ') + time));
                acceptedTimes += expected.isValid() ? 1 : 0;
                acceptedBeyond += expected.isValid() && beyondShape(time) ? 1 : 0;
            }
            qint64 msecs = -1;
            const QTime expected = QTime::fromString(time, kClock);
            // The date is fixed, so readDateTime's acceptance follows the time under kClock alone.
            QVERIFY2(utc::readDateTime(QStringLiteral("2024-03-31"), time, &msecs) == expected.isValid(),
                     qPrintable(where + time));
            if (expected.isValid())
                QCOMPARE(msecs, QDateTime(QDate(2024, 3, 31), expected, Qt::UTC).toMSecsSinceEpoch());
        }
        // Most near texts are refused; some of each kind are not.
        QVERIFY(acceptedDates > 100);
        QVERIFY(acceptedTimes > 100);
        QVERIFY(acceptedBeyond > 10);
    }
}

// Single formats, the callers' own and others (which go to the toolkit's
// parser itself): the same days and times as QDate/QTime::fromString.
void TestUtcTime::otherFormatsReadAsTheToolkit_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("isDate");
    // "02/29/2024" checks a leading zero in a one-letter field; "2/29/2023" and "13/1/2024" check
    // refusals.
    QTest::newRow("M/d/yyyy") << "M/d/yyyy"
                              << QStringList{"3/31/2024", "12/1/2024", "2/29/2023", "02/29/2024", "13/1/2024", ""}
                              << true;
    // Whatever century the toolkit gives to "yy", only the same result is required. "1.03.24"
    // checks a single digit where "dd" wants two.
    QTest::newRow("dd.MM.yy") << "dd.MM.yy" << QStringList{"31.03.24", "29.02.00", "29.02.01", "1.03.24"} << true;
    QTest::newRow("H:mm") << "H:mm" << QStringList{"2:30", "02:30", "23:59", "24:00", "2:3"} << false;
    // The milliseconds row checks a too-short fraction, a zero-padded one and a plus sign in place
    // of the hour's first digit.
    QTest::newRow("HH:mm:ss.zzz") << "HH:mm:ss.zzz" << QStringList{"02:30:00.5", "02:30:00.050", "+2:30:00.123"}
                                  << false;
}

void TestUtcTime::otherFormatsReadAsTheToolkit()
{
    QFETCH(QString, format);
    QFETCH(QStringList, texts);
    QFETCH(bool, isDate);
    // Zones only matter if a reader looks at local time; they are looped through here anyway, so
    // none of these formats may depend on one.
    for (const char *zone : kZones) {
        QVERIFY2(setZone(zone), qPrintable(zoneName(zone)));
        for (const QString &text : qAsConst(texts)) {
            if (isDate)
                QVERIFY2(utc::parseDate(text, format) == QDate::fromString(text, format), qPrintable(text));
            else
                QVERIFY2(utc::parseTime(text, format) == QTime::fromString(text, format), qPrintable(text));
        }
    }
}

// The day count and the checks of the digit reader against QDate and
// QDateTime over every month and day number of years where the leap rules
// differ, and every clock field at its edges.
void TestUtcTime::daysAndClockAsQDateTime()
{
    // The years include 0, which is invalid, years divisible by 4, by 100 and by 400, the two
    // sides of 1970, and 9999, the last four-digit year.
    for (const int year : {0, 1, 4, 100, 400, 1600, 1900, 1969, 1970, 2000, 2023, 2024, 2100, 9999}) {
        // Months 0 to 13 and days 0 to 32 go one step past each end, so exactly the fields that
        // QDate refuses must be refused.
        for (int month = 0; month <= 13; ++month) {
            for (int day = 0; day <= 32; ++day) {
                const QDate date(year, month, day);
                qint64 msecs = -1;
                // With all clock fields at zero, fieldsMsecs gives the day's UTC midnight.
                QCOMPARE(utc::fieldsMsecs(year, month, day, 0, 0, 0, 0, &msecs), date.isValid());
                // Zero padding makes every text four-two-two digits wide, so year 0 becomes "0000"
                // and day 5 becomes "05".
                const QString text = QStringLiteral("%1-%2-%3")
                                         .arg(year, 4, 10, QLatin1Char('0'))
                                         .arg(month, 2, 10, QLatin1Char('0'))
                                         .arg(day, 2, 10, QLatin1Char('0'));
                qint64 start = -1;
                // readDay is checked for a QString and for a std::string; both must give the same
                // Shape. The second call overwrites start with its own result.
                QCOMPARE(utc::readDay(text, &start), date.isValid() ? utc::Shape::Valid : utc::Shape::Invalid);
                QCOMPARE(utc::readDay(text.toStdString(), &start),
                         date.isValid() ? utc::Shape::Valid : utc::Shape::Invalid);
                if (date.isValid()) {
                    QCOMPARE(msecs, QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
                    // readDay's output must equal the same day's midnight from fieldsMsecs.
                    QCOMPARE(start, msecs);
                }
            }
        }
    }
    // 0 and 23 are valid hours, while 24 and 99 are not. 59 is the last valid minute and second,
    // and 999 the last valid millisecond; 60 and 1000 are one past.
    for (const int hour : {0, 23, 24, 99}) {
        for (const int minute : {0, 59, 60}) {
            for (const int second : {0, 59, 60}) {
                for (const int msec : {0, 999, 1000}) {
                    const QTime time(hour, minute, second, msec);
                    qint64 msecs = -1;
                    // The day is fixed, so msecs is that day's midnight plus the clock. For
                    // example, 23:59:59.999 adds 86399999 ms.
                    QCOMPARE(utc::fieldsMsecs(2024, 3, 31, hour, minute, second, msec, &msecs), time.isValid());
                    if (time.isValid())
                        QCOMPARE(msecs, QDateTime(QDate(2024, 3, 31), time, Qt::UTC).toMSecsSinceEpoch());
                }
                // Hour 99 formats as "99" and fits the two-digit shape, so only the value check
                // can refuse it.
                const QString text = QStringLiteral("%1:%2:%3")
                                         .arg(hour, 2, 10, QLatin1Char('0'))
                                         .arg(minute, 2, 10, QLatin1Char('0'))
                                         .arg(second, 2, 10, QLatin1Char('0'));
                // The readClock text has no milliseconds, so the comparison uses a time built
                // without them.
                const QTime time(hour, minute, second);
                qint64 clock = -1;
                QCOMPARE(utc::readClock(text, &clock), time.isValid() ? utc::Shape::Valid : utc::Shape::Invalid);
                QCOMPARE(utc::readClock(text.toStdString(), &clock),
                         time.isValid() ? utc::Shape::Valid : utc::Shape::Invalid);
                if (time.isValid())
                    QCOMPARE(clock, qint64(time.msecsSinceStartOfDay()));
            }
        }
    }
}

QUORLOG_TEST_MAIN(TestUtcTime)
#include "tst_utctime.moc"
