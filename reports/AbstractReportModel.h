#pragma once
// The report model of a session: the parameters the report page offers, the
// selection, grouping, aggregation and interval of the next report, and the
// report rows built from the statement RaportGenerator writes.
#include "app/AvailableDevices.h"
#include "common/ProgressDialog.h"
#include "database/FiltersCfg.h"
#include "reports/ReportCells.h"
#include "tables/MyAbstractSqlModel.h"

#include <QAtomicInteger>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QSqlQuery;

class AbstractReportModel : public MyAbstractSqlModel
{
    Q_OBJECT
public:
    // A row of texts, as a report of given texts is made (ReportCells::append).
    using ReportRow = QVector<QString>;

    // The parent is always null: Framework owns the model.
    AbstractReportModel(QSqlDatabase db, QObject *parent = nullptr);
    AbstractReportModel(QSqlDatabase db, avaibleDevices_t deviceType, QObject *parent = nullptr);
    AbstractReportModel(QSqlDatabase db, FiltersCfg filtersCfg, avaibleDevices_t deviceType,
                        QObject *parent = nullptr);
    ~AbstractReportModel() override;

    // Toolkit operations: the report rows, not the inner query model.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // The table-model reload has nothing to do here: a report runs only on request.
    void updateQuery() override;

    virtual void init();
    virtual void initCommon();
    virtual void clearSelectedParams();
    virtual void appendReportParam(int paramListIdx);
    virtual void setParamFullName(int index, const QString &name);
    virtual QStringList getParametersFullName() const;
    virtual void prepareCombinedParamsList();
    virtual void updateQuery(int type);
    virtual void setGroupingType(int grouping);
    virtual void setAggregationType(int aggregation);
    virtual void setIntervalMinutes(int minutes);
    virtual QString getDeviceName() const;
    virtual QString getReportStartTime() const;
    virtual QString getReportEndTime() const;
    virtual QList<int> getSelectedParamsId() const;
    // The last updateQuery was cancelled: the report shown before stays.
    bool lastRunCancelled() const { return m_lastRunCancelled; }

    // Virtual, so the page reaches a recorder model's own version without
    // asking for its class.
    virtual void setReportOptions(bool everyNMinutes, bool hourly, bool daily, bool weekly, int minutes);
    QString parseDateTime(const QString &text) const;
    static QString parseDateTime(const QString &text, const QString &format);
    static QColor blendColor(const QColor &a, const QColor &b, double f);
    void buildColorTable(int brightness);
    // The theme's palette at its brightness (buildColorTable), each colour
    // that would not stand out 3 : 1 from both kinds of table row taken to
    // the nearest brightness at which it does.
    void applyThemePalette();
    // Whether the palette was made for the theme applied now (lightness,
    // brightness and table rows).
    bool paletteIsCurrent() const;
    // The applied theme's palette on the rows shown: they, their headers and
    // the selection they were made with stay; no report runs.
    void recolour();
    // The same palette against other backgrounds (paper): each colour of the
    // theme at its brightness, moved to the nearest brightness at which it
    // stands out 3 : 1 from every one of them.
    QStringList paletteOn(const QList<QColor> &backgrounds) const;
    // A column's colour against those backgrounds; invalid for a column
    // drawn in the plain text colour.
    QColor columnColorOn(int column, const QList<QColor> &backgrounds) const;
    static constexpr double MinimumContrast = 3.0;
    void prepareQueryFilters(const QString &deviceName, int type);

    // Read back (the page, the PDF writer and tests).
    avaibleDevices_t getDeviceType() const { return deviceType; }
    QStringList getSelectedParamsNames() const { return selectedParamsNames; }
    QStringList getPalette() const { return stringList; }
    QStringList getHeaders() const { return columnTitles; }
    // The cells of the report shown; a copy shares them.
    const ReportCells &getReportCells() const { return reportRows; }
    // Every cell's text, row by row: made on each call (small reports).
    QVector<ReportRow> getReportRows() const { return reportRows.texts(); }
    int getGroupingType() const { return grouping; }
    int getAggregationType() const { return aggregation; }
    int getIntervalMinutes() const { return intervalMinutes; }

    static const QStringList lightPalette;
    static const QStringList darkPalette;

protected:
    // One run of the report. What the worker needs is taken on the GUI thread
    // before it starts (the statement builder and the model's fields belong
    // to that thread); the worker reads the result into it; the GUI thread
    // then takes the rows over in one step. The worker never touches what
    // the views read.
    struct ReportRun
    {
        struct Message
        {
            bool dialog;
            QString text;
            QString title;
            int icon;
        };

        QElapsedTimer timer;
        QString statement;
        // A wide selection too wide for one statement: the statements of its
        // further column groups, read in step with the first (its columns
        // the first group's).
        QStringList groupStatements;
        int kind = 0;                  // of loadReportData
        bool failedStatementTold = false; // "Error: SQL Query Failed!" (recorder models)
        bool skipWhenGone = false;     // nothing read from a file that is gone
        qint16 aggregation = 0;
        QList<int> ids;
        QStringList names;
        QString dateTimeFormat;
        int incrementSeconds = 0; // of a wide increment row
        QAtomicInteger<char> *cancel = nullptr;
        QPointer<ProgressDialog> window;

        // The worker's.
        QSqlQuery *query = nullptr; // the result, read once and forward
        QVector<QSqlQuery *> groupQueries; // those of groupStatements, the same way
        bool cancelled = false;
        ReportCells rows;
        bool headersMade = false;
        QStringList headers;
        QVector<Message> messages;

        bool stopAsked() const { return cancel && cancel->loadRelaxed() != 0; }
        void console(const QString &text, int icon) { messages.append({false, text, QString(), icon}); }
        void dialog(const QString &text, const QString &title, int icon) { messages.append({true, text, title, icon}); }
    };

    // Interval length of the wide increment rows, in minutes (after
    // prepareQueryFilters: it may ask the statement builder).
    int wideIncrementMinutes() const;
    // The name of the database's first instrument, which picks the flag rule.
    QString firstDeviceName() const;
    // A run of this model's selection and options (GUI thread).
    ReportRun newRun() const;
    // The run's wide statement (made by statement() from the builder's
    // column list, after prepareQueryFilters) in as many statements as
    // SQLite's limit of result columns asks for: one but for the widest
    // selections. The builder keeps the whole list.
    void setWideStatements(ReportRun &run, const std::function<QString()> &statement) const;
    // Runs the statement on a worker's own connection behind a window with
    // Cancel, then shows the rows it made, or, after a Cancel, keeps the
    // report shown; says what happened.
    void runReport(ReportRun &run);
    // The worker's part: the rows of the result by kind (0 and 5 narrow, 3
    // and 4 wide). They read and write the run alone.
    virtual void loadReportData(int kind, ReportRun &run) const;
    virtual void buildReportRows(ReportRun &run) const;
    void buildMoxBReportRows(ReportRun &run) const;
    void buildMoxAReportRows(ReportRun &run) const;

    avaibleDevices_t deviceType = DEVICE_UNDEFINED;
    FiltersCfg filtersCfg;
    QString dateTimeFormat;
    QString timeFormat;
    QStringList parametersFullName;
    // The id behind each entry of parametersFullName, so an id whose name
    // cannot be found never shifts the names against the ids.
    QList<int> parametersFullNameIds;
    // Filtered recorder sessions: each parameter id's wide-table column,
    // "name (instrument)", which the report selects by its exact name.
    QHash<int, QString> recorderColumns;
    QStringList selectedParamsNames;
    QList<int> selectedParamsId;
    ReportCells reportRows;
    qint16 aggregation = 0;
    qint16 grouping = 0;
    qint16 intervalMinutes = 30;
    QStringList columnTitles;
    bool optEveryNMinutes = false;
    bool optHourly = false;
    bool optDaily = false;
    bool optWeekly = false;
    int optMinutes = 0;

    // A report time of the result read as the rows show it (parseDateTime
    // here): false for a text that shows as "".
    virtual bool reportTime(const ReportRun &run, const QString &text, qint64 *ms) const
    {
        return readDateTime(text, run.dateTimeFormat, ms);
    }
    // The time of a text in the format, read as UTC from its date and its time.
    static bool readDateTime(const QString &text, const QString &format, qint64 *ms);
    // Rows of a wide recorder result; incrementHeader names the value
    // columns of an increment report "<name> INC" instead of the name alone.
    void buildWideReportRows(ReportRun &run, const char *logTag, bool incrementHeader = false) const;

private:
    void construct(avaibleDevices_t type);
    // The palette entry of a report column, -1 for none.
    int paletteEntry(int column) const;
    // What applyThemePalette took from the theme.
    bool paletteLight = true;
    int paletteBrightness = 50;
    QList<QColor> paletteRows;
    // The instrument name of each parameter id (those without one left out).
    QHash<int, QString> deviceNamesOf(const QList<int> &ids);
    // Neighbouring rows share their times: each text is read once.
    struct TimeCache
    {
        QString raw;
        bool read = false;
        bool valid = false;
        qint64 ms = 0;
    };
    // A time cell of the last row: the time, or "" for a text that does not read.
    void putTime(const ReportRun &run, ReportCells &cells, int column, const QString &text, TimeCache *cache) const;
    // The worker's whole part of a run, on its own connection.
    void readReport(ReportRun &run) const;
    bool m_lastRunCancelled = false;
    // The selection the rows shown were made with: a cancelled run gives it
    // back, so their colours and their export stay those of the report shown.
    QList<int> shownParamsId;
    QStringList shownParamsNames;
};
