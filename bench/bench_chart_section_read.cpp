// A chart section of a MoxB recorder's wide table (60 parameters, the chart
// page's 50,000 rows a section) against a plain read of the same columns and
// rows through SQLite's own calls, measured in the same run: every cell
// stepped and taken as a number, the date and time as text, nothing kept.
//
// Tables of 200,000 and 600,000 rows, as an imported MoxB CSV file holds
// them (text cells, every seventh empty), as a MoxB data archive does
// (numbers, every seventh NULL), and as a filtered session of an
// application database holds a recorder's import (DataMoxB, text cells).
// For each:
//  - the first Next: a fresh model's second section right after its first,
//    as the page's first click on Next loads it (the median of three fresh
//    models, each followed by a plain read of its rows);
//  - the second section loaded again and again, and the last one, reached
//    section after section as the page reaches it; each the median of three
//    loads, alternated with three plain reads of its rows.
// The last line is the largest ratio (goal: 1.5).
#include "charts/AbstractChartModel.h"
#include "common/Connections.h"
#include "support/RecorderChartFixture.h"

#include "ChartBench.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include <sqlite3.h>

namespace {

using chartbench::median;
using chartbench::print;

constexpr int Columns = 60;
constexpr uint Section = AbstractChartModel::SectionRows;
constexpr int Repeats = 3;
// What the plain read takes goes somewhere, so that no read is left out.
volatile double g_sink = 0;

// The tables measured: the file models' own tables and a filtered session's.
struct Table
{
    const char *name;
    bool filtered;
    recchart::Kind kind; // of a file model
    QString tableName() const { return filtered ? QStringLiteral("DataMoxB") : recchart::tableOf(kind); }
    QString suffix() const { return filtered ? QStringLiteral(" (Rec)") : QString(); }
};

AbstractChartModel *newModel(const Table &table, QSqlDatabase db)
{
    AbstractChartModel *m = table.filtered ? recchart::newFilteredModel(db, Columns) : recchart::newModel(table.kind, db);
    m->setFlagModel(nullptr);
    if (!m->loadNamesDB() || !m->getDataExportRowCnt())
        qFatal("cannot count %s", table.name);
    return m;
}

// The rows rowIndex .. rowIndex + Section - 1 of the table (ids from 1 in
// order), every column the section reads.
double plainRead(QSqlDatabase db, const Table &table, uint rowIndex)
{
    QStringList columns{QStringLiteral("date"), QStringLiteral("time")};
    for (int c = 1; c <= Columns; ++c)
        columns << QStringLiteral("\"P%1 - value%2\"").arg(c).arg(table.suffix());
    const QByteArray text = (QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                             + table.tableName() + QStringLiteral(" WHERE id BETWEEN ? AND ?"))
                                .toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *read = nullptr;
    if (sqlite3_prepare_v2(Connections::handle(db), text.constData(), text.size(), &read, nullptr) != SQLITE_OK)
        qFatal("plain read: %s", sqlite3_errmsg(Connections::handle(db)));
    sqlite3_bind_int64(read, 1, qint64(rowIndex) + 1);
    sqlite3_bind_int64(read, 2, qint64(rowIndex) + Section);
    double sum = 0;
    qint64 rows = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_bytes(read, 0) + sqlite3_column_bytes(read, 1);
        for (int c = 2; c < Columns + 2; ++c)
            sum += sqlite3_column_double(read, c);
    }
    sqlite3_finalize(read);
    const double ms = t.nsecsElapsed() / 1e6;
    if (rows != qint64(Section))
        qFatal("plain read: %lld rows", rows);
    g_sink = g_sink + sum;
    return ms;
}

double load(AbstractChartModel &m, uint rowIndex)
{
    QElapsedTimer t;
    t.start();
    if (!m.loadData(rowIndex, Section) || m.sectionStartRow != rowIndex)
        qFatal("section %u failed", rowIndex);
    const double ms = t.nsecsElapsed() / 1e6;
    // A file model's series have a point at every row; a filtered session's
    // skip the empty cells.
    if (m.timeSeries.size() != Columns || m.timeSeries.first()->isEmpty()
        || uint(m.timeSeries.first()->size()) > Section)
        qFatal("section %u: %d series", rowIndex, m.timeSeries.size());
    return ms;
}

void report(const QString &prefix, double section, double floor, double *worst)
{
    print(prefix + QStringLiteral("_ms"), section);
    print(prefix + QStringLiteral("_plain_read_ms"), floor);
    print(prefix + QStringLiteral("_ratio"), section / floor);
    *worst = std::max(*worst, section / floor);
}

// The section's time and the plain read's, medians of alternate runs.
void measure(AbstractChartModel &m, QSqlDatabase db, const Table &table, uint rowIndex, const QString &prefix,
             double *worst)
{
    std::vector<double> sections;
    std::vector<double> plain;
    for (int i = 0; i < Repeats; ++i) {
        sections.push_back(load(m, rowIndex));
        plain.push_back(plainRead(db, table, rowIndex));
    }
    report(prefix, median(sections), median(plain), worst);
}

// The first Next of fresh models, each after its first section.
void measureFirstNext(QSqlDatabase db, const Table &table, const QString &prefix, double *worst)
{
    std::vector<double> sections;
    std::vector<double> plain;
    for (int i = 0; i < Repeats; ++i) {
        std::unique_ptr<AbstractChartModel> m(newModel(table, db));
        load(*m, 0);
        sections.push_back(load(*m, Section));
        plain.push_back(plainRead(db, table, Section));
    }
    report(prefix, median(sections), median(plain), worst);
}

void measureTable(const QTemporaryDir &dir, const Table &table, int rows, double *worst)
{
    const QString name = QStringLiteral("%1_%2").arg(QLatin1String(table.name)).arg(rows);
    Connections::Options options;
    options.scratch = true;
    Connections::registerFile(name, dir.filePath(name + QStringLiteral(".sqlite")), options);
    {
        QSqlDatabase db = Connections::database(name);
        QElapsedTimer setup;
        setup.start();
        const bool written = table.filtered ? recchart::writeFilteredTable(db, rows, Columns)
                                            : recchart::writeTable(db, table.kind, rows, Columns);
        if (!written)
            qFatal("cannot write %s", qPrintable(name));
        print(name + QStringLiteral("_setup_ms"), setup.elapsed());
        measureFirstNext(db, table, name + QStringLiteral("_first_next"), worst);
        std::unique_ptr<AbstractChartModel> m(newModel(table, db));
        load(*m, 0);
        measure(*m, db, table, Section, name + QStringLiteral("_second_section"), worst);
        const uint last = (uint(rows) - 1) / Section * Section;
        for (uint start = 2 * Section; start < last; start += Section)
            load(*m, start);
        measure(*m, db, table, last, name + QStringLiteral("_last_section"), worst);
    }
    Connections::remove(name);
}

} // namespace

int main(int argc, char *argv[])
{
    return chartbench::run(argc, argv, [](const QTemporaryDir &dir) {
        QElapsedTimer total;
        total.start();
        double worst = 0;
        const Table tables[] = {{"moxb_csv", false, recchart::Kind::MoxBCsv},
                                {"moxb_archive", false, recchart::Kind::MoxBArchive},
                                {"moxb_filtered", true, recchart::Kind::MoxBCsv}};
        for (const int rows : {200000, 600000})
            for (const Table &table : tables)
                measureTable(dir, table, rows, &worst);
        print(QStringLiteral("total_s"), total.elapsed() / 1000.0);
        print(QStringLiteral("ratio"), worst);
        return 0;
    });
}
