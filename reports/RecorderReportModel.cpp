/*
 * Runs the interval reports of three recorder sources (an opened MoxB archive, MoxB CSV data and
 * MoxA CSV data) through one base class whose behaviour differs only by a Kind constant, the
 * auxiliary model each subclass's construct() makes, the chart model that supplies column names
 * and units, and the RaportGenerator entry point each subclass calls. Each subclass constructor
 * calls construct(), which makes the auxiliary model and then initCommon(), which loads the names
 * on the GUI thread. The user's picks are display names; prepareQueryFilters maps them back to
 * table columns and writes them, with the flag rule and grouping, into RaportGenerator's
 * process-wide state. updateQuery then asks the subclass for the statement, so the filters must be
 * set before the statement is built.
 */
#include "reports/RecorderReportModel.h"

#include "charts/MoxAchart.h"
#include "charts/MoxBChartModel.h"
#include "charts/moxbcsvchart.h"
#include "common/Trace.h"
#include "common/UtcTime.h"
#include "reports/RaportGenerator.h"
#include "tables/MyAbstractSqlModelMoxB.h"
#include "tables/TempDatabaseTableModelMoxA.h"
#include "tables/TempDatabaseTableModelMoxB.h"

#include <QApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QThread>
#include <memory>

namespace {

const char *const kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

} // namespace

RecorderReportModel::RecorderReportModel(QSqlDatabase db, const FiltersCfg &filters, avaibleDevices_t type,
                                         const Kind &kind, QObject *parent)
    : AbstractReportModel(db, filters, type, parent)
    , m_kind(kind)
{
    // The member's constructor runs initCommon once it is complete: the
    // names come from its own chart model.
}

RecorderReportModel::~RecorderReportModel() = default;

void RecorderReportModel::initCommon()
{
    TRACE() << m_kind.tag << "initCommon() started";
    dateTimeFormat = getDateTimeFormat();
    timeFormat = QStringLiteral("HH:mm:ss");
    applyThemePalette();
    if (QThread::currentThread() != qApp->thread()) {
        // Made by the open task: the names are read once the model is on the
        // GUI thread (the call moves with it). The units come from the
        // settings database, which a pool thread must not hold open: its
        // file is replaced when the next settings file is loaded.
        QMetaObject::invokeMethod(this, [this]() { prepareCombinedParamsList(); }, Qt::QueuedConnection);
        // Returning here keeps the names from being read on the pool thread; until the queued call
        // runs, the parameter lists stay empty.
        return;
    }
    prepareCombinedParamsList();
}

void RecorderReportModel::appendReportParam(int index)
{
    // Negative or out-of-range positions are rejected so that selectedParamsNames and
    // selectedParamsId always grow together and stay the same length.
    if (index < 0 || index >= parametersFullName.size()) {
        TRACE() << m_kind.tag << "ERROR: Invalid parameter index:" << index;
        return;
    }
    selectedParamsNames.append(parametersFullName.at(index));
    // A position in the offered list, not a database id.
    selectedParamsId.append(index);
    TRACE() << m_kind.tag << "Parameter added:" << parametersFullName.at(index) << "with ID:" << index;
}

void RecorderReportModel::setParamFullName(int index, const QString &name)
{
    // For any other device type the given index is ignored and the name's own position is used; a
    // name not yet in the list gives -1 and leaves the list unchanged.
    if (deviceType != INTERNAL_DB)
        index = parametersFullName.indexOf(name);
    if (index < 0 || index >= parametersFullName.size())
        return;
    parametersFullName[index] = name;
}

void RecorderReportModel::prepareCombinedParamsList()
{
    TRACE() << m_kind.tag << "prepareCombinedParamsListFrom" << m_kind.source << "() started";
    // Everything is cleared first, so a failed connection or a failed load leaves empty lists
    // rather than the previous source's names.
    parametersFullName.clear();
    parametersFullNameIds.clear();
    m_columnOf.clear();
    m_columnNames.clear();
    m_units.clear();

    QSqlDatabase db = currentConnection();
    if (!db.isValid()) {
        TRACE() << m_kind.tag << "Error: Database connection is invalid.";
        return;
    }
    // The chart model is made with no parent and is owned here, so it is deleted on every return
    // path.
    std::unique_ptr<AbstractChartModel> names(newNamesModel(db));
    bool loaded = false;
    // The loop stops at the first success; with nameAttempts 3 there are at most three loadNamesDB
    // calls, and with 1 there is no retry and no retry trace.
    for (int attempt = 1; attempt <= m_kind.nameAttempts && !loaded; ++attempt) {
        loaded = names->loadNamesDB();
        if (!loaded && m_kind.nameAttempts > 1)
            TRACE() << m_kind.tag << "Retrying to load CSV parameters...";
    }
    if (!loaded) {
        TRACE() << m_kind.tag << "Error: Failed to load parameters of" << m_kind.source;
        return;
    }
    m_columnNames = names->paramNamesList;
    m_units = names->paramUnitsList;
    for (int i = 0; i < m_columnNames.size(); ++i) {
        const QString &column = m_columnNames.at(i);
        // value(i) gives an empty string when there are fewer units than names, so such a column
        // is offered under its bare name.
        const QString unit = m_units.value(i);
        // For example, column T1 with unit V gives "T1 [V]"; column T2 with no unit stays "T2".
        const QString display = unit.isEmpty() ? column : column + QStringLiteral(" [") + unit + QLatin1Char(']');
        parametersFullName.append(display);
        parametersFullNameIds.append(i);
        // The map remembers which column each offered name came from, so prepareQueryFilters never
        // has to cut a unit back out of a display name.
        m_columnOf.insert(display, column);
    }
    TRACE() << m_kind.tag << "Final parametersFullName list (" << m_kind.source << "only):" << parametersFullName;
}

void RecorderReportModel::prepareQueryFilters(const QString &deviceName, int type)
{
    // The flag rule is chosen from the first device's name before any statement is built.
    RaportGenerator::flagFilter(deviceName);
    // The column behind each display name, as the table names it: a unit in
    // brackets is never cut out of a name that has brackets of its own.
    QStringList columns;
    for (const QString &name : qAsConst(selectedParamsNames))
        columns << m_columnOf.value(name, name);
    RaportGenerator::columnFilter(columns);
    // Only type 0 sets the grouping. The week start 4 takes effect only when grouping is 3
    // (weekly); for other groupings setGroupingType ignores it.
    if (type == 0)
        RaportGenerator::setGroupingType(grouping, intervalMinutes, aggregation, 4);
}

void RecorderReportModel::updateQuery(int type)
{
    TRACE() << m_kind.tag << "updateQuery() called with type:" << type;
    ReportRun run = newRun();
    // The recorder's times are written as convertDate writes them.
    run.rows = ReportCells(QLatin1String(kDateTimeFormat));
    // The filters come first because reportStatement reads the builder's state, which this call
    // fills.
    prepareQueryFilters(firstDeviceName(), type);
    // The builder's state is the GUI thread's: the statement is made here.
    setWideStatements(run, [this]() { return reportStatement(); });
    TRACE() << "[SQL] Executing" << m_kind.family << "Query:" << run.statement;
    run.kind = type;
    run.failedStatementTold = true;
    // The increment interval is carried to the run in seconds; for example, 15 minutes gives 900.
    run.incrementSeconds = wideIncrementMinutes() * 60;
    runReport(run);
}

void RecorderReportModel::loadReportData(int kind, ReportRun &run) const
{
    // Only kind 0 builds report rows. Any other kind only checks that at least one row exists;
    // that check moves the query onto its first row.
    if (kind == 0) {
        // The row builder reports a result without rows.
        buildReportRows(run);
    } else if (!run.query->next()) {
        TRACE() << m_kind.tag << "ERROR: No records found!";
        run.console(AbstractReportModel::tr("Error: No records found!"), 3);
    }
}

void RecorderReportModel::buildReportRows(ReportRun &run) const
{
    // The rows are cleared so that nothing from an earlier report stays behind when the new result
    // has no rows.
    run.rows.clear();
    buildWideReportRows(run, m_kind.tag, m_kind.incrementHeader);
    if (run.rows.isEmpty())
        TRACE() << m_kind.tag << "Model nie zawiera żadnych danych.";
}

bool RecorderReportModel::convertDate(const QString &text, qint64 *ms)
{
    TRACE() << "Converting date:" << text;
    // Date and time read apart and kept as UTC wall-clock: read as local
    // time, an hour that the local zone skips would be lost.
    const int split = text.indexOf(QLatin1Char(' '));
    // The date is the text before the first space and the time is everything after it; text
    // without a space fails without being parsed.
    if (split < 0 || !utc::readDateTime(QStringView(text).left(split), QStringView(text).mid(split + 1), ms)) {
        TRACE() << "Invalid date format:" << text;
        return false;
    }
    return true;
}

QString RecorderReportModel::convertDate(const QString &text)
{
    qint64 ms = 0;
    // A text that cannot be read gives an empty string, not a default time.
    if (!convertDate(text, &ms))
        return QString(QLatin1String(""));
    // The value is written back as UTC in the same format the report cells use, so a converted
    // text reads the same way again.
    const QString out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QLatin1String(kDateTimeFormat));
    TRACE() << "Converted date:" << out;
    return out;
}

namespace {

// An archive's increment report names its columns alone, as the rows of the
// filtered sessions do; the CSV members add "INC".
const RecorderReportModel::Kind kMoxBKind = {"[MoxBReportModel]", "DB", "MoxB", 1, false};
// The two CSV kinds share their source with each other and differ from the archive kind in the
// last two fields, which the comment above ties to the INC header.
const RecorderReportModel::Kind kMoxBCsvKind = {"[MoxBReportModel]", "CSV", "MoxB", 3, true};
const RecorderReportModel::Kind kMoxAKind = {"[MoxAReportModel]", "CSV", "MoxA", 3, true};

// Each of these accessors returns the address of a file-scope constant, which lasts for the whole
// program; the constructors below dereference it.
const RecorderReportModel::Kind *moxbKind()
{
    return &kMoxBKind;
}

const RecorderReportModel::Kind *moxbCsvKind()
{
    return &kMoxBCsvKind;
}

const RecorderReportModel::Kind *moxaKind()
{
    return &kMoxAKind;
}

} // namespace

// --- moxbreportmodel

moxbreportmodel::moxbreportmodel(QSqlDatabase db, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), DEVICE_UNDEFINED, *moxbKind(), parent)
{
    TRACE() << "[MoxBReportModel] Constructor 1 called";
    construct();
}

moxbreportmodel::moxbreportmodel(QSqlDatabase db, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), deviceType, *moxbKind(), parent)
{
    TRACE() << "[MoxBReportModel] Constructor 2 called with deviceType:" << int(deviceType);
    construct();
}

moxbreportmodel::moxbreportmodel(QSqlDatabase db, FiltersCfg filters, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, filters, deviceType, *moxbKind(), parent)
{
    TRACE() << "[MoxBReportModel] Constructor 3 called with filters and deviceType:" << int(deviceType);
    construct();
}

moxbreportmodel::~moxbreportmodel()
{
    TRACE() << "[MoxBReportModel] Destructor called";
}

void moxbreportmodel::construct()
{
    // The auxiliary model gets this as its Qt parent, so it is deleted with the report model.
    auxiliaryModel = new MyAbstractSqlModelMoxB(currentConnection(), this);
    // initCommon is called here rather than from the base constructor because, while a base
    // constructor runs, virtual calls such as newNamesModel still reach the base's version and not
    // this class's.
    initCommon();
}

AbstractChartModel *moxbreportmodel::newNamesModel(QSqlDatabase db) const
{
    return new MoxBChartModel(db, nullptr);
}

QString moxbreportmodel::reportStatement() const
{
    // Kind 0 with a zero range selects the whole Data table of the opened archive, and the zero
    // bounds overwrite any range stored earlier.
    return RaportGenerator::generateQueryMoxB(0, 0, 0);
}

// --- moxbcsvreport

moxbcsvreport::moxbcsvreport(QSqlDatabase db, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), DEVICE_UNDEFINED, *moxbCsvKind(), parent)
{
    TRACE() << "[moxbcsvreport] Constructor 1 called";
    construct();
}

moxbcsvreport::moxbcsvreport(QSqlDatabase db, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), deviceType, *moxbCsvKind(), parent)
{
    TRACE() << "[moxbcsvreport] Constructor 2 called with deviceType:" << int(deviceType);
    construct();
}

moxbcsvreport::moxbcsvreport(QSqlDatabase db, FiltersCfg filters, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, filters, deviceType, *moxbCsvKind(), parent)
{
    TRACE() << "[moxbcsvreport] Constructor 3 called with filters and deviceType:" << int(deviceType);
    construct();
}

moxbcsvreport::~moxbcsvreport()
{
    TRACE() << "[moxbcsvreport] Destructor called";
}

void moxbcsvreport::construct()
{
    auxiliaryModel = new TempDatabaseTableModelMoxB(currentConnection(), this);
    initCommon();
}

AbstractChartModel *moxbcsvreport::newNamesModel(QSqlDatabase db) const
{
    return new moxbcsvchart(db, nullptr);
}

QString moxbcsvreport::reportStatement() const
{
    // This entry takes no range and leaves the stored range as it was; the unranged DataMoxB
    // statement does not read it.
    return RaportGenerator::generateQueryMoxBCsv(0);
}

// --- MoxAreport

MoxAreport::MoxAreport(QSqlDatabase db, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), DEVICE_UNDEFINED, *moxaKind(), parent)
{
    TRACE() << "[MoxAreport] Constructor 1 called";
    construct();
}

MoxAreport::MoxAreport(QSqlDatabase db, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, FiltersCfg(), deviceType, *moxaKind(), parent)
{
    TRACE() << "[MoxAreport] Constructor 2 called with deviceType:" << int(deviceType);
    construct();
}

MoxAreport::MoxAreport(QSqlDatabase db, FiltersCfg filters, avaibleDevices_t deviceType, QObject *parent)
    : RecorderReportModel(db, filters, deviceType, *moxaKind(), parent)
{
    TRACE() << "[MoxAreport] Constructor 3 called with filters and deviceType:" << int(deviceType);
    construct();
}

MoxAreport::~MoxAreport()
{
    TRACE() << "[MoxAreport] Destructor called";
}

void MoxAreport::construct()
{
    auxiliaryModel = new TempDatabaseTableModelMoxA(currentConnection(), this);
    initCommon();
}

AbstractChartModel *MoxAreport::newNamesModel(QSqlDatabase db) const
{
    return new MoxAchart(db, nullptr);
}

QString MoxAreport::reportStatement() const
{
    // Kind 0 gives the unranged DataMoxA statement and stores a zero range.
    return RaportGenerator::generateQueryMoxA(0, 0, 0);
}
