/*
 * Holds a session's report state: the parameter names offered for selection, each kept with its
 * id, the selected parameters, the grouping, aggregation and interval options, the report rows and
 * the theme palette. prepareCombinedParamsList builds the offered names by device type, either
 * from the database's Parameters and Devices tables or from the inherited parameter lists. The
 * page then appends indices into those names to the selection. applyThemePalette picks the light
 * or dark colour set from the framework's theme and adjusts it for brightness and row backgrounds.
 * paletteEntry maps a report column to a colour, the third column taking the first colour.
 * parseDateTime checks report times, reading them as UTC.
 */
#include "reports/AbstractReportModel.h"

#include "app/Framework.h"
#include "common/PaletteContrast.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "common/UtcTime.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

// Light themes take the darker set, dark themes the lighter one.
const QStringList AbstractReportModel::lightPalette = {
    QStringLiteral("#CC2400"), QStringLiteral("#A47200"), QStringLiteral("#267C08"), QStringLiteral("#0063C0"),
    QStringLiteral("#0C1E82"), QStringLiteral("#69007D"), QStringLiteral("#C11003"), QStringLiteral("#006355"),
    QStringLiteral("#0089A1"), QStringLiteral("#2D4A58"), QStringLiteral("#462215"), QStringLiteral("#CC6500"),
    QStringLiteral("#340784"), QStringLiteral("#8D1E00"), QStringLiteral("#D07000"), QStringLiteral("#053B0B"),
    QStringLiteral("#00473C"), QStringLiteral("#002C69"), QStringLiteral("#190858"), QStringLiteral("#850000"),
    QStringLiteral("#002D25"), QStringLiteral("#1E2C33"), QStringLiteral("#281613"), QStringLiteral("#152061")};

// Holds as many entries as lightPalette, so a parameter column keeps the same position in the set
// when the theme changes.
const QStringList AbstractReportModel::darkPalette = {
    QStringLiteral("#FF784E"), QStringLiteral("#DDC44D"), QStringLiteral("#74C758"), QStringLiteral("#5CA7F7"),
    QStringLiteral("#6E82D6"), QStringLiteral("#B642CB"), QStringLiteral("#F66055"), QStringLiteral("#00ADA0"),
    QStringLiteral("#00D9F7"), QStringLiteral("#8EABC1"), QStringLiteral("#A17361"), QStringLiteral("#FFB02E"),
    QStringLiteral("#925FE8"), QStringLiteral("#D65731"), QStringLiteral("#FFB938"), QStringLiteral("#399645"),
    QStringLiteral("#00A794"), QStringLiteral("#6CA0FF"), QStringLiteral("#8A73FF"), QStringLiteral("#E43435"),
    QStringLiteral("#006F5F"), QStringLiteral("#596C7A"), QStringLiteral("#68423B"), QStringLiteral("#4456B8")};

// With DEVICE_UNDEFINED, prepareCombinedParamsList offers every entry of the inherited parameter
// lists.
AbstractReportModel::AbstractReportModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC();
    construct(DEVICE_UNDEFINED);
}

AbstractReportModel::AbstractReportModel(QSqlDatabase db, avaibleDevices_t deviceType, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC();
    construct(deviceType);
}

AbstractReportModel::AbstractReportModel(QSqlDatabase db, FiltersCfg filtersCfg, avaibleDevices_t deviceType,
                                         QObject *parent)
    : MyAbstractSqlModel(db, parent)
    , filtersCfg(std::move(filtersCfg))
{
    TRACE_FUNC();
    construct(deviceType);
}

AbstractReportModel::~AbstractReportModel()
{
    TRACE() << "AbstractReportModel destroy";
}

// deviceType must be set before initCommon runs, because prepareCombinedParamsList chooses its
// branch by it.
void AbstractReportModel::construct(avaibleDevices_t type)
{
    deviceType = type;
    // Not virtual here: a subclass is not built yet.
    AbstractReportModel::initCommon();
}

// Called through the virtual table, unlike the call in construct, so a subclass's initCommon runs
// here.
void AbstractReportModel::init()
{
    initCommon();
}

// The parameter list is built before the palette, since paletteEntry checks columns against the
// selection and the palette alike.
void AbstractReportModel::initCommon()
{
    dateTimeFormat = getDateTimeFormat();
    timeFormat = QStringLiteral("HH:mm:ss");
    prepareCombinedParamsList();
    TRACE() << "AbstractReportModel: " << ((g_framework ? g_framework->lightTheme : true) ? "true" : "false");
    applyThemePalette();
}

// Without g_framework, the light set is used at brightness 50 with no row backgrounds.
void AbstractReportModel::applyThemePalette()
{
    paletteLight = g_framework ? g_framework->lightTheme : true;
    paletteBrightness = g_framework ? g_framework->brightness : 50;
    stringList = paletteLight ? lightPalette : darkPalette;
    buildColorTable(paletteBrightness);
    // The contrast step starts again from the base set inside paletteOn, so the brightness is
    // applied once and not twice.
    paletteRows = g_framework ? g_framework->tableBackgrounds : QList<QColor>();
    if (!paletteRows.isEmpty())
        stringList = paletteOn(paletteRows);
}

// With no framework there is no theme to differ from, so the palette counts as current.
bool AbstractReportModel::paletteIsCurrent() const
{
    if (!g_framework)
        return true;
    return paletteLight == g_framework->lightTheme && paletteBrightness == g_framework->brightness
           && paletteRows == g_framework->tableBackgrounds;
}

// Only ForegroundRole is announced as changed, so views repaint text colours and keep their rows,
// selection and scroll position. An empty table announces nothing, because index(-1, -1) would be
// invalid.
void AbstractReportModel::recolour()
{
    applyThemePalette();
    const int rows = rowCount(), columns = columnCount();
    if (rows > 0 && columns > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1), {Qt::ForegroundRole});
}

// Keeps the base set's order and size, so entry indices mean the same columns as in stringList.
// Each colour is at the theme's brightness and is written as an upper-case "#RRGGBB" name.
QStringList AbstractReportModel::paletteOn(const QList<QColor> &backgrounds) const
{
    const QStringList &base = paletteLight ? lightPalette : darkPalette;
    QStringList out;
    out.reserve(base.size());
    for (const QString &name : base) {
        const QColor at = PaletteContrast::atBrightness(QColor(name), paletteBrightness);
        // A colour is moved only when its lowest contrast against the backgrounds is below 3.0.
        // Otherwise its brightness-adjusted form is kept.
        out << (PaletteContrast::lowestRatio(at, backgrounds) < MinimumContrast
                    ? PaletteContrast::readable(QColor(name), paletteBrightness, backgrounds, MinimumContrast)
                    : at)
                   .name()
                   .toUpper();
    }
    return out;
}

// Rebuilds the whole palette on each call to pick one entry from it.
QColor AbstractReportModel::columnColorOn(int column, const QList<QColor> &backgrounds) const
{
    const int entry = paletteEntry(column);
    return entry < 0 ? QColor() : QColor(paletteOn(backgrounds).value(entry));
}

// For example, column 2 gives entry 0, and column 4 gives entry 2 when at least three parameters
// are selected. Columns 0 and 1, and columns past the selection or the palette, give -1.
int AbstractReportModel::paletteEntry(int column) const
{
    // The first parameter column takes the first colour.
    const int entry = column - 2;
    return entry >= 0 && entry < selectedParamsId.size() && entry < stringList.size() ? entry : -1;
}

void AbstractReportModel::clearSelectedParams()
{
    selectedParamsId.clear();
    selectedParamsNames.clear();
}

// An index outside either list is ignored. The same index may be appended twice, and both appends
// are kept.
void AbstractReportModel::appendReportParam(int paramListIdx)
{
    TRACE() << "========== DEBUG: appendReportParam ==========";
    TRACE() << "paramListIdx: " << paramListIdx;
    TRACE() << "parametersFullName.size(): " << parametersFullName.size();
    if (paramListIdx < 0 || paramListIdx >= parametersFullName.size()
        || paramListIdx >= parametersFullNameIds.size()) {
        TRACE() << "Error: paramListIdx is out of range!";
        return;
    }
    const bool internal = deviceType == INTERNAL_DB || deviceType == MoxB_FILTERED || deviceType == MoxA_FILTERED;
    TRACE() << (internal ? "INTERNAL_DB Mode" : "EXTERNAL_DB Mode");
    // The id was kept with its name when the list was built.
    selectedParamsId.append(parametersFullNameIds.at(paramListIdx));
    selectedParamsNames.append(parametersFullName.at(paramListIdx));
    TRACE() << "selectedParamsNames (after append): " << selectedParamsNames;
    TRACE() << "selectedParamsId (after append): " << selectedParamsId;
}

// Only INTERNAL_DB sessions accept a new name; an index outside the list is ignored.
void AbstractReportModel::setParamFullName(int index, const QString &name)
{
    if (deviceType != INTERNAL_DB || index < 0 || index >= parametersFullName.size())
        return;
    parametersFullName[index] = name;
}

QStringList AbstractReportModel::getParametersFullName() const
{
    return parametersFullName;
}

QList<int> AbstractReportModel::getSelectedParamsId() const
{
    return selectedParamsId;
}

namespace {

// For example, "Flow" and "l/s" give "Flow [l/s]", and an empty unit gives the name alone.
QString withUnit(const QString &name, const QString &unit)
{
    return unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']');
}

} // namespace

// All three lists are rebuilt together, so each name is followed by its id at the same position.
// An id with no name is dropped from both lists.
void AbstractReportModel::prepareCombinedParamsList()
{
    parametersFullName.clear();
    parametersFullNameIds.clear();
    recorderColumns.clear();

    // Filtered recorder sessions name each parameter "name (device)" from the database.
    // recorderColumns keeps that text without its unit, as the wide table's column is named.
    if (deviceType == MoxB_FILTERED || deviceType == MoxA_FILTERED) {
        QHash<int, QPair<QString, QString>> named; // id -> ("name (device)", unit)
        const QSqlDatabase db = currentConnection();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // With no open connection, named stays empty, so every selected id is warned about and the
        // list stays empty.
        if (!db.isOpen()) {
            TRACE() << "No connection for the parameter names";
        } else if (!q.exec(QStringLiteral("SELECT T1.id, T1.name, T2.name, T1.unit FROM Parameters AS T1 "
                                   "JOIN Devices AS T2 ON T1.idDevices = T2.id"))) {
            TRACE() << "SQL Error in fetching parameter data:" << q.lastError().text();
        } else {
            while (q.next())
                named.insert(q.value(0).toInt(),
                             {QStringLiteral("%1 (%2)").arg(q.value(1).toString(), q.value(2).toString()),
                              q.value(3).toString()});
        }
        for (int id : filtersCfg.selectedParamId) {
            const auto it = named.constFind(id);
            if (it == named.constEnd()) {
                TRACE() << "Warning: Full name not found for parameter ID:" << id;
                continue;
            }
            parametersFullName.append(withUnit(it->first, it->second));
            parametersFullNameIds.append(id);
            recorderColumns.insert(id, it->first);
        }
        TRACE() << "Generated parametersFullName:" << parametersFullName;
    } else if (deviceType == INTERNAL_DB) {
        QList<int> found; // positions in the inherited lists
        QHash<QString, int> sameName;
        for (int id : filtersCfg.selectedParamId) {
            const int at = paramIds.indexOf(id);
            if (at < 0) {
                TRACE() << "Warning: Full name not found for parameter ID:" << id;
                continue;
            }
            found << at;
            ++sameName[paramNames.value(at)];
            parametersFullNameIds.append(id);
        }
        // Parameters of the same name from different instruments are told
        // apart by the instrument's name, as the table and chart tell them.
        const QHash<int, QString> devices = deviceNamesOf(parametersFullNameIds);
        for (int at : qAsConst(found)) {
            QString name = paramNames.value(at);
            const QString device = devices.value(paramIds.at(at));
            if (sameName.value(name) > 1 && !device.isEmpty())
                name += QStringLiteral(" (") + device + QLatin1Char(')');
            parametersFullName.append(withUnit(name, paramUnits.value(at)));
        }
    } else {
        for (int i = 0; i < paramIds.size(); ++i) {
            parametersFullName.append(withUnit(paramNames.value(i), paramUnits.value(i)));
            parametersFullNameIds.append(paramIds.at(i));
        }
    }

    TRACE() << "deviceType: " << int(deviceType);
    for (const QString &name : parametersFullName)
        TRACE() << "parametersFullName: " << name;
}

// Makes one query with an IN list that binds each id in order. With no ids, no device link, or a
// failing query, the hash comes back empty, and the names stay without an instrument.
QHash<int, QString> AbstractReportModel::deviceNamesOf(const QList<int> &ids)
{
    QHash<int, QString> names;
    if (ids.isEmpty() || !hasDeviceLink)
        return names;
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = db.isOpen() && q.prepare(QStringLiteral("SELECT Parameters.id, Devices.name FROM Parameters JOIN Devices "
                                       "ON Parameters.idDevices = Devices.id WHERE Parameters.id IN (%1)")
                            .arg(sql::placeholders(ids.size())));
    for (int id : ids)
        q.addBindValue(id);
    ok = ok && q.exec();
    if (!ok) {
        TRACE() << "SQL Error in fetching instrument names:" << q.lastError().text();
        return names;
    }
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

void AbstractReportModel::setGroupingType(int value)
{
    grouping = qint16(value);
}

void AbstractReportModel::setAggregationType(int value)
{
    aggregation = qint16(value);
}

// A value outside 1 to 60, such as 0 or 90, becomes 30.
void AbstractReportModel::setIntervalMinutes(int minutes)
{
    intervalMinutes = qint16(minutes >= 1 && minutes <= 60 ? minutes : 30);
}

void AbstractReportModel::setReportOptions(bool everyNMinutes, bool hourly, bool daily, bool weekly, int minutes)
{
    optEveryNMinutes = everyNMinutes;
    optHourly = hourly;
    optDaily = daily;
    optWeekly = weekly;
    optMinutes = minutes;
}

QString AbstractReportModel::getDeviceName() const
{
    if (deviceType == DEVICE_UNDEFINED)
        return QStringLiteral("Abstract Device");
    return AvailableDevices::getDeviceName(deviceType);
}

// A flat table, so a valid parent has no children.
int AbstractReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : reportRows.rowCount();
}

int AbstractReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : reportRows.columnCount();
}

// The report rows are all held in reportRows at once, so there is nothing more to fetch.
bool AbstractReportModel::canFetchMore(const QModelIndex &) const
{
    return false;
}

void AbstractReportModel::fetchMore(const QModelIndex &) {}

void AbstractReportModel::updateQuery() {}

QString AbstractReportModel::parseDateTime(const QString &text) const
{
    return parseDateTime(text, dateTimeFormat);
}

// Returns the text in the given format when it reads as a valid date and time, and an empty string
// otherwise.
QString AbstractReportModel::parseDateTime(const QString &text, const QString &dateTimeFormat)
{
    // Read as UTC from its date and its time, so no daylight-saving gap of
    // the local zone can turn a valid text invalid.
    if (dateTimeFormat == QLatin1String("yyyy-MM-dd HH:mm:ss")) {
        // The common case, without the general parser: reports have many rows.
        qint64 day = 0, clock = 0;
        const QStringView view(text);
        // The fast path accepts exactly 19 characters, with a space at position 10 between a valid
        // day and a valid clock, and returns the text unchanged.
        if (text.size() != 19 || text.at(10) != QLatin1Char(' ')
            || utc::readDay(view.left(10), &day) != utc::Shape::Valid
            || utc::readClock(view.mid(11), &clock) != utc::Shape::Valid)
            return QString();
        return text;
    }
    // The format and the text are each split at their first space, into a date part and a time
    // part. A text or format without a space gives an empty result.
    const int dateEnd = dateTimeFormat.indexOf(QLatin1Char(' '));
    const int textSplit = text.indexOf(QLatin1Char(' '));
    if (dateEnd < 0 || textSplit < 0)
        return QString();
    const QDate date = utc::parseDate(text.left(textSplit), dateTimeFormat.left(dateEnd));
    const QTime time = utc::parseTime(text.mid(textSplit + 1), dateTimeFormat.mid(dateEnd + 1));
    if (!date.isValid() || !time.isValid())
        return QString();
    // The text is written out again through the format, so the result takes the format's own
    // spelling of the date and time.
    return QDateTime(date, time, Qt::UTC).toString(dateTimeFormat);
}

QColor AbstractReportModel::blendColor(const QColor &a, const QColor &b, double f)
{
    return PaletteContrast::blend(a, b, f);
}

// Invalid colour names pass through unchanged. Each valid one is replaced by its form at the given
// brightness, written in upper case.
void AbstractReportModel::buildColorTable(int brightness)
{
    QStringList table;
    table.reserve(stringList.size());
    for (const QString &name : stringList) {
        if (!QColor::isValidColor(name)) {
            table << name;
            continue;
        }
        table << PaletteContrast::atBrightness(QColor(name), brightness).name().toUpper();
    }
    stringList = table;
}
