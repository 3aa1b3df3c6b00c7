/*
 * Holds the model's state over the narrow measurement table: its registration, the schema facts
 * and parameter lists read at construction, and how cells are shown. Both constructors run
 * constInit, which builds the inner QSqlQueryModel, reads the schema facts and then the
 * parameters, whose statement depends on hasDeviceLink. Each flat or grouped reload goes through
 * showForm, which ends any background fill, resets the model and hands the form to m_rows. data
 * passes the inner cells through: the flat view turns flag column 5 into symbols, and the grouped
 * view shows "---" for a value whose flag is invalid.
 */
#include "tables/MyAbstractSqlModel.h"

#include "common/Connections.h"
#include "common/QueryInterrupt.h"
#include "common/Trace.h"
#include "common/SqlUtil.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QSqlQuery>
#include <QSqlQueryModel>

// The model's own state: its connection, parameters, statements and cells.
// The rows the view reads and fetches are in MyAbstractSqlModelRows.cpp,
// the grouped form in MyAbstractSqlModelGrouped.cpp, the export operations
// in MyAbstractSqlModelExport.cpp.

namespace {

bool validStoredFlag(int flag)
{
    // Only stored flag 2 is invalid; every other value, including 1 (not ready), counts as valid.
    return flag != 2;
}

} // namespace

MyAbstractSqlModel::MyAbstractSqlModel(QSqlDatabase db, QObject *parent)
    : MyAbstractTableModel(parent)
    , m_binding(db)
{
    TRACE_FUNC();
    constInit();
}

MyAbstractSqlModel::MyAbstractSqlModel(QSqlDatabase db, FiltersCfg filters, QObject *parent)
    : MyAbstractTableModel(parent)
    , filters(std::move(filters))
    , m_binding(db)
{
    TRACE_FUNC();
    constInit();
}

MyAbstractSqlModel::~MyAbstractSqlModel()
{
    // Stops each cap count still running on the pool before the export statements go.
    for (const std::shared_ptr<QueryInterrupt> &stop : qAsConst(m_capCountStops))
        stop->interrupt();
    endRowExport();
    dropExportQuery();
}


void MyAbstractSqlModel::attachQueryModel()
{
    queryModel = new QSqlQueryModel(this); // a child, so it moves threads with the model
    followInsertions(queryModel);
}

void MyAbstractSqlModel::releaseRows()
{
    m_rows.forget();
    // Freeing a million cached rows takes long: a large result goes with
    // its own inner model after the new first screen is up.
    if (queryModel->rowCount() < 100000 || !isResetting()) {
        // A result under 100000 rows, or any result outside a reset, is cleared in place.
        queryModel->clear();
        return;
    }
    QSqlQueryModel *old = queryModel;
    // Disconnected first so the old model's signals no longer reach this one while it waits for
    // deleteLater.
    old->disconnect(this);
    attachQueryModel();
    old->deleteLater();
}

void MyAbstractSqlModel::constInit()
{
    attachQueryModel();

    exportQuery = nullptr;
    pivot = false;
    loadAll = false;

    // On a closed connection the schema facts keep their defaults: hasDeviceLink true, no
    // parameters counted, no parameter index.
    if (QSqlDatabase db = currentConnection(); db.isOpen()) {
        QSqlQuery q(db);
        bool parametersHaveDevice = false;
        if (q.exec(QStringLiteral("PRAGMA table_info(Parameters)"))) {
            while (q.next())
                if (q.value(1).toString() == QLatin1String("idDevices"))
                    parametersHaveDevice = true;
        }
        // The join at getParameterInfo needs both the link column and the Devices table.
        hasDeviceLink = parametersHaveDevice && db.tables().contains(QStringLiteral("Devices"));
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM Parameters")) && q.next())
            totalParameterCount = q.value(0).toInt();
        // Walks of one parameter in time order need an index that starts
        // with (idParameters, dateTime).
        QStringList indexes;
        if (q.exec(QStringLiteral("PRAGMA index_list(Data)")))
            while (q.next())
                indexes << q.value(1).toString();
        for (const QString &index : qAsConst(indexes)) {
            QStringList columns;
            // Column 2 of index_info is the indexed column's name; the index name is quoted
            // because it comes from the file.
            if (q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(sql::quoteIdentifier(index))))
                while (q.next())
                    columns << q.value(2).toString();
            // Only the first two columns count, in any case. An index on (idParameters, dateTime,
            // value) qualifies; one on (dateTime, idParameters) does not.
            if (columns.size() >= 2 && columns.at(0).compare(QLatin1String("idParameters"), Qt::CaseInsensitive) == 0
                && columns.at(1).compare(QLatin1String("dateTime"), Qt::CaseInsensitive) == 0)
                hasParameterIndex = true;
        }
    }

    // Runs after hasDeviceLink is set, because the parameter statement depends on it.
    getParameterInfo();

    flatColumnNames.insert(0, tr("Time"));
    flatColumnNames.insert(1, tr("Device name"));
    flatColumnNames.insert(2, tr("Name"));
    flatColumnNames.insert(3, tr("Value"));
    flatColumnNames.insert(4, tr("Unit"));
    // Column 5 is the flag column that data and shownValue treat specially in the flat view.
    flatColumnNames.insert(5, tr("Flag"));
}

QSqlDatabase MyAbstractSqlModel::currentConnection() const
{
    return readConnection(m_binding);
}

QSqlDatabase MyAbstractSqlModel::boundConnection() const
{
    return m_binding.database();
}

QSqlDatabase MyAbstractSqlModel::rowsConnection() const
{
    return readConnection(m_rows.binding());
}

void MyAbstractSqlModel::getParameterInfo()
{
    QString text;
    QVariantList values;
    // Unfiltered, every parameter is listed, each with an empty device name.
    if (!filters.hasParameters()) {
        text = QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, '' AS EmptyDeviceName "
                              "FROM Parameters ORDER BY Parameters.id");
    } else {
        text = hasDeviceLink ? QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, Devices.name "
                                              "FROM Parameters JOIN Devices ON Parameters.idDevices = Devices.id")
                             : QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, '' "
                                              "FROM Parameters");
        // One placeholder per selected id, bound in the same order at the loop below.
        text += QStringLiteral(" WHERE Parameters.id IN (%1) ORDER BY Parameters.id")
                    .arg(sql::placeholders(filters.selectedParamId.size()));
        for (int id : filters.selectedParamId)
            values << id;
    }

    QSqlDatabase conn = currentConnection();
    if (!conn.isOpen()) {
        // A closed connection is reported only while its database still exists.
        if (!databaseGone())
            reportSqlError(conn.lastError(), 2);
        return;
    }
    // A recorder's own file or wide table has no parameter records: nothing
    // to list, and nothing the user needs to be warned of.
    if (!conn.tables().contains(QStringLiteral("Parameters")))
        return;
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    bool ok = q.prepare(text);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        reportSqlError(q.lastError(), 2);
        return;
    }

    const bool filtered = filters.hasParameters();
    while (q.next()) {
        // r is the new parameter's index in the parallel lists, which all grow together here.
        const int r = paramIds.size();
        paramIds.append(q.value(0).toInt());
        paramNames.append(q.value(1).toString());
        const QString unit = q.value(2).toString();
        paramUnits.append(unit);
        paramDeviceNames.append(q.value(3).toString());
        QString header = paramNames.at(r);
        if (!unit.isEmpty())
            header += QStringLiteral(" [") + unit + QLatin1Char(']');
        paramHeaders.append(header);

        if (!filtered)
            continue;
        // Parameters of the same name from different instruments get the
        // instrument's name on a second header line.
        for (int j = 0; j < r; ++j) {
            if (paramNames.at(j) != paramNames.at(r))
                continue;
            const QString &devJ = paramDeviceNames.at(j);
            const QString lineJ = QStringLiteral("\n(") + devJ + QLatin1Char(')');
            if (!devJ.isEmpty() && !paramHeaders.at(j).contains(lineJ))
                paramHeaders[j] += lineJ;
            if (!paramDeviceNames.at(r).isEmpty())
                paramHeaders[r] += QStringLiteral("\n(") + paramDeviceNames.at(r) + QLatin1Char(')');
            break;
        }
    }
}

QList<MyAbstractSqlModel::ParameterEntry> MyAbstractSqlModel::getParametersList() const
{
    QList<ParameterEntry> list;
    list.reserve(paramIds.size());
    for (int i = 0; i < paramIds.size(); ++i) {
        ParameterEntry e;
        e.id = paramIds.at(i);
        // value() yields an empty string where a list is shorter than paramIds.
        e.name = paramNames.value(i);
        e.unit = paramUnits.value(i);
        list.append(e);
    }
    return list;
}

int MyAbstractSqlModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : queryModel->rowCount();
}

int MyAbstractSqlModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A column count held by m_rows overrides the inner model's.
    return m_rows.heldColumns() >= 0 ? m_rows.heldColumns() : queryModel->columnCount();
}

QVariant MyAbstractSqlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return queryModel->headerData(section, orientation, role);
}

QVariant MyAbstractSqlModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QModelIndex inner = queryModel->index(index.row(), index.column());
    // The inner cell is read once, whatever the role.
    const QVariant v = queryModel->data(inner, role);

    if (!pivot) {
        if (index.column() != 5 || !showFlagSymbols)
            return v;
        switch (role) {
        case Qt::DisplayRole:
            return shownValue(5, v, QVariant());
        case Qt::FontRole:
            return QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold, false);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole: {
            // The colour follows the symbol shown: green for valid, the inner model's own for not
            // ready, red for any other flag.
            const QString text = data(index, Qt::DisplayRole).toString();
            if (text == FlagValidSymbol)
                return QColor(0x4E, 0xA7, 0x4E);
            if (text == FlagNotReadySymbol)
                return v;
            return QColor(0xD4, 0x2A, 0x2A);
        }
        default:
            return v;
        }
    }

    // In the grouped view the time column, the hidden flag columns and every other role pass
    // through unchanged.
    if (index.column() == 0 || isGroupedFlagColumn(index.column())
        || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
        return v;
    // A value's flag sits in the hidden column to its right.
    QVariant next;
    // The last column has no neighbour, so next stays null and reads as flag 0.
    if (index.column() + 1 < queryModel->columnCount())
        next = queryModel->data(queryModel->index(index.row(), index.column() + 1), Qt::DisplayRole);
    if (role == Qt::DisplayRole)
        return shownValue(index.column(), v, next);
    // A value whose flag is 1 (not ready) is drawn grey.
    return next.toInt() == 1 ? QVariant(QColor(0xA0, 0xA0, 0xA0)) : v;
}

QVariant MyAbstractSqlModel::shownValue(int column, const QVariant &stored, const QVariant &next) const
{
    if (!pivot)
        return column == 5 && showFlagSymbols ? QVariant(getFlagText(stored.toInt())) : stored;
    if (column == 0 || isGroupedFlagColumn(column))
        return stored;
    // A neighbouring flag of 2 shows "---"; a null neighbour reads as 0 and shows the stored
    // value.
    return isFlagValid(next.toInt()) ? stored : QVariant(QStringLiteral("---"));
}

QStringList MyAbstractSqlModel::getColumnNames() const
{
    return pivot ? groupColumnNames : flatColumnNames;
}

void MyAbstractSqlModel::setGroupByDate(bool group)
{
    pivot = group;
    groupByDate = group;
    // A load-all in force needs the first screen at once, not every row.
    m_deferLoadAll = true;
    reload();
    m_deferLoadAll = false;
}

void MyAbstractSqlModel::setLoadAllData(bool all)
{
    loadAll = all;
    reload();
}

bool MyAbstractSqlModel::isFlagValid(int flag) const
{
    return validStoredFlag(flag);
}

GroupedRowReader::FlagRule MyAbstractSqlModel::validFlagRule() const
{
    // A plain function holding nothing of the model, so workers can use it after the model is
    // gone.
    return validStoredFlag;
}

// Does nothing here; subclasses build their own statements.
void MyAbstractSqlModel::updateQuery() {}

RowsForm MyAbstractSqlModel::flatForm(const NarrowListing &listing) const
{
    return RowsForm::flat(listing, flatWalk(), flatLayout());
}

RowsForm MyAbstractSqlModel::groupedForm(const NarrowListing &values, const QStringList &columns) const
{
    return RowsForm::grouped(values, columns, groupedKeys(), validFlagRule(), groupedStamp(), groupedWalks());
}

bool MyAbstractSqlModel::setModelQuery(const NarrowListing &listing)
{
    return showForm(flatForm(listing));
}

bool MyAbstractSqlModel::setGroupedQuery(const QStringList &columnNames)
{
    const NarrowListing listing = groupedListing();
    // Without a grouped listing the model is reset to empty, the old rows are dropped and false is
    // returned.
    if (!listing.isValid()) {
        m_fill.end();
        ResetScope reset(this);
        m_rows.forget();
        return false;
    }
    return showForm(groupedForm(listing, columnNames));
}

bool MyAbstractSqlModel::showForm(const RowsForm &form)
{
    // Ends the background fill first so that no batch is fetched into rows that are being
    // replaced.
    m_fill.end();
    ResetScope reset(this);
    // The rows connection is passed as a callable, so m_rows opens it on whichever thread asks.
    if (!m_rows.show(queryModel, form, [this]() { return rowsConnection(); }, m_exportCopy)) {
        TRACE() << "rejected table query:" << form.text();
        return false;
    }
    // A success clears the remembered error, so the same failure later is reported again.
    m_lastReportedError.clear();
    return true;
}

void MyAbstractSqlModel::reportSqlError(const QSqlError &error, int icon)
{
    // Only an immediate repeat is suppressed. Errors A, A, B, A report A, B, A.
    const QString key = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (key == m_lastReportedError)
        return;
    m_lastReportedError = key;
    reportConsole(error.text(), icon);
}

bool MyAbstractSqlModel::event(QEvent *e)
{
    if (e->type() == QEvent::ThreadChange && m_binding.isRegistered()) {
        // Still on the old thread: its connection's statements go here. The
        // rows read stay, the rest follows the last key read, on the new
        // thread when its view asks: nothing runs again there.
        m_fill.end();
        endRowExport();
        dropExportQuery();
        // The rows read so far stay in queryModel, and m_rows takes over from the last key read.
        m_rows.handOver(queryModel);
    }
    return MyAbstractTableModel::event(e);
}
