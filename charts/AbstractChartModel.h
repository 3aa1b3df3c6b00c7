#pragma once
// The contract between the chart page and a session's data: which parameters
// can be drawn (ids, names, units, devices), how many distinct times there
// are to page through, and one section of (time, value) series at a time,
// loaded on the global thread pool behind a progress window that stays until
// the caller has drawn it.
#include "chartlib/ChartTypes.h"
#include "database/FiltersCfg.h"

#include "common/Connections.h"

#include <QAtomicInteger>
#include <QHash>
#include <QList>
#include <QMap>

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVector>

class MyAbstractTableModel;
class ProgressDialog;

class AbstractChartModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    // The value stored for a point that has a time but no valid value.
    static constexpr double NoValue = chartlib::Chart::NoValue;
    // Chart time (seconds since 0001-01-01) of milliseconds since 1970 UTC.
    static double toChartTime(qint64 msecs) { return chartlib::Chart::chartTime(msecs); }
    // The section length the chart page pages with.
    static constexpr uint SectionRows = 50000;

    AbstractChartModel(QSqlDatabase db, QObject *parent);
    AbstractChartModel(QSqlDatabase db, FiltersCfg cfg, QObject *parent);
    ~AbstractChartModel() override;

    // The table model whose isFlagValid decides which points are drawn; by
    // default the session's. Read on the GUI thread when a load starts.
    void setFlagModel(const MyAbstractTableModel *model) { m_flagModel = model; m_flagModelSet = true; }
    // How the session's table model is found; the application installs it
    // (none: no flag model).
    using SessionFlagModel = const MyAbstractTableModel *(*)();
    static void setSessionFlagModel(SessionFlagModel lookup);

    // How a load run behind its window ended.
    enum class LoadOutcome {
        Loaded,
        NoRows,    // the counts found nothing to draw
        Failed,
        Cancelled, // the user's Cancel; what was shown before stays
    };
    // The chart page's first load: the row counts when they were not counted
    // yet, then the section (0, rowLen), as one task on the pool behind a
    // window with the given text and a Cancel. Counts, series and times
    // change only when the whole load succeeded.
    LoadOutcome loadFirstSection(uint rowLen, const QString &windowText);
    // How the last loadData or loadFirstSection ended.
    LoadOutcome lastLoadOutcome() const { return m_lastOutcome; }

public slots:
    virtual bool loadData(uint rowIndex, uint rowLen);
    virtual bool loadNamesDB();
    virtual bool getDataExportRowCnt();
    virtual void loadDataWorker(uint rowIndex, uint rowLen, ProgressDialog *dialog);
    virtual void makeOneParamStringQueryDB_Limit(QString &query, QMap<int, QString>::const_iterator parameter);
    virtual void makeStringQueryDB_maxTime(QString &query, uint rowIndex, uint rowLen);
    virtual void makeStringQueryDB_minTime(QString &query, uint rowIndex, uint rowLen);

    // The Cancel of a load's window: the load stops and tells loadData it
    // failed; a statement that runs is interrupted.
    void cancelGetData();

signals:
    void dialogMessage(QString msg, QString title = QString(), int icon = 0);
    void consoleMessage(QString msg, int icon = 0);
    void progressValueChanged(int value);

public:
    // Pivot texts over Data (one row per time); nothing calls them.
    void makeStringQueryDB(QString &query);
    void makeStringQueryDB_Limit(QString &query, uint rowIndex, uint rowLen);

    QMap<int, QString> paramNamesMap;
    uint loadedRecordsCnt = 0;
    QList<QVector<double> *> timeSeries;
    QList<QVector<double> *> valueSeries;
    QStringList paramNamesList;
    QStringList paramUnitsList;
    QList<bool> paramVisibilityList;
    QStringList deviceNamesList;
    QList<int> paramRowCntList;
    uint totalRowCnt = 0;
    // What the chart page pages through: the distinct times of all the
    // model's parameters together (never less than any one parameter's count).
    uint maxParamRowCnt = 0;
    uint sectionStartRow = 0;
    qint64 sectionFirstTime = 0;
    qint64 sectionLastTime = 0;
    FiltersCfg filtersCfg;
    int paramCnt = 0;
    // 1 = stop: set by a Cancel (or by a worker whose load must fail); read
    // by the worker between rows and by SQLite between steps of a statement.
    QAtomicInteger<char> abortFlag{0};

protected:
    // The calling thread's own connection to the model's database (the
    // section load runs on a pool thread, names and counts on the GUI
    // thread). Never kept past the call.
    QSqlDatabase connection() const;
    // " AND dateTime >= S AND dateTime <= E" when the filter gives a period.
    QString rangeCondition() const;
    // Deletes the series and makes paramCnt empty vectors in each list
    // (those of a section shown before where nothing else holds them).
    void resetSeries();
    // The table model whose flag rule the load applies (none: every flag).
    const MyAbstractTableModel *flagModel() const { return m_flagModel; }
    // The worker's test of the flag, cheap enough for every row.
    bool aborted() const { return abortFlag.loadRelaxed() != 0; }

private:
    // What a load replaces, kept until the load has succeeded.
    struct Shown
    {
        QList<QVector<double> *> timeSeries;
        QList<QVector<double> *> valueSeries;
        uint loadedRecordsCnt = 0;
        uint sectionStartRow = 0;
        qint64 sectionFirstTime = 0;
        qint64 sectionLastTime = 0;
    };
    Shown takeShown();
    void restoreShown(Shown &shown);
    // One load behind its window; the page's first also counts the rows
    // when they were not counted yet.
    LoadOutcome runLoad(uint rowIndex, uint rowLen, bool first, const QString &windowText);

    // The section's window over the distinct times: SELECT DISTINCT dateTime
    // ... ORDER BY dateTime LIMIT rowLen, started from a known time where
    // an earlier section ended (so a late section costs what an early one
    // does), otherwise from rowIndex by offset.
    QString sectionTimesQuery(uint rowIndex, uint rowLen) const;

    // An empty vector for a series, with the room of one that was drawn
    // before when nothing else holds that one.
    QVector<double> *spareVector();
    // Keeps the vectors of a section replaced for the next load, and deletes
    // what is more than a section's.
    void keepSpare(QList<QVector<double> *> &vectors);

    const MyAbstractTableModel *m_flagModel = nullptr;
    // Vectors of replaced sections: a section is megabytes, and memory the
    // program had given back cost more to touch again than to fill.
    QList<QVector<double> *> m_spare;
    bool m_flagModelSet = false;
    // The model's registration, held for as long as the model lives.
    Connections::Binding m_binding;
    // Set by the base's series query, whose repeated rows are dropped while
    // reading; a subclass's query is read as it is.
    bool m_seriesDistinctHere = false;
    // Keyset of the sections read: row index of a section -> the last time
    // before it (the section starts at the first distinct time after it).
    QMap<uint, qint64> m_sectionAfter;
    // Entries per distinct time of each parameter (by id), as counted: a
    // series' room in a section.
    QHash<int, double> m_entriesPerTime;
    LoadOutcome m_lastOutcome = LoadOutcome::Loaded;
    // A Cancel came while the load ran (GUI thread only).
    bool m_cancelRequested = false;
};
