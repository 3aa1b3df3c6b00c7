#include "tables/ZelCTableModel.h"

#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/AnalyserView.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <algorithm>

ZelCTableModel::ZelCTableModel(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    init();
}

ZelCTableModel::ZelCTableModel(QSqlDatabase db, std::shared_ptr<const OrderedArchiveRows> ordered, QObject *parent)
    : MyAbstractSqlModel(db, parent)
    , m_ordered(std::move(ordered))
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
    init();
}

ZelCTableModel::ZelCTableModel(QSqlDatabase db, PagesOnly, QObject *parent)
    : MyAbstractSqlModel(db, parent)
{
    TRACE_FUNC() << db.databaseName() << db.connectionName();
}

ZelCTableModel::ZelCTableModel(const ZelCTableModel *original)
    : MyAbstractSqlModel(original->currentConnection(), nullptr)
    , m_ordered(original->m_ordered)
    , m_viewParameters(original->m_viewParameters)
{
    TRACE_FUNC();
    init();
}

namespace {

// Blanks and letter case set aside: how a unit or name reads to a user.
QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out.toCaseFolded();
}

// The grouped columns of another program's view, in an order that is the
// same wherever its pairs were gathered: a pair stands where the Parameters
// table lists the first parameter it names (name and unit as listed, else
// but for blanks and letter case, else by name alone), so that a view which
// spells units its own way keeps the parameters' order; at one place the
// closer match comes first. A pair that names no parameter comes last. Ties
// go by key: the bytes of the name, then of the unit.
OrderedArchiveRows::ViewParameters viewColumns(const OrderedArchiveRows::ViewParameters &pairs,
                                               const QStringList &names, const QStringList &units)
{
    QStringList foldedNames;
    QStringList foldedUnits;
    for (int i = 0; i < names.size(); ++i) {
        foldedNames << folded(names.at(i));
        foldedUnits << folded(units.value(i));
    }
    struct Place
    {
        int parameter;
        int likeness; // 0: as listed, 1: but for blanks and case, 2: by name, 3: none
        int pair;
    };
    QVector<Place> places;
    places.reserve(pairs.size());
    for (int p = 0; p < pairs.size(); ++p) {
        const OrderedArchiveRows::ViewParameter &pair = pairs.at(p);
        const QString name = folded(pair.name);
        const QString unit = folded(pair.unit);
        const auto likeness = [&](int i) {
            if (names.at(i) == pair.name && units.value(i) == pair.unit)
                return 0;
            if (foldedNames.at(i) != name)
                return 3;
            return foldedUnits.at(i) == unit ? 1 : 2;
        };
        Place place{int(names.size()), 3, p};
        for (int i = 0; i < names.size() && place.likeness > 0; ++i)
            if (likeness(i) < place.likeness)
                place = {i, likeness(i), p};
        places << place;
    }
    std::sort(places.begin(), places.end(), [&pairs](const Place &a, const Place &b) {
        if (a.parameter != b.parameter)
            return a.parameter < b.parameter;
        if (a.likeness != b.likeness)
            return a.likeness < b.likeness;
        return pairs.at(a.pair).key < pairs.at(b.pair).key;
    });
    OrderedArchiveRows::ViewParameters columns;
    columns.reserve(places.size());
    for (const Place &place : qAsConst(places))
        columns << pairs.at(place.pair);
    return columns;
}

} // namespace

void ZelCTableModel::init()
{
    if (m_ordered) {
        m_rows = Rows::Ordered;
        m_parameterIds = m_ordered->hasParameterIds();
        setRowsBinding(m_ordered->binding());
        if (!m_parameterIds)
            m_viewParameters = std::shared_ptr<const ViewParameters>(m_ordered, &m_ordered->viewParameters());
    } else if (readsInTimeOrder(currentConnection())) {
        m_rows = Rows::Tables;
        m_parameterIds = true;
    } else {
        m_parameterIds = analyserview::isOwnView(currentConnection());
        if (!m_parameterIds && !m_viewParameters) {
            // The view read as it stands: its pairs by a pass of their own
            // over its rows, where the model is made (as its first screen,
            // which sorts them all).
            auto pairs = std::make_shared<ViewParameters>();
            QString error;
            if (!OrderedArchiveRows::readViewParameters(currentConnection(), pairs.get(), &error))
                reportSqlError(QSqlError(QString(), error, QSqlError::StatementError), 2);
            m_viewParameters = std::move(pairs);
        }
    }
    if (!m_parameterIds && m_viewParameters)
        m_viewColumns = viewColumns(*m_viewParameters, paramNames, paramUnits);
    updateQuery();
}

bool ZelCTableModel::hasGroupedColumns() const
{
    return m_parameterIds ? !paramNames.isEmpty() : !m_viewColumns.isEmpty();
}

bool ZelCTableModel::readsInTimeOrder(const QSqlDatabase &db)
{
    if (!analyserview::isOwnView(db))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // An index of every row whose first column is the stored time (its
    // rows in rowid order within a time, as the view gives them).
    QStringList indexes;
    if (q.exec(QStringLiteral("PRAGMA index_list(Data)")))
        while (q.next())
            if (q.value(4).toInt() == 0)
                indexes << q.value(1).toString();
    for (const QString &index : qAsConst(indexes)) {
        if (q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(sql::quoteIdentifier(index))) && q.next()
            && q.value(0).toInt() == 0 && q.value(2).toString().compare(QLatin1String("dateTime"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

ZelCTableModel::~ZelCTableModel()
{
    TRACE_FUNC();
    if (m_ordered) {
        // Nothing of this model holds the ordered rows' database past here:
        // the last holder closes its connections before the file goes.
        releaseRows();
        endRowExport();
        setRowsBinding(Connections::Binding());
    }
    TRACE() << "ZelCTableModel destroy";
}

MyAbstractTableModel *ZelCTableModel::clone() const
{
    // A copy reads the rows the open ordered, as this model does.
    return new ZelCTableModel(this);
}

namespace {

bool validAnalyserFlag(int flag)
{
    return flag != ZelCTableModel::FlagInvalid && flag != ZelCTableModel::FlagInvalidOther;
}

} // namespace

bool ZelCTableModel::isFlagValid(int flag) const
{
    return validAnalyserFlag(flag);
}

GroupedRowReader::FlagRule ZelCTableModel::validFlagRule() const
{
    return validAnalyserFlag;
}

QString ZelCTableModel::getFlagText(int flag) const
{
    if (!isFlagValid(flag))
        return FlagInvalidSymbol;
    if (flag == FlagNotReady)
        return FlagNotReadySymbol;
    return FlagValidSymbol;
}

QString ZelCTableModel::getDateTimeFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

bool ZelCTableModel::flagNotReady(int flag) const
{
    TRACE() << "ZelCTableModel::flagNotReady";
    return flag == FlagNotReady;
}

void ZelCTableModel::updateQuery()
{
    QElapsedTimer timer;
    timer.start();
    {
        // Views must not keep counts of the previous result.
        ResetScope reset(this);
        releaseRows();
        columnsVisibilityList.clear();
        groupColumnNames.clear();

        if (!pivot) {
            setModelQuery(flatListing());
            for (int i = 0; i < flatColumnNames.size(); ++i) {
                queryModel->setHeaderData(i, Qt::Horizontal, flatColumnNames.at(i), Qt::EditRole);
                columnsVisibilityList.append(i != 1);
            }
        } else if (!hasGroupedColumns()) {
            // Nothing to pivot: an empty table rather than a broken statement.
            reportConsole(tr("No parameters to group by date."), 2);
        } else {
            // One value per cell, as stored (GroupedRowReader).
            const QStringList columns = groupedColumns();
            columnsVisibilityList.append(true);
            groupColumnNames.append(QStringLiteral("dateTime"));
            for (int i = 1; i < columns.size(); i += 2) {
                columnsVisibilityList << true << false;
                groupColumnNames.append(columns.at(i));
            }
            if (setGroupedQuery(columns)) {
                queryModel->setHeaderData(0, Qt::Horizontal, flatColumnNames.value(0), Qt::EditRole);
                for (int i = 1; i < columns.size(); ++i)
                    queryModel->setHeaderData(i, Qt::Horizontal, columns.at(i), Qt::EditRole);
            }
        }

        if (loadAll) {
            // The analysers' tables load whole, without the scroll cap.
            while (queryModel->canFetchMore()) {
                const int before = queryModel->rowCount();
                queryModel->fetchMore();
                if (queryModel->rowCount() == before)
                    break;
            }
        }
    }
    if (queryModel->columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, queryModel->columnCount() - 1);
    reportQueryTime(timer.elapsed() + takeServedTime());
}

NarrowListing ZelCTableModel::flatListing()
{
    // In time order, the rows of one time as the view gives them, each row
    // once: the key is the time alone (the view has no Data.id), and a read
    // ends at a change of it, so that the rows of one time come from one
    // statement (NarrowListing::after) and an equal row of a time is
    // dropped by the reader that gave the first.
    switch (m_rows) {
    case Rows::Ordered:
        return OrderedArchiveRows::flatListing();
    case Rows::Tables: {
        // The view's columns over its tables, the instrument's name left out.
        NarrowListing listing;
        listing.columns = analyserview::select({QStringLiteral("dateTime")}) + QStringLiteral(", '' AS deviceName, ")
                          + analyserview::select({QStringLiteral("name"), QStringLiteral("value"),
                                                  QStringLiteral("unit"), QStringLiteral("flag")});
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{QStringLiteral("Data.dateTime")};
        listing.ties = QStringList{QStringLiteral("Data.id")};
        listing.uniqueRows = true;
        return listing;
    }
    case Rows::View:
        break;
    }
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, '' AS deviceName, name, value, unit, flag");
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    listing.uniqueRows = true;
    return listing;
}

MyAbstractSqlModel::CountStatement ZelCTableModel::rowCountStatement(const QString &text,
                                                                     const QVariantList &values) const
{
    // The rows shown: each once.
    if (text.isEmpty())
        return {};
    return {QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT * FROM (%1))").arg(text), values};
}

QStringList ZelCTableModel::groupedColumns() const
{
    QStringList columns{QStringLiteral("dateTime")};
    const auto add = [&columns](const QString &name, const QString &unit) {
        columns << (unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']'))
                << name + QStringLiteral("_flag");
    };
    if (m_parameterIds) {
        for (int i = 0; i < paramNames.size(); ++i)
            add(paramNames.at(i), paramUnits.value(i));
    } else {
        // Headed as the view gives its texts.
        for (const OrderedArchiveRows::ViewParameter &column : m_viewColumns)
            add(column.name, column.unit);
    }
    return columns;
}

void ZelCTableModel::reportQueryTime(qint64 ms)
{
    reportConsole(tr("Table data query time: ") + QString::number(ms) + QStringLiteral(" ms"), 0);
}

MyAbstractSqlModel::GroupedCount ZelCTableModel::groupedCount()
{
    if (!hasGroupedColumns())
        return {GroupedRead(), 0};
    return MyAbstractSqlModel::groupedCount();
}

NarrowListing ZelCTableModel::groupedListing()
{
    // The view names each value's parameter. Values in time order, those of
    // one time as the view gives them (its Data order).
    if (!hasGroupedColumns())
        return NarrowListing();
    // Where the view is the program's own, a value's parameter is its id: a
    // name (even with its unit) may be two parameters', whose values would
    // each fill both columns. Another program's view names it by its name
    // and unit, a column for each pair it gives: every value it holds has
    // its column, whatever the Parameters table lists.
    const QString parameter = QStringLiteral("Data.idParameters");
    const QString values = QStringLiteral("%1, %2")
                               .arg(analyserview::expression(QStringLiteral("value")),
                                    analyserview::expression(QStringLiteral("flag")));
    switch (m_rows) {
    case Rows::Ordered:
        return OrderedArchiveRows::groupedListing();
    case Rows::Tables: {
        // The stored time, then the value's parameter, value and flag.
        NarrowListing listing;
        listing.columns = QStringLiteral("Data.dateTime, %1, %2").arg(parameter, values);
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{QStringLiteral("Data.dateTime")};
        listing.ties = QStringList{QStringLiteral("Data.id")};
        return listing;
    }
    case Rows::View:
        break;
    }
    // The time text sorts as time; SQLite's sort leaves the values of one
    // time in the order it found them.
    NarrowListing listing;
    if (m_parameterIds) {
        // The view's own statement, the parameter's id for its name.
        const QString time = analyserview::expression(QStringLiteral("dateTime"));
        listing.columns = QStringLiteral("%1 AS dateTime, %2, %3").arg(time, parameter, values);
        listing.from = QStringLiteral("FROM ") + analyserview::tables();
        listing.order = QStringList{time};
        return listing;
    }
    listing.columns = QStringLiteral("dateTime, %1, value, flag")
                          .arg(OrderedArchiveRows::parameterKey(QStringLiteral("name"), QStringLiteral("unit")));
    listing.from = QStringLiteral("FROM DataConnected");
    listing.order = QStringList{QStringLiteral("dateTime")};
    return listing;
}

GroupedRowReader::Stamp ZelCTableModel::groupedStamp() const
{
    // Over the tables the time is the stored one, shown as the view shows it.
    return m_rows == Rows::Tables ? GroupedRowReader::Stamp::Milliseconds : GroupedRowReader::Stamp::AsStored;
}

QVariantList ZelCTableModel::groupedKeys() const
{
    if (m_parameterIds)
        return MyAbstractSqlModel::groupedKeys();
    // Another program's view names a value's parameter by its name and unit.
    QVariantList keys;
    for (const OrderedArchiveRows::ViewParameter &column : m_viewColumns)
        keys << column.key;
    return keys;
}
