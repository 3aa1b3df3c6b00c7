/*
 * Presents a MoxB recorder database through the shared SQL model base. updateQuery rebuilds the
 * model in one of two forms: the Data table flat, or, when grouped by date, a pivot of
 * dataConnected with a summed value column and a summed flag column per parameter name. The
 * headers, the column visibility and the group names are filled in step with the query's columns.
 * Export counts distinct ids in Data and reads it a page at a time. Flag checks and flag texts
 * come from moxbflags.
 */
#include "tables/moxbsettingtable.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "tables/moxblogtable.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlQueryModel>

moxbsettingtable::moxbsettingtable(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModelMoxB(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    // The model holds its query as soon as it is built, so a new table is never empty before its
    // first update.
    updateQuery();
}

moxbsettingtable::~moxbsettingtable()
{
    TRACE_FUNC();
    TRACE() << "moxbsettingtable destroy";
}

MyAbstractTableModel *moxbsettingtable::clone() const
{
    // The copy shares this model's connection but has no parent, so its caller owns it.
    return new moxbsettingtable(currentConnection(), nullptr);
}

bool moxbsettingtable::isFlagValid(int flag) const
{
    return moxbflags::isValid(flag);
}

QString moxbsettingtable::getFlagText(int flag) const
{
    return moxbflags::text(flag);
}

QString moxbsettingtable::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

void moxbsettingtable::updateQuery()
{
    QElapsedTimer timer;
    timer.start();
    {
        ResetScope reset(this);
        queryModel->clear();
        resultHeaders.clear();
        columnsVisibilityList.clear();
        colNamesGroup.clear();

        bool ok = false;
        if (!groupByDate) {
            ok = setModelQuery(QStringLiteral("SELECT * from Data;"), {}, tableColumns(QStringLiteral("Data")));
        } else {
            // Names are bound and labels quoted: a parameter name is data.
            QString text = QStringLiteral("SELECT DISTINCT dateTime,");
            QVariantList values;
            QStringList headers{QStringLiteral("dateTime")};
            // For paramNames {A, B} the headers become dateTime, A, A_flag, B, B_flag, with
            // visibility true, true, false, true, false. The group names become dateTime, A, B.
            // The query binds A, A, B, B to its four placeholders.
            columnsVisibilityList << true;
            colNamesGroup << QStringLiteral("dateTime");
            for (int i = 0; i < paramNames.size(); ++i) {
                const QString &name = paramNames.at(i);
                const QString label = name; // no units are kept for these databases
                if (i > 0)
                    text += QLatin1Char(',');
                text += QStringLiteral("sum(case when name = ? then value end) AS %1, ")
                            .arg(sql::quoteIdentifier(label));
                text += QStringLiteral("sum(case when name = ? then flag end) AS %1")
                            .arg(sql::quoteIdentifier(name + QStringLiteral("_flag")));
                // Each name is bound twice, once for the value placeholder and once for the flag
                // placeholder, in that order.
                values << name << name;
                headers << label << name + QStringLiteral("_flag");
                columnsVisibilityList << true << false;
                colNamesGroup << label;
            }
            text += QStringLiteral(" FROM dataConnected GROUP BY dateTime");
            if (!colNamesNotGroup.isEmpty())
                headers[0] = colNamesNotGroup.first();
            ok = setModelQuery(text, values, headers);
        }
        if (!ok)
            TRACE() << "Setting table query failed";
        // Rows are fetched only after a successful query, and only while still inside the reset
        // scope.
        if (ok && loadAllData) {
            while (queryModel->canFetchMore())
                queryModel->fetchMore();
        }
    }
    if (groupByDate)
        emit headerDataChanged(Qt::Horizontal, 0, paramNames.size());
    reportQueryTime(timer.elapsed());
}

void moxbsettingtable::reportQueryTime(qint64 ms)
{
    reportConsole(tr("Table data query time: ") + QString::number(ms) + QStringLiteral(" ms"), 0);
}

int moxbsettingtable::getDataExportRowCnt()
{
    QSqlQuery q(currentConnection());
    // The count is of distinct ids, not of rows, and it is 0 when the query fails or yields no
    // row.
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT id FROM Data)")) && q.next())
        return q.value(0).toInt();
    return 0;
}

bool moxbsettingtable::execDataExportQuery(uint offset, uint limit)
{
    return openExportPage(QStringLiteral("Data"), QStringLiteral("SELECT * FROM Data LIMIT %1, %2"), offset, limit);
}

bool moxbsettingtable::getNextExportRecord(ParamInfo &rec)
{
    Q_UNUSED(rec)
    return false;
}

bool moxbsettingtable::flagNotReady(int flag) const
{
    TRACE() << "moxbsettingtable::flagNotReady";
    // Only a flag equal to exactly 128 counts as not ready, so another bit set alongside it makes
    // the flag ready.
    return flag == 128;
}
