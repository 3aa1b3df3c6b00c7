// The report's cells: times read from and written back to the statement's
// texts exactly, in UTC and in any year a date can have; a copy keeps its
// cells while the report it came from takes new ones.
#include "reports/ReportCells.h"

#include "support/TestMain.h"

#include <QDateTime>

class TestReportCells : public QObject
{
    Q_OBJECT

private slots:
    void readTime_data();
    void readTime();
    void timeTextAsDates();
    void otherFormat();
    void copyKeepsItsCells();
    void rowsOfTexts();
};

void TestReportCells::readTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("epoch") << "1970-01-01 00:00:00" << true;
    QTest::newRow("a second before") << "1969-12-31 23:59:59" << true;
    QTest::newRow("leap day") << "2000-02-29 12:34:56" << true;
    QTest::newRow("Warsaw's missing hour") << "2024-03-31 02:30:00" << true;
    QTest::newRow("first year") << "0001-01-01 00:00:00" << true;
    QTest::newRow("last year") << "9999-12-31 23:59:59" << true;
    QTest::newRow("not a leap year") << "1900-02-29 00:00:00" << false;
    QTest::newRow("year 0") << "0000-06-01 00:00:00" << false;
    QTest::newRow("month 13") << "2024-13-01 00:00:00" << false;
    QTest::newRow("hour 24") << "2024-01-01 24:00:00" << false;
    QTest::newRow("second 60") << "2024-01-01 23:59:60" << false;
    QTest::newRow("one digit") << "2024-1-01 00:00:00" << false;
    QTest::newRow("ISO T") << "2024-01-01T00:00:00" << false;
    QTest::newRow("with milliseconds") << "2024-01-01 00:00:00.250" << false;
    QTest::newRow("sign") << "+024-01-01 00:00:00" << false;
    QTest::newRow("empty") << "" << false;
}

void TestReportCells::readTime()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    qint64 ms = -1;
    QCOMPARE(ReportCells::readTime(text, &ms), valid);
    if (!valid)
        return;
    QCOMPARE(ReportCells::timeText(ms), text);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(ReportCells::DefaultFormat), text);
    // A time cell shows the text it was read from.
    ReportCells cells;
    cells.addRow(1);
    cells.setTime(0, ms);
    QCOMPARE(cells.text(0, 0), text);
}

// Every 3,701,137 seconds (an odd step through days, hours and seconds) from
// year 1 to 9999, both ways: as QDateTime writes the time in UTC.
void TestReportCells::timeTextAsDates()
{
    const qint64 first = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toMSecsSinceEpoch();
    int checked = 0;
    for (qint64 ms = first; ms <= last; ms += Q_INT64_C(3701137000)) {
        const QString expected = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(ReportCells::DefaultFormat);
        QCOMPARE(ReportCells::timeText(ms), expected);
        qint64 back = 0;
        QVERIFY(ReportCells::readTime(expected, &back));
        QCOMPARE(back, ms);
        ++checked;
    }
    QVERIFY(checked > 80000);
}

// Cells of another date-time format write their times in it.
void TestReportCells::otherFormat()
{
    ReportCells cells(QStringLiteral("dd.MM.yyyy HH:mm"));
    cells.addRow(2);
    const qint64 ms = QDateTime(QDate(2024, 10, 27), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch();
    cells.setTime(0, ms);
    cells.setValueAt(1, -0.5, ms);
    QCOMPARE(cells.text(0, 0), QStringLiteral("27.10.2024 01:30"));
    QCOMPARE(cells.text(0, 1), QStringLiteral("-0.50\n(27.10.2024 01:30)"));
    QCOMPARE(cells.dateTimeFormat(), QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The PDF export reads a copy on its worker: the report that takes new
// cells meanwhile leaves the copy's as they were.
void TestReportCells::copyKeepsItsCells()
{
    ReportCells report;
    for (int r = 0; r < 3000; ++r) {
        report.addRow(3);
        report.setTime(0, qint64(r) * 60000);
        report.setValue(1, r * 0.5);
        if (r % 2)
            report.setValueAt(2, -r, qint64(r) * 60000 + 1000);
    }
    const ReportCells copy = report;
    report.clear();
    report.addRow(1);
    report.setEmpty(0);
    QCOMPARE(copy.rowCount(), 3000);
    QCOMPARE(copy.columnCount(), 3);
    QCOMPARE(copy.text(2999, 0), QStringLiteral("1970-01-03 01:59:00"));
    QCOMPARE(copy.text(2999, 1), QStringLiteral("1499.50"));
    QCOMPARE(copy.text(2999, 2), QStringLiteral("-2999.00\n(1970-01-03 01:59:01)"));
    QCOMPARE(copy.text(2998, 2), QStringLiteral("---"));
    QCOMPARE(copy.kind(1024, 2), ReportCells::Kind::Missing);
    QCOMPARE(copy.kind(1025, 2), ReportCells::Kind::ValueAt);
    QCOMPARE(report.rowCount(), 1);
    QCOMPARE(report.text(0, 0), QStringLiteral(""));
    QVERIFY(!report.text(0, 0).isNull());
}

// A row of texts is kept as given; a short row is filled with "" and
// nothing outside the cells has a text.
void TestReportCells::rowsOfTexts()
{
    ReportCells cells;
    cells << QVector<QString>{QStringLiteral("a"), QStringLiteral("1.00\n(x)"), QString()}
          << QVector<QString>{QStringLiteral("b")};
    QCOMPARE(cells.columnCount(), 3);
    QCOMPARE(cells.texts(), (QVector<QVector<QString>>{{"a", "1.00\n(x)", ""}, {"b", "", ""}}));
    QVERIFY(!cells.text(0, 2).isNull());
    QCOMPARE(cells.text(2, 0), QStringLiteral(""));
    QCOMPARE(cells.text(0, 3), QStringLiteral(""));
    QCOMPARE(cells.textCount(), 4);
}

QUORLOG_TEST_MAIN(TestReportCells)
#include "tst_reportcells.moc"
