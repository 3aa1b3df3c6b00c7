#include "tables/MyAbstractSqlModel.h"

#include "common/Connections.h"
#include "common/Trace.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "database/ApplicationDatabaseFile.h"
#include "tables/AllRowsRead.h"
#include "tables/GroupedRowReader.h"

#include <QColor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlField>
#include <QSqlRecord>

namespace {

bool validStoredFlag(int flag)
{
    return flag != 2;
}

// The rows a change of grouping reads before the table is shown without
// Load all: what the inner model fetches at once after a reload (it steps
// to the row after its batch of 255 to learn whether there are more).
constexpr qint64 FirstRows = 256;

// A flat statement's rows as packed rows, read on as the view asks.
class StatementRows final : public PackedRowSource
{
public:
    bool open(const QSqlDatabase &db, const QString &text, const QVariantList &values)
    {
        if (!m_statement.prepare(db, text))
            return false;
        for (int i = 0; i < values.size(); ++i)
            m_statement.bind(i + 1, values.at(i));
        return true;
    }
    bool appendRow(PackedRows &rows) override
    {
        const SqliteStatement::Step step = m_statement.step();
        if (step != SqliteStatement::Row) {
            if (step == SqliteStatement::Error)
                m_error = m_statement.errorText();
            m_statement.finalize(); // it goes now, as the driver's does at the end
            return false;
        }
        for (int c = 0; c < rows.columns(); ++c)
            rows.append(m_statement, c);
        return true;
    }
    QString errorText() const override { return m_error.isEmpty() ? m_statement.errorText() : m_error; }

private:
    SqliteStatement m_statement;
    QString m_error;
};

// The rows of a source after the first `skip`, which a worker has read
// already. Opened on the thread that reads on, when the view first asks
// for more: until then the table holds no statement of its own.
class RowsAfter final : public PackedRowSource
{
public:
    using Open = std::function<std::shared_ptr<PackedRowSource>(QString *error)>;
    RowsAfter(Open open, qint64 skip)
        : m_open(std::move(open))
        , m_skip(skip)
    {
    }
    bool appendRow(PackedRows &rows) override
    {
        if (!m_source) {
            if (!m_open)
                return false;
            m_source = m_open(&m_error);
            m_open = nullptr;
            if (!m_source)
                return false;
            PackedRows skipped(rows.columns());
            for (qint64 i = 0; i < m_skip; ++i) {
                if (!m_source->appendRow(skipped)) {
                    m_error = m_source->errorText();
                    m_source.reset();
                    return false;
                }
            }
        }
        if (m_source->appendRow(rows))
            return true;
        m_error = m_source->errorText();
        m_source.reset();
        return false;
    }
    QString errorText() const override { return m_error; }

private:
    Open m_open;
    std::shared_ptr<PackedRowSource> m_source;
    qint64 m_skip;
    QString m_error;
};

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
    endRowExport();
    dropExportQuery();
}

void MyAbstractSqlModel::attachQueryModel()
{
    queryModel = new QSqlQueryModel(this); // a child, so it moves threads with the model
    // Rows the inner model fetches reach the views as insertions; inside a
    // reset the reset itself tells them.
    connect(queryModel, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid() && !isResetting())
                    beginInsertRows(QModelIndex(), first, last);
            });
    connect(queryModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int, int) {
        if (!parent.isValid() && !isResetting())
            endInsertRows();
    });
}

void MyAbstractSqlModel::releaseRows()
{
    m_heldColumns = -1;
    m_groupedRows = false;
    // Freeing a million cached rows takes long: a large result goes with
    // its own inner model after the new first screen is up.
    if (queryModel->rowCount() < 100000 || !isResetting()) {
        queryModel->clear();
        return;
    }
    QSqlQueryModel *old = queryModel;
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

    if (QSqlDatabase db = currentConnection(); db.isOpen()) {
        QSqlQuery q(db);
        bool parametersHaveDevice = false;
        if (q.exec(QStringLiteral("PRAGMA table_info(Parameters)"))) {
            while (q.next())
                if (q.value(1).toString() == QLatin1String("idDevices"))
                    parametersHaveDevice = true;
        }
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
            if (q.exec(QStringLiteral("PRAGMA index_info(%1)").arg(sql::quoteIdentifier(index))))
                while (q.next())
                    columns << q.value(2).toString();
            if (columns.size() >= 2 && columns.at(0).compare(QLatin1String("idParameters"), Qt::CaseInsensitive) == 0
                && columns.at(1).compare(QLatin1String("dateTime"), Qt::CaseInsensitive) == 0)
                hasParameterIndex = true;
        }
    }

    getParameterInfo();

    flatColumnNames.insert(0, tr("Time"));
    flatColumnNames.insert(1, tr("Device name"));
    flatColumnNames.insert(2, tr("Name"));
    flatColumnNames.insert(3, tr("Value"));
    flatColumnNames.insert(4, tr("Unit"));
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

void MyAbstractSqlModel::getParameterInfo()
{
    QString text;
    QVariantList values;
    if (!filters.hasParameters()) {
        text = QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, '' AS EmptyDeviceName "
                              "FROM Parameters ORDER BY Parameters.id");
    } else {
        text = hasDeviceLink ? QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, Devices.name "
                                              "FROM Parameters JOIN Devices ON Parameters.idDevices = Devices.id")
                             : QStringLiteral("SELECT DISTINCT Parameters.id, Parameters.name, unit, '' "
                                              "FROM Parameters");
        text += QStringLiteral(" WHERE Parameters.id IN (%1) ORDER BY Parameters.id")
                    .arg(sql::placeholders(filters.selectedParamId.size()));
        for (int id : filters.selectedParamId)
            values << id;
    }

    QSqlDatabase conn = currentConnection();
    if (!conn.isOpen()) {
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
    return m_heldColumns >= 0 ? m_heldColumns : queryModel->columnCount();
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

    if (index.column() == 0 || (role != Qt::DisplayRole && role != Qt::ForegroundRole))
        return v;
    // A value's flag sits in the hidden column to its right.
    QVariant next;
    if (index.column() + 1 < queryModel->columnCount())
        next = queryModel->data(queryModel->index(index.row(), index.column() + 1), Qt::DisplayRole);
    if (role == Qt::DisplayRole)
        return shownValue(index.column(), v, next);
    return next.toInt() == 1 ? QVariant(QColor(0xA0, 0xA0, 0xA0)) : v;
}

QVariant MyAbstractSqlModel::shownValue(int column, const QVariant &stored, const QVariant &next) const
{
    if (!pivot)
        return column == 5 && showFlagSymbols ? QVariant(getFlagText(stored.toInt())) : stored;
    if (column == 0)
        return stored;
    return isFlagValid(next.toInt()) ? stored : QVariant(QStringLiteral("---"));
}

bool MyAbstractSqlModel::beginRowExport()
{
    endRowExport();
    const QSqlDatabase db = currentConnection();
    if (!db.isOpen()) {
        if (!databaseGone())
            reportSqlError(db.lastError(), 3);
        return false;
    }
    if (pivot && m_groupedRows && hasTableStatement()) {
        QString error;
        std::unique_ptr<GroupedRowReader> reader = openGroupedReader(db, m_lastQueryText, m_lastQueryValues, &error);
        if (!reader) {
            reportSqlError(QSqlError(QString(), error, QSqlError::StatementError), 3);
            return false;
        }
        groupedExport = reader.release();
        return true;
    }
    if (!hasTableStatement())
        return true; // an empty table: nothing to read
    m_rowStatement.reset(new SqliteStatement);
    if (!m_rowStatement->prepare(db, m_lastQueryText)) {
        reportSqlError(QSqlError(QString(), m_rowStatement->errorText(), QSqlError::StatementError), 3);
        endRowExport();
        return false;
    }
    for (int i = 0; i < m_lastQueryValues.size(); ++i)
        m_rowStatement->bind(i + 1, m_lastQueryValues.at(i));
    if (!pivot) {
        const TimeOrderedRows::Walk walk = flatWalk();
        if (walk.isValid() && TimeOrderedRows::walksIndex(db, walk)) {
            m_rowWalk.reset(new TimeOrderedRows);
            if (!m_rowWalk->open(db, walk)) {
                reportSqlError(QSqlError(QString(), m_rowWalk->errorText(), QSqlError::StatementError), 3);
                endRowExport();
                return false;
            }
            if (m_rowWalk->columns() != m_rowStatement->columnCount())
                m_rowWalk.reset(); // not the statement's cells: read the statement
        }
    }
    if (m_rowWalk)
        m_rowStatement.reset();
    return true;
}

int MyAbstractSqlModel::rowExportCount()
{
    // Counting would cost a pass over the whole result of its own.
    return hasTableStatement() ? -1 : 0;
}

bool MyAbstractSqlModel::hasTableStatement() const
{
    // A reload that leaves the table empty (grouping without parameters)
    // clears the inner model without running a statement of its own.
    return !m_lastQueryText.isEmpty() && (m_heldColumns >= 0 || !queryModel->query().lastQuery().isEmpty());
}

bool MyAbstractSqlModel::readRowExport(ExportSection &section, int maxRows)
{
    section.clear();
    if (groupedExport) {
        const int columns = groupedExport->columns();
        section.columns = columns;
        while (section.rows < maxRows && groupedExport->next(section.stored)) {
            const int first = section.stored.size() - columns;
            for (int c = 0; c < columns; ++c)
                section.shown.append(shownValue(c, section.stored.at(first + c),
                                                c + 1 < columns ? section.stored.at(first + c + 1) : QVariant()));
            ++section.rows;
        }
        if (groupedExport->failed()) {
            section.clear();
            reportSqlError(QSqlError(QString(), groupedExport->errorText(), QSqlError::StatementError), 3);
            return false;
        }
        return true;
    }
    if (!m_rowStatement && !m_rowWalk)
        return m_rowsEnded || !hasTableStatement();
    const int columns = m_rowWalk ? m_rowWalk->columns() : m_rowStatement->columnCount();
    section.columns = columns;
    if (m_rowTexts.size() != columns * (m_rowWalk ? qMax(1, m_rowWalk->sources()) : 1))
        m_rowTexts = QVector<QString>(columns * (m_rowWalk ? qMax(1, m_rowWalk->sources()) : 1));
    QString error;
    while (section.rows < maxRows) {
        const SqliteStatement::Step step = m_rowWalk ? m_rowWalk->next() : m_rowStatement->step();
        if (step != SqliteStatement::Row) {
            if (step == SqliteStatement::Error)
                error = m_rowWalk ? m_rowWalk->errorText() : m_rowStatement->errorText();
            // The statements go now, before anything closes their connection.
            m_rowWalk.reset();
            m_rowStatement.reset();
            m_rowsEnded = step == SqliteStatement::Done;
            break;
        }
        const SqliteStatement &row = m_rowWalk ? m_rowWalk->row() : *m_rowStatement;
        const int source = m_rowWalk ? m_rowWalk->source() : 0;
        const int first = section.stored.size();
        for (int c = 0; c < columns; ++c)
            section.stored.append(rowCell(row, source, c, columns));
        for (int c = 0; c < columns; ++c)
            section.shown.append(shownValue(c, section.stored.at(first + c),
                                            c + 1 < columns ? section.stored.at(first + c + 1) : QVariant()));
        ++section.rows;
    }
    if (!error.isEmpty()) {
        section.clear();
        reportSqlError(QSqlError(QStringLiteral("Unable to fetch row"), error, QSqlError::ConnectionError), 3);
        return false;
    }
    return true;
}

QVariant MyAbstractSqlModel::rowCell(const SqliteStatement &s, int source, int column, int columns)
{
    if (s.type(column) != SqliteStatement::Text)
        return s.value(column);
    const QStringView text = s.text16(column);
    QString &last = m_rowTexts[source * columns + column];
    if (last.isNull() || last.size() != text.size() || QStringView(last) != text)
        last = text.toString();
    return last;
}

void MyAbstractSqlModel::endRowExport()
{
    m_rowStatement.reset();
    m_rowWalk.reset();
    m_rowsEnded = false;
    m_rowTexts.clear();
    delete groupedExport;
    groupedExport = nullptr;
}

QSqlDatabase MyAbstractSqlModel::rowExportConnection() const
{
    return currentConnection();
}

bool MyAbstractSqlModel::flatStatement(QString *text, QVariantList *values)
{
    Q_UNUSED(text)
    Q_UNUSED(values)
    return false;
}

bool MyAbstractSqlModel::groupedValues(QString *text, QVariantList *values)
{
    Q_UNUSED(text)
    Q_UNUSED(values)
    return false;
}

QVariantList MyAbstractSqlModel::groupedKeys() const
{
    QVariantList keys;
    for (int id : paramIds)
        keys << id;
    return keys;
}

MyAbstractSqlModel::GroupedRead MyAbstractSqlModel::groupedRead(const QString &text,
                                                                const QVariantList &values) const
{
    return {text, values, groupedKeys(), validFlagRule(), groupedStamp()};
}

GroupedRowReader::FlagRule MyAbstractSqlModel::validFlagRule() const
{
    return validStoredFlag;
}

std::unique_ptr<GroupedRowReader> MyAbstractSqlModel::openGrouped(const QSqlDatabase &db, const GroupedRead &read,
                                                                  QString *error)
{
    auto reader = std::make_unique<GroupedRowReader>();
    if (!reader->open(db, read.text, read.values, read.keys, read.valid, read.stamp)) {
        *error = reader->errorText();
        return nullptr;
    }
    return reader;
}

qint64 MyAbstractSqlModel::countGrouped(const QSqlDatabase &db, const GroupedRead &read)
{
    if (read.text.isEmpty() || !db.isOpen())
        return -1;
    QString error;
    const std::unique_ptr<GroupedRowReader> reader = openGrouped(db, read, &error);
    return reader ? reader->countRows() : -1;
}

std::unique_ptr<GroupedRowReader> MyAbstractSqlModel::openGroupedReader(const QSqlDatabase &db, const QString &text,
                                                                        const QVariantList &values,
                                                                        QString *error) const
{
    return openGrouped(db, groupedRead(text, values), error);
}

bool MyAbstractSqlModel::setGroupedQuery(const QStringList &columnNames)
{
    m_fill.end();
    ResetScope reset(this);
    m_heldColumns = -1;
    m_groupedRows = false;
    QString text;
    QVariantList values;
    if (!groupedValues(&text, &values))
        return false;
    const QSqlDatabase db = currentConnection();
    if (m_served && db.isOpen()) {
        takeServed({true, text, values, columnNames});
        return true;
    }
    QSqlRecord record;
    for (int c = 0; c < columnNames.size(); ++c)
        record.append(QSqlField(columnNames.at(c), c == 0 ? QVariant::String : QVariant::Double));
    QString error;
    std::unique_ptr<GroupedRowReader> reader;
    bool ok = false;
    if (db.isOpen() && m_exportCopy) {
        // The export reads the rows on its own thread: here the statement is
        // only prepared, so a refused one is refused here as before.
        SqliteStatement check;
        ok = check.prepare(db, text);
        error = check.errorText();
    } else if (db.isOpen()) {
        reader = openGroupedReader(db, text, values, &error);
        ok = reader != nullptr;
    }
    if (!ok)
        return rejectStatement(text, db.isOpen() ? QSqlError(QString(), error, QSqlError::StatementError)
                                                 : db.lastError());
    acceptStatement(text, values);
    m_groupedRows = true;
    m_groupedColumns = columnNames;
    if (m_exportCopy) {
        m_heldColumns = record.count();
        return true;
    }
    queryModel->setQuery(PackedRows::query(db.driver(), text, record, PackedRows(record.count()),
                                           std::make_shared<GroupedRowSource>(std::move(reader))));
    return true;
}

bool MyAbstractSqlModel::canFetchMore(const QModelIndex &parent) const
{
    // At the cap there is nothing more to fetch: a caller looping on this
    // must not spin forever.
    return !parent.isValid() && queryModel->rowCount() < m_fetchLimit && queryModel->canFetchMore();
}

void MyAbstractSqlModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || queryModel->rowCount() >= m_fetchLimit)
        return;
    // The statement reads on through its connection even after the file
    // went: the next rows come only while the file is there.
    if (m_binding.isRegistered() && !currentConnection().isOpen())
        return;
    queryModel->fetchMore();
    if (queryModel->rowCount() >= m_fetchLimit && queryModel->canFetchMore())
        noteFetchCap();
}

void MyAbstractSqlModel::fetchAllRows()
{
    if (m_deferLoadAll) {
        // The statement has brought the first screen; the rest follows from
        // the event loop.
        if (queryModel->canFetchMore() && queryModel->rowCount() < m_fetchLimit)
            m_fill.start();
        else if (queryModel->canFetchMore())
            noteFetchCap();
        return;
    }
    m_fill.end();
    while (fetchBatch()) {
    }
    if (queryModel->canFetchMore())
        noteFetchCap();
}

bool MyAbstractSqlModel::fetchBatch()
{
    if (!queryModel->canFetchMore() || queryModel->rowCount() >= m_fetchLimit)
        return false;
    const int before = queryModel->rowCount();
    queryModel->fetchMore();
    return queryModel->rowCount() != before && queryModel->canFetchMore() && queryModel->rowCount() < m_fetchLimit;
}

void MyAbstractSqlModel::filled()
{
    if (queryModel->canFetchMore())
        noteFetchCap();
}

MyAbstractSqlModel::CapCounts MyAbstractSqlModel::capCounts()
{
    CapCounts counts;
    if (m_groupedRows) {
        counts.total = groupedRowCount();
        return counts;
    }
    counts.total = runCount(currentConnection(), rowCountStatement(m_lastQueryText, m_lastQueryValues));
    if (!pivot)
        counts.grouped = groupedRowCount();
    return counts;
}

MyAbstractSqlModel::CountStatement MyAbstractSqlModel::rowCountStatement(const QString &text,
                                                                         const QVariantList &values) const
{
    if (text.isEmpty())
        return {};
    return {QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(text), values};
}

qint64 MyAbstractSqlModel::runCount(const QSqlDatabase &db, const CountStatement &count)
{
    if (count.text.isEmpty() || !db.isOpen())
        return -1;
    SqliteStatement s;
    if (!s.prepare(db, count.text))
        return -1;
    for (int i = 0; i < count.values.size(); ++i)
        s.bind(i + 1, count.values.at(i));
    if (s.step() != SqliteStatement::Row || s.isNull(0))
        return -1;
    const qint64 n = s.int64(0);
    s.reset();
    return n;
}

void MyAbstractSqlModel::noteFetchCap()
{
    // Each view is told once, and only what holds for it: grouping by date
    // gathers the rows of one time stamp, but a long period has more time
    // stamps than the cap as well. The CSV export reads past the cap.
    bool &noted = pivot ? m_capNotedGrouped : m_capNotedFlat;
    if (noted || m_lastQueryText.isEmpty())
        return;
    noted = true;
    const CapCounts counts = m_hasCapCounts ? m_capCounts : capCounts();
    const qint64 total = counts.total;
    const QString shown = QString::number(queryModel->rowCount());
    const QString all = QString::number(total);
    QString message;
    if (pivot) {
        message = total >= 0 ? tr("The table grouped by date shows the first %1 of %2 rows. The CSV export reaches "
                                  "all of them.")
                                   .arg(shown, all)
                             : tr("The table grouped by date shows the first %1 rows only. The CSV export reaches "
                                  "all of them.")
                                   .arg(shown);
    } else {
        const qint64 grouped = counts.grouped;
        if (grouped >= 0 && grouped <= m_fetchLimit)
            message = total >= 0 ? tr("The table shows the first %1 of %2 rows. Grouping by date or the CSV export "
                                      "reaches all of them.")
                                       .arg(shown, all)
                                 : tr("The table shows the first %1 rows only. Grouping by date or the CSV export "
                                      "reaches all of them.")
                                       .arg(shown);
        else if (grouped > m_fetchLimit)
            message = total >= 0 ? tr("The table shows the first %1 of %2 rows. Grouped by date it has %3 rows, cut "
                                      "off at the same limit; the CSV export reaches all of them.")
                                       .arg(shown, all, QString::number(grouped))
                                 : tr("The table shows the first %1 rows only. Grouped by date it has %2 rows, cut "
                                      "off at the same limit; the CSV export reaches all of them.")
                                       .arg(shown, QString::number(grouped));
        else
            message = total >= 0
                          ? tr("The table shows the first %1 of %2 rows. The CSV export reaches all of them.")
                                .arg(shown, all)
                          : tr("The table shows the first %1 rows only. The CSV export reaches all of them.")
                                .arg(shown);
    }
    reportConsole(message, 2);
}

qint64 MyAbstractSqlModel::groupedRowCount()
{
    QString text;
    QVariantList values;
    if (!groupedValues(&text, &values))
        return -1;
    return countGrouped(currentConnection(), groupedRead(text, values));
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

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::beginLoadAll()
{
    // A table left empty without a statement has nothing to read.
    if (!hasTableStatement())
        return nullptr;
    const bool capped = capsLoadAll();
    // Enough rows for the batches a load here would fetch past the cap, and
    // one more to tell whether the cap hides any.
    const qint64 cap = capped ? qint64(m_fetchLimit) + 512 : -1;
    const bool noted = pivot ? m_capNotedGrouped : m_capNotedFlat;
    return formRead({m_groupedRows, m_lastQueryText, m_lastQueryValues, m_groupedColumns}, cap, capped && !noted);
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::formRead(const Form &form, qint64 cap, bool counts)
{
    // Taken here, on the model's thread: the worker reads with these alone.
    std::shared_ptr<AllRowsRead> read;
    GroupedRead shownGroups;
    if (form.grouped) {
        QSqlRecord record;
        for (int c = 0; c < form.columns.size(); ++c)
            record.append(QSqlField(form.columns.at(c), c == 0 ? QVariant::String : QVariant::Double));
        shownGroups = groupedRead(form.text, form.values);
        read = std::make_shared<AllRowsRead>(
            m_binding, form.text, record,
            [shownGroups](const QSqlDatabase &db, QString *error) -> std::shared_ptr<PackedRowSource> {
                std::unique_ptr<GroupedRowReader> reader = openGrouped(db, shownGroups, error);
                if (!reader)
                    return nullptr;
                return std::make_shared<GroupedRowSource>(std::move(reader));
            },
            cap);
    } else {
        read = std::make_shared<AllRowsRead>(m_binding, form.text, form.values, cap);
        read->setWalk(flatWalk());
    }
    if (counts) {
        // The notice of a table the cap cuts counts its rows, on the worker
        // too.
        const qint64 limit = m_fetchLimit;
        const CountStatement total = form.grouped ? CountStatement() : rowCountStatement(form.text, form.values);
        // The flat view's notice tells how many rows grouping would show.
        GroupedRead grouped;
        QString groupedText;
        QVariantList groupedValueList;
        if (!form.grouped && groupedValues(&groupedText, &groupedValueList))
            grouped = groupedRead(groupedText, groupedValueList);
        read->afterRows = [limit, total, shownGroups, grouped](AllRowsRead &rows) {
            if (rows.rows() < limit)
                return;
            const QSqlDatabase db = rows.connection();
            const qint64 all = shownGroups.text.isEmpty() ? runCount(db, total) : countGrouped(db, shownGroups);
            rows.extra = {all, countGrouped(db, grouped)};
        };
    }
    return read;
}

std::shared_ptr<AllRowsRead> MyAbstractSqlModel::beginGrouping(bool group)
{
    // An export copy reads its rows on its own thread; a model that does not
    // name the new form's rows itself, or one with nothing to group, changes
    // at once.
    if (m_exportCopy)
        return nullptr;
    Form form{group, {}, {}, group ? groupedColumns() : QStringList()};
    if (group ? form.columns.isEmpty() || !groupedValues(&form.text, &form.values)
              : !flatStatement(&form.text, &form.values))
        return nullptr;
    const bool capped = capsLoadAll();
    qint64 cap = FirstRows;
    if (loadAll)
        cap = capped ? qint64(m_fetchLimit) + 512 : -1;
    const bool noted = group ? m_capNotedGrouped : m_capNotedFlat;
    return formRead(form, cap, loadAll && capped && !noted);
}

bool MyAbstractSqlModel::readToTake(const AllRowsRead &read)
{
    if (read.outcome() == AllRowsRead::Outcome::Failed) {
        // The rows shown stay. A file that is gone is the session's to tell.
        if (!read.databaseGone() && !databaseGone())
            reportSqlError(read.error(), 3);
        return false;
    }
    return read.outcome() == AllRowsRead::Outcome::Read;
}

void MyAbstractSqlModel::endGrouping(bool group, AllRowsRead &read)
{
    if (!readToTake(read))
        return;
    m_fill.end();
    pivot = group;
    groupByDate = group;
    if (read.extra.size() == 2) {
        m_capCounts.total = read.extra.at(0).toLongLong();
        m_capCounts.grouped = read.extra.at(1).toLongLong();
        m_hasCapCounts = true;
    }
    // The reload builds the new form's columns and takes the read's rows
    // where it would run its statement.
    m_served = &read;
    reload();
    m_served = nullptr;
    m_hasCapCounts = false;
}

void MyAbstractSqlModel::takeServed(const Form &form)
{
    AllRowsRead &read = *m_served;
    m_served = nullptr;
    m_servedMs = read.elapsedMs();
    const QSqlDatabase db = currentConnection();
    std::shared_ptr<PackedRowSource> rest;
    if (read.more() && !loadAll) {
        // Everything the rows after are read with, held by value: the source
        // outlives this call inside the inner model.
        const GroupedRead grouped = form.grouped ? groupedRead(form.text, form.values) : GroupedRead();
        const Connections::Binding binding = m_binding;
        const Form flat = form;
        auto open = [grouped, binding, flat](QString *error) -> std::shared_ptr<PackedRowSource> {
            const QSqlDatabase here = appdb::readConnection(binding);
            if (!here.isOpen()) {
                *error = here.lastError().text();
                return nullptr;
            }
            if (flat.grouped) {
                std::unique_ptr<GroupedRowReader> reader = openGrouped(here, grouped, error);
                if (!reader)
                    return nullptr;
                return std::make_shared<GroupedRowSource>(std::move(reader));
            }
            auto rows = std::make_shared<StatementRows>();
            if (!rows->open(here, flat.text, flat.values)) {
                *error = rows->errorText();
                return nullptr;
            }
            return rows;
        };
        rest = std::make_shared<RowsAfter>(open, read.heldRows());
    }
    acceptStatement(form.text, form.values);
    m_groupedRows = form.grouped;
    if (form.grouped)
        m_groupedColumns = form.columns;
    queryModel->setQuery(read.takeRows(db, rest));
}

void MyAbstractSqlModel::endLoadAll(AllRowsRead &read)
{
    if (!readToTake(read))
        return;
    QElapsedTimer timer;
    timer.start();
    m_fill.end();
    {
        ResetScope reset(this);
        const int columns = queryModel->columnCount();
        QVector<QVariant> titles(columns);
        for (int c = 0; c < columns; ++c)
            titles[c] = queryModel->headerData(c, Qt::Horizontal, Qt::EditRole);
        m_heldColumns = -1;
        queryModel->setQuery(read.takeRows(currentConnection()));
        for (int c = 0; c < columns; ++c)
            if (titles.at(c).isValid())
                queryModel->setHeaderData(c, Qt::Horizontal, titles.at(c), Qt::EditRole);
        loadAll = true;
        if (read.extra.size() == 2) {
            m_capCounts.total = read.extra.at(0).toLongLong();
            m_capCounts.grouped = read.extra.at(1).toLongLong();
            m_hasCapCounts = true;
        }
        if (capsLoadAll()) {
            fetchAllRows();
        } else {
            while (queryModel->canFetchMore())
                queryModel->fetchMore();
        }
        m_hasCapCounts = false;
    }
    reportQueryTime(read.elapsedMs() + timer.elapsed());
}

bool MyAbstractSqlModel::isFlagValid(int flag) const
{
    return validStoredFlag(flag);
}

void MyAbstractSqlModel::updateQuery() {}

bool MyAbstractSqlModel::setModelQuery(const QString &text, const QVariantList &values)
{
    m_fill.end();
    ResetScope reset(this);
    m_heldColumns = -1;
    m_groupedRows = false;
    const QSqlDatabase db = currentConnection();
    if (m_served && db.isOpen()) {
        takeServed({false, text, values, {}});
        return true;
    }
    QSqlQuery q(db);
    bool ok = db.isOpen() && q.prepare(text);
    if (ok && m_exportCopy) {
        // A statement SQLite refuses is refused here as before; reading its
        // rows, and any failure of that, is the export's, on its own thread.
        // Nothing stays prepared on this connection past the call.
        const int columns = sql::preparedColumnCount(q);
        if (columns >= 0) {
            acceptStatement(text, values);
            m_heldColumns = columns;
            return true;
        }
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok)
        return rejectStatement(text, db.isOpen() ? q.lastError() : db.lastError());
    acceptStatement(text, values);
    queryModel->setQuery(q);
    return true;
}

bool MyAbstractSqlModel::rejectStatement(const QString &text, const QSqlError &error)
{
    TRACE() << "rejected table query:" << text;
    // A file that is gone is the session's to tell, once.
    if (!databaseGone())
        reportSqlError(error, 3);
    queryModel->clear();
    m_lastQueryText.clear();
    m_lastQueryValues.clear();
    return false;
}

void MyAbstractSqlModel::acceptStatement(const QString &text, const QVariantList &values)
{
    m_lastReportedError.clear();
    m_lastQueryText = text;
    m_lastQueryValues = values;
}

void MyAbstractSqlModel::reportSqlError(const QSqlError &error, int icon)
{
    const QString key = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (key == m_lastReportedError)
        return;
    m_lastReportedError = key;
    reportConsole(error.text(), icon);
}

int MyAbstractSqlModel::getDataExportRowCnt()
{
    const QSqlDatabase db = currentConnection();
    QSqlQuery q(db);
    if (!db.isOpen() || !q.exec(QStringLiteral("SELECT COUNT(*) FROM Data")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

void MyAbstractSqlModel::dropExportQuery()
{
    delete exportQuery;
    exportQuery = nullptr;
    m_exportPending = false;
    m_exportError.clear();
    m_exportPosition = 0;
    m_exportBudget = 0;
    m_dupParam = -1;
    m_dupTime = 0;
    m_dupSeen.clear();
}

bool MyAbstractSqlModel::execDataExportQuery(uint offset, uint limit)
{
    // Sequential pages continue the open cursor: every record comes exactly
    // once and a long export stays linear. A cursor at its end stays there.
    if (exportQuery && m_exportError.isEmpty() && offset == m_exportPosition) {
        m_exportBudget = limit;
        return true;
    }
    dropExportQuery();
    exportQuery = new SqliteStatement;
    // A stable order; equal records sit next to each other in it, so the
    // duplicates a DISTINCT would drop are skipped while reading. Time first:
    // the import then appends to the target's time index instead of
    // rewriting its pages once per parameter.
    // The first row is read at once: a sort that cannot be done (no room
    // for it in the temporary folder) fails here, not as an early end.
    if (!exportQuery->prepare(currentConnection(), QStringLiteral("SELECT idParameters, dateTime, value, flag FROM "
                                                                  "Data ORDER BY dateTime, idParameters, id"))
        || !stepExport()) {
        const QString error = exportQuery->errorText();
        TRACE() << "Export Query Execution Failed: " << error;
        dropExportQuery();
        m_exportError = error;
        return false;
    }
    m_exportPending = exportQuery->isPrepared();
    ExportRecord skipped;
    while (m_exportPosition < offset && nextDistinctExportRow(skipped))
        ++m_exportPosition;
    if (!m_exportError.isEmpty())
        return false;
    m_exportBudget = limit;
    return true;
}

bool MyAbstractSqlModel::stepExport()
{
    if (m_exportPending) {
        m_exportPending = false;
        return true;
    }
    if (!exportQuery->isPrepared())
        return false;
    const SqliteStatement::Step step = exportQuery->step();
    if (step == SqliteStatement::Row)
        return true;
    // The end, or a read that failed: the statement goes now, before
    // anything closes its connection.
    if (step == SqliteStatement::Error) {
        m_exportError = exportQuery->errorText();
        TRACE() << "Export Query Execution Failed: " << m_exportError;
    }
    exportQuery->finalize();
    return step == SqliteStatement::Done;
}

bool MyAbstractSqlModel::nextDistinctExportRow(ExportRecord &record)
{
    while (stepExport() && exportQuery->isPrepared()) {
        const qint64 param = exportQuery->int64(0);
        const qint64 time = exportQuery->int64(1);
        const SeenValue value{exportQuery->isNull(2), exportQuery->real(2), int(exportQuery->int64(3))};
        if (param != m_dupParam || time != m_dupTime) {
            m_dupParam = param;
            m_dupTime = time;
            m_dupSeen.clear();
        } else {
            bool seen = false;
            for (const SeenValue &s : qAsConst(m_dupSeen)) {
                if (s.flag == value.flag && s.null == value.null && (s.null || s.value == value.value)) {
                    seen = true;
                    break;
                }
            }
            if (seen)
                continue;
        }
        m_dupSeen.append(value);
        record.idParameters = int(param);
        record.dateTime = time;
        record.value = value.null ? 0.0 : value.value;
        record.flag = value.flag;
        return true;
    }
    return false;
}

bool MyAbstractSqlModel::getNextExportRecord(ExportRecord &record)
{
    if (!exportQuery || m_exportBudget == 0)
        return false;
    ExportRecord next;
    if (!nextDistinctExportRow(next)) {
        m_exportBudget = 0;
        return false;
    }
    record = next;
    ++m_exportPosition;
    --m_exportBudget;
    return true;
}

bool MyAbstractSqlModel::event(QEvent *e)
{
    if (e->type() == QEvent::ThreadChange && m_binding.isRegistered()) {
        // Still on the old thread: release its connection's statements here
        // (headers stay), and run the statement again on the new thread's own
        // connection there; the posted call moves along with the model.
        m_rowsBeforeMove = queryModel->rowCount();
        m_fill.end();
        {
            ResetScope reset(this);
            queryModel->setQuery(QSqlQuery(QString(), QSqlDatabase()));
        }
        endRowExport();
        dropExportQuery();
        QMetaObject::invokeMethod(this, [this]() { rebindToCurrentThread(); }, Qt::QueuedConnection);
    }
    return MyAbstractTableModel::event(e);
}

void MyAbstractSqlModel::rebindToCurrentThread()
{
    if (m_lastQueryText.isEmpty()) {
        // The statement was not ours to repeat: let the subclass rebuild it.
        reload();
        return;
    }
    ResetScope reset(this);
    if (m_groupedRows ? !setGroupedQuery(m_groupedColumns) : !setModelQuery(m_lastQueryText, m_lastQueryValues))
        return;
    if (loadAll) {
        fetchAllRows();
        return;
    }
    while (queryModel->rowCount() < m_rowsBeforeMove && queryModel->canFetchMore()) {
        const int before = queryModel->rowCount();
        queryModel->fetchMore();
        if (queryModel->rowCount() == before)
            break;
    }
}
