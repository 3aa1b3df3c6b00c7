#include "tables/PackedResult.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>

bool DeferredRowSource::appendRow(PackedRows &rows)
{
    if (!m_source) {
        if (!m_open)
            return false;
        QString error;
        m_source = m_open(&error);
        m_open = nullptr;
        if (!m_source) {
            fail(error);
            return false;
        }
    }
    if (m_source->appendRow(rows))
        return true;
    // Its statements go now, as the driver's do at the end.
    const QString error = m_source->errorText();
    m_source.reset();
    if (!error.isEmpty())
        fail(error);
    return false;
}

PackedRowSource::HandOver DeferredRowSource::handOver(PackedRows &rows, QVariantList *key)
{
    if (m_source) {
        const HandOver handed = m_source->handOver(rows, key);
        m_source.reset();
        // A source that gave nothing leaves the key it was opened after.
        if (handed == HandOver::AfterKey && key->isEmpty())
            *key = m_after;
        return handed;
    }
    // Not opened yet: its rows follow the key it was made after.
    if (m_open) {
        *key = m_after;
        m_open = nullptr;
        return HandOver::AfterKey;
    }
    return HandOver::Ended;
}

void DeferredRowSource::fail(const QString &error)
{
    m_error = error.isEmpty() ? QStringLiteral("Statement failed") : error;
    if (m_failed) {
        const Failed failed = std::move(m_failed);
        m_failed = nullptr;
        failed(m_error);
    }
}

namespace {

// The rows as a result: those packed already, then the source's as the
// model walks past them.
class PackedResult final : public QSqlResult
{
public:
    PackedResult(const QSqlDriver *driver, const QString &text, QSqlRecord record, PackedRows rows,
                 std::shared_ptr<PackedRowSource> source, bool active = true)
        : QSqlResult(driver)
        , m_record(std::move(record))
        , m_rows(std::move(rows))
        , m_source(std::move(source))
    {
        // The model and its export look at the statement's text.
        QSqlResult::setQuery(text);
        setSelect(active);
        setActive(active);
        setAt(QSql::BeforeFirstRow);
    }

    // See handOverPackedQuery.
    void handOver(const std::function<std::shared_ptr<PackedRowSource>(const QVariantList &key)> &after)
    {
        if (!m_source)
            return;
        QVariantList key;
        switch (m_source->handOver(m_rows, &key)) {
        case PackedRowSource::HandOver::Ended:
            m_source.reset();
            break;
        case PackedRowSource::HandOver::AfterKey:
            m_source = after(key);
            break;
        }
    }

protected:
    QVariant data(int i) override { return m_rows.value(at(), i); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0)
            return false;
        while (i >= m_rows.rows() && readOn()) {
        }
        if (i >= m_rows.rows())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override
    {
        while (readOn()) {
        }
        return fetch(int(m_rows.rows()) - 1);
    }
    // As the SQLite driver: no size before the end.
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_record; }

private:
    // The source's next row; false at its end or when it failed (the error
    // is this result's then, as the driver's would be).
    bool readOn()
    {
        if (!m_source)
            return false;
        if (m_source->appendRow(m_rows))
            return true;
        const QString error = m_source->errorText();
        if (!error.isEmpty())
            setLastError(QSqlError(QString(), error, QSqlError::StatementError));
        m_source.reset(); // its statements go now, as the driver's do at the end
        return false;
    }

    QSqlRecord m_record;
    PackedRows m_rows;
    std::shared_ptr<PackedRowSource> m_source;
};

// Opens nothing: its queries are packed rows, or empty once cleared.
class PackedDriver final : public QSqlDriver
{
public:
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        return false;
    }
    void close() override {}
    QSqlResult *createResult() const override
    {
        return new PackedResult(this, QString(), QSqlRecord(), PackedRows(), nullptr, false);
    }
};

} // namespace

const QSqlDriver *packedDriver()
{
    // Lives as long as the process: queries made on it may outlive every
    // thread and connection. It belongs to no thread; nothing but its
    // constant calls reach it.
    static PackedDriver *const driver = []() {
        auto *d = new PackedDriver;
        d->moveToThread(nullptr);
        return d;
    }();
    return driver;
}

bool handOverPackedQuery(const QSqlQuery &query,
                         const std::function<std::shared_ptr<PackedRowSource>(const QVariantList &key)> &after)
{
    auto *result = dynamic_cast<const PackedResult *>(query.result());
    if (!result)
        return false;
    const_cast<PackedResult *>(result)->handOver(after);
    return true;
}

void typeByFirstRow(QSqlRecord &record, int columns, const SqliteStatement &row)
{
    for (int c = 0; c < record.count() && c < columns; ++c) {
        QSqlField field = record.field(c);
        const int storage = row.type(c);
        field.setSqlType(storage);
        if (field.type() == QVariant::Invalid) {
            switch (storage) {
            case SqliteStatement::Integer:
                field.setType(QVariant::Int);
                break;
            case SqliteStatement::Float:
                field.setType(QVariant::Double);
                break;
            case SqliteStatement::Blob:
                field.setType(QVariant::ByteArray);
                break;
            case SqliteStatement::Text:
                field.setType(QVariant::String);
                break;
            default:
                break;
            }
        }
        record.replace(c, field);
    }
}

bool describeStatement(const QSqlDatabase &db, const QString &text, const QVariantList &values, QSqlRecord *record,
                       QString *error)
{
    // SQLite stops a LIMIT 0 before its first row and before any sort. A
    // statement's own end (";") goes before it.
    QString bare = text.trimmed();
    while (bare.endsWith(QLatin1Char(';')))
        bare = bare.chopped(1).trimmed();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(bare + QStringLiteral(" LIMIT 0"));
    for (const QVariant &v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        if (error)
            *error = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
        return false;
    }
    *record = q.record();
    return true;
}

QSqlQuery packedQuery(const QString &text, const QSqlRecord &record, PackedRows rows,
                      std::shared_ptr<PackedRowSource> source)
{
    return QSqlQuery(new PackedResult(packedDriver(), text, record, std::move(rows), std::move(source)));
}
