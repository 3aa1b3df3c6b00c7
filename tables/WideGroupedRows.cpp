#include "tables/WideGroupedRows.h"

#include "common/SqlOrder.h"
#include "common/SqlUtil.h"
#include "common/Trace.h"
#include "database/RecorderMerge.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

QString WideListing::text() const
{
    QString text = select;
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    switch (order) {
    case Order::IdAscending:
        return text + QStringLiteral(" ORDER BY id ASC");
    case Order::IdDescending:
        return text + QStringLiteral(" ORDER BY id DESC");
    case Order::TimeGrouped:
        break;
    }
    // A time's records come newest id first, as the date and time index
    // holds them walked backwards, so that nothing is sorted; the source
    // puts them back in id order (WideRowSource::appendRow).
    return text + QStringLiteral(" ORDER BY date DESC, time DESC, id DESC");
}

WideListing WideListing::after(const QVariantList &key) const
{
    WideListing next = *this;
    switch (order) {
    case Order::IdAscending:
    case Order::IdDescending:
        next.conditions << (order == Order::IdAscending ? QStringLiteral("id > ?") : QStringLiteral("id < ?"));
        next.values << key.value(0);
        break;
    case Order::TimeGrouped: {
        // Newest first: the later rows are older, or at the same date older
        // by their time; a missing date or time sorts last.
        const QVariant date = key.value(0);
        const QVariant time = key.value(1);
        QString dateAfter = QStringLiteral("0");
        QString timeAfter = QStringLiteral("0");
        QVariantList values;
        if (!date.isNull()) {
            dateAfter = QStringLiteral("date < ? OR date IS NULL");
            values << date;
        }
        values << date;
        if (!time.isNull()) {
            timeAfter = QStringLiteral("time < ? OR time IS NULL");
            values << time;
        }
        next.conditions << QStringLiteral("((%1) OR (date IS ? AND (%2)))").arg(dateAfter, timeAfter);
        next.values << values;
        break;
    }
    }
    return next;
}

QVector<int> WideListing::flagColumns(const QStringList &headers)
{
    // A recorder channel's columns: "<channel> - <quantity>", in the
    // application database followed by " (<instrument>)". The longer word
    // first: "valueRaw" also starts with "value".
    static const QStringList quantities{QStringLiteral("valueRaw"), QStringLiteral("value"), QStringLiteral("avg"),
                                        QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("flag")};
    static const QString dash = QStringLiteral(" - ");
    QHash<QString, int> columnOf;
    for (int i = headers.size() - 1; i >= 0; --i)
        columnOf.insert(headers.at(i), i);
    QVector<int> flagColumns(headers.size(), -1);
    for (int i = 0; i < headers.size(); ++i) {
        const QString &name = headers.at(i);
        bool matched = false;
        // Any " - " may be the channel's: the instrument's name may hold one
        // too. Only a flag column that is there makes the match.
        for (int p = name.indexOf(dash); p >= 0 && !matched; p = name.indexOf(dash, p + 1)) {
            const int at = p + dash.size();
            for (const QString &quantity : quantities) {
                if (!name.midRef(at).startsWith(quantity))
                    continue;
                const QString rest = name.mid(at + quantity.size());
                if (!rest.isEmpty() && !(rest.startsWith(QLatin1String(" (")) && rest.endsWith(QLatin1Char(')'))))
                    continue;
                if (quantity == quantities.last()) {
                    matched = true; // the flag column itself shows its code
                    break;
                }
                const auto flag = columnOf.constFind(name.left(p) + dash + quantities.last() + rest);
                if (flag != columnOf.constEnd()) {
                    flagColumns[i] = flag.value();
                    matched = true;
                    break;
                }
            }
        }
    }
    return flagColumns;
}

int WideListing::prepareRead(const QSqlDatabase &db) const
{
    int counted = -1;
    if (!countTable.isEmpty()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::quoteIdentifier(countTable))) && q.next())
            counted = q.value(0).toInt();
    }
    if (isGrouped() && !indexTable.isEmpty()) {
        QSqlQuery q(db);
        // Without it the rows are sorted: slower, the same rows.
        if (!q.exec(RecorderMerge::indexStatement(indexTable)))
            TRACE() << "No date and time index:" << q.lastError().text();
    }
    return counted;
}

namespace {

// Rows the export packs at a time (a section's worth of a wide table).
constexpr qint64 ExportBatchRows = 256;

// A flag cell as the grouped view reads it: a flag that is no number (a
// blank where the channel has no sample) reads 0.
int flagOf(const QVariant &cell)
{
    bool ok = false;
    const int flag = cell.toString().trimmed().toInt(&ok);
    return ok ? flag : 0;
}

} // namespace

// A date or time cell is compared without asking it in another form:
// SQLite may convert a value it is asked for as another type.
WideRowSource::KeyCell WideRowSource::keyOf(const SqliteStatement &s, int column)
{
    KeyCell k;
    k.type = s.type(column);
    switch (k.type) {
    case SqliteStatement::Integer:
        k.integer = s.int64(column);
        break;
    case SqliteStatement::Float:
        k.real = s.real(column);
        break;
    case SqliteStatement::Null:
        break;
    default:
        k.text = std::string(s.utf8(column));
    }
    return k;
}

bool WideRowSource::sameKey(const KeyCell &key, const SqliteStatement &s, int column)
{
    const int type = s.type(column);
    const auto number = [](int t) { return t == SqliteStatement::Integer || t == SqliteStatement::Float; };
    if (number(type) && number(key.type)) {
        // As the read after the key compares them: 1000 and 1000.0 are one.
        const sqlorder::Number x = type == SqliteStatement::Integer ? sqlorder::Number::of(s.int64(column))
                                                                    : sqlorder::Number::of(s.real(column));
        const sqlorder::Number y = key.type == SqliteStatement::Integer ? sqlorder::Number::of(key.integer)
                                                                        : sqlorder::Number::of(key.real);
        return sqlorder::compare(x, y) == 0;
    }
    if (type != key.type)
        return false;
    switch (key.type) {
    case SqliteStatement::Null:
        return true;
    default:
        return s.utf8(column) == key.text;
    }
}

WideRowSource::WideRowSource(const WideListing &listing, bool (*valid)(int))
    : m_listing(listing)
    , m_valid(valid)
{
    m_columns = listing.headers.size();
    m_idColumn = listing.headers.indexOf(QStringLiteral("id"));
    m_dateColumn = listing.headers.indexOf(QStringLiteral("date"));
    m_timeColumn = listing.headers.indexOf(QStringLiteral("time"));
    if (!listing.isGrouped())
        return;
    m_group = PackedRows(m_columns);
    m_byId = PackedRows(m_columns);
    const QVector<int> flagColumns = WideListing::flagColumns(listing.headers);
    QVector<int> channelOf(m_columns, -1);
    const auto key = [this](int c) { return c == m_idColumn || c == m_dateColumn || c == m_timeColumn; };
    for (int c = 0; c < m_columns; ++c) {
        const int flag = flagColumns.value(c, -1);
        if (key(c) || flag < 0 || flag >= m_columns)
            continue;
        if (channelOf.at(flag) < 0) {
            channelOf[flag] = m_channels.size();
            m_channels.append(Channel{flag, {flag}});
        }
        channelOf[c] = channelOf.at(flag);
        m_channels[channelOf.at(flag)].columns << c;
    }
    // Every other column keeps each record's value on a row of its own.
    for (int c = 0; c < m_columns; ++c) {
        if (!key(c) && channelOf.at(c) < 0)
            m_channels.append(Channel{-1, {c}});
    }
}

bool WideRowSource::open(const QSqlDatabase &db)
{
    if (!m_statement.prepare(db, m_listing.text())) {
        m_error = m_statement.errorText();
        return false;
    }
    for (int i = 0; i < m_listing.values.size(); ++i)
        m_statement.bind(i + 1, m_listing.values.at(i));
    m_columns = m_statement.columnCount();
    if (m_listing.isGrouped() && (m_dateColumn < 0 || m_timeColumn < 0 || m_columns != m_listing.headers.size())) {
        m_error = QStringLiteral("The grouped rows need the date and time columns.");
        return false;
    }
    return true;
}

bool WideRowSource::appendRow(PackedRows &rows)
{
    if (!m_listing.isGrouped()) {
        if (m_done)
            return false;
        // Without an id to go on from, every row is read.
        if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0 && m_idColumn >= 0) {
            m_lastKey = keyOfGiven();
            m_stoppedEarly = true;
            m_done = true;
            return false;
        }
        if (!stepRow())
            return false;
        rows.appendRow(m_statement);
        ++m_given;
        return true;
    }

    if (m_nextRow < m_planRows) {
        emitPlanned(rows, m_nextRow++);
        ++m_given;
        return true;
    }
    if (m_done)
        return false;
    if (m_stopAfter >= 0 && m_given >= m_stopAfter && m_given > 0) {
        m_lastKey = keyOfGiven();
        m_stoppedEarly = true;
        m_done = true;
        return false;
    }
    if (!m_held) {
        if (!stepRow())
            return false;
    }
    m_held = false;
    m_dateKey = keyOf(m_statement, m_dateColumn);
    m_timeKey = keyOf(m_statement, m_timeColumn);
    m_planRows = m_nextRow = 0;
    // Most times hold one record: it goes to the rows as it is read, and is
    // final once the next record is of another time.
    const qint64 row = rows.rows();
    rows.appendRow(m_statement);
    if (!nextRecord()) {
        ++m_given;
        return true;
    }
    // More records at this time: they share its rows by channel.
    m_group.clear();
    for (int c = 0; c < m_columns; ++c)
        m_group.appendFrom(rows, row, c);
    rows.dropLastRow();
    m_records = 1;
    do {
        m_group.appendRow(m_statement);
        ++m_records;
    } while (nextRecord());
    // Read newest id first: the time's records go back into id order.
    m_byId.clear();
    for (qint64 r = m_group.rows() - 1; r >= 0; --r)
        for (int c = 0; c < m_columns; ++c)
            m_byId.appendFrom(m_group, r, c);
    std::swap(m_group, m_byId);
    planTime();
    emitPlanned(rows, m_nextRow++);
    ++m_given;
    return true;
}

QVariantList WideRowSource::keyOfGiven() const
{
    if (m_listing.isGrouped())
        return {keyValue(m_dateKey), keyValue(m_timeKey)};
    // The statement stands on the last row given.
    return {m_statement.value(m_idColumn)};
}

PackedRowSource::HandOver WideRowSource::handOver(PackedRows &rows, QVariantList *key)
{
    key->clear();
    // The time being given goes whole: the rows after it follow its key.
    while (m_nextRow < m_planRows) {
        emitPlanned(rows, m_nextRow++);
        ++m_given;
    }
    if (!m_done && m_given > 0 && !m_listing.isGrouped() && m_idColumn < 0) {
        // Nothing to go on from: the rest is read here.
        m_stopAfter = -1;
        while (appendRow(rows)) {
        }
    }
    if (!m_done) {
        m_done = true;
        m_stoppedEarly = true;
        if (m_given > 0)
            m_lastKey = keyOfGiven();
    }
    m_statement.finalize();
    if (!m_stoppedEarly)
        return HandOver::Ended;
    *key = m_lastKey;
    return HandOver::AfterKey;
}

bool WideRowSource::appendCells(QVector<QVariant> &cells)
{
    // Packed also when not grouped: a text cell read into the store costs
    // less than SQLite's UTF-16 copy of it. A failure ends the batch; it is
    // told (errorText) once the rows read before it were given.
    if (m_exportNext >= m_exportRows.rows()) {
        if (m_exportRows.columns() != m_columns)
            m_exportRows = PackedRows(m_columns);
        m_exportRows.clear();
        m_exportNext = 0;
        while (m_exportRows.rows() < ExportBatchRows && appendRow(m_exportRows)) {
        }
        if (m_exportRows.rows() == 0)
            return false;
    }
    for (int c = 0; c < m_columns; ++c)
        cells.append(m_exportRows.value(m_exportNext, c));
    ++m_exportNext;
    return true;
}

bool WideRowSource::stepRow()
{
    const SqliteStatement::Step step = m_statement.step();
    if (step == SqliteStatement::Row) {
        if (!m_typed) {
            // Columns without a declared type take their first value's, as
            // the driver has them when the statement has rows.
            m_typed = true;
            typeByFirstRow(m_record, m_columns, m_statement);
        }
        return true;
    }
    if (step == SqliteStatement::Error)
        m_error = m_statement.errorText();
    m_done = true;
    return false;
}

bool WideRowSource::nextRecord()
{
    if (!stepRow())
        return false;
    if (sameKey(m_dateKey, m_statement, m_dateColumn) && sameKey(m_timeKey, m_statement, m_timeColumn))
        return true;
    m_held = true;
    return false;
}

void WideRowSource::emitPlanned(PackedRows &rows, int row)
{
    const int *plan = m_plan.constData() + qsizetype(row) * m_columns;
    for (int c = 0; c < m_columns; ++c) {
        if (plan[c] < 0)
            rows.append(QVariant(QVariant::String)); // empty, as a missing value reads
        else
            rows.appendFrom(m_group, plan[c], c);
    }
}

QVariant WideRowSource::keyValue(const KeyCell &key)
{
    switch (key.type) {
    case SqliteStatement::Integer:
        return QVariant(key.integer);
    case SqliteStatement::Float:
        return QVariant(key.real);
    case SqliteStatement::Null:
        return QVariant();
    case SqliteStatement::Blob:
        return QByteArray(key.text.data(), int(key.text.size()));
    default:
        return QString::fromUtf8(key.text.data(), int(key.text.size()));
    }
}

void WideRowSource::planTime()
{
    const int records = int(m_records);
    // Each channel's valid records, in id order.
    QVector<QVector<int>> valid(m_channels.size());
    int rows = 1;
    for (int k = 0; k < m_channels.size(); ++k) {
        const Channel &channel = m_channels.at(k);
        for (int r = 0; r < records; ++r) {
            if (channel.flag < 0 || m_valid(flagOf(m_group.value(r, channel.flag))))
                valid[k] << r;
        }
        rows = std::max(rows, int(valid.at(k).size()));
    }
    m_planRows = rows;
    m_plan.fill(-1, rows * m_columns);
    for (int row = 0; row < rows; ++row) {
        int *plan = m_plan.data() + qsizetype(row) * m_columns;
        int first = -1;
        for (int k = 0; k < m_channels.size(); ++k) {
            const QVector<int> &records = valid.at(k);
            // A channel with no valid record shows its first one, first.
            const int record = row < records.size() ? records.at(row) : (records.isEmpty() && row == 0 ? 0 : -1);
            if (record < 0)
                continue;
            for (int c : m_channels.at(k).columns)
                plan[c] = record;
            first = first < 0 ? record : std::min(first, record);
        }
        first = std::max(first, 0);
        for (int c : {m_idColumn, m_dateColumn, m_timeColumn}) {
            if (c >= 0)
                plan[c] = first;
        }
    }
}

