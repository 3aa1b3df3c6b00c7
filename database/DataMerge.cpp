/*
 * Merges a paged source model into the target database under one device id. run() clears the
 * shared state (the parameter map m_ids, the read/added/skipped counters and the progress step),
 * so one DataMerge object can run again. It then maps every source parameter to a target id in one
 * transaction, and walks the source section by section. Each section goes through a single
 * DataSurplusWriter inside its own transaction. The caller queries the first section; run()
 * queries each later one only after the previous one has committed. Failures go out through the
 * console and dialog signals, and a failure found with the cancel flag set is reported as a cancel
 * instead.
 */
#include "database/DataMerge.h"

#include "common/CancelWatch.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "database/ArchiveManager.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

// The import's texts belong to the import task of Framework.
struct FrameworkText {
    Q_DECLARE_TR_FUNCTIONS(Framework)
};

// Runs the statements in order on one query and stops at the first failure, leaving the earlier
// ones applied. The error gets the driver's database text, or the general error text when that is
// empty. An empty list succeeds.
bool execAll(QSqlDatabase db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            if (error)
                *error = query.lastError().databaseText().isEmpty() ? query.lastError().text()
                                                                     : query.lastError().databaseText();
            return false;
        }
    }
    return true;
}

// The merge writes many sections in a row: the write-ahead log is copied
// into the file every few sections instead of after nearly every one (an
// index page changed by each section is then written once, not each time),
// and once more at the end, unless the import was cancelled.
class CheckpointSpacing
{
public:
    CheckpointSpacing(QSqlDatabase db, QAtomicInteger<char> *cancelFlag)
        : m_db(db)
        , m_cancelFlag(cancelFlag)
    {
        QSqlQuery query(m_db);
        if (query.exec(QStringLiteral("PRAGMA wal_autocheckpoint")) && query.next())
            m_previous = query.value(0).toInt();
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 10000"));
    }
    ~CheckpointSpacing()
    {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(m_previous));
        query.finish();
        checkpointUnlessCancelled(m_db, m_cancelFlag);
    }

private:
    QSqlDatabase m_db;
    QAtomicInteger<char> *m_cancelFlag;
    int m_previous = 1000;
};

} // namespace

// Both drops use IF EXISTS, so a source without these indexes, or a second call, still succeeds.
bool DataMerge::prepareSourceForFill(QSqlDatabase source, QString *error)
{
    return execAll(source,
                   {QStringLiteral("DROP INDEX IF EXISTS idx_Data_idParameters_dateTime"),
                    QStringLiteral("DROP INDEX IF EXISTS idx_Data_dateTime")},
                   error);
}

// IF NOT EXISTS makes a repeated call a no-op.
bool DataMerge::prepareSourceForMerge(QSqlDatabase source, QString *error)
{
    return execAll(source, {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_Data_dateTime ON Data(dateTime)")}, error);
}

// With an empty reason the dialog shows only the translated heading; otherwise it shows the
// heading, a colon and the reason.
void DataMerge::reportFailure(const QString &console, const QString &reason)
{
    if (cancelled())
        return;
    emit consoleMessage(console, 2);
    const QString text = FrameworkText::tr("An error occurred");
    emit dialogMessage(reason.isEmpty() ? text : text + QStringLiteral(": ") + reason, QString(), 3);
}

// The console always gets the fixed sentence followed by the reason. Only a disk-full reason
// replaces the general dialog with the archive manager's temporary-folder message.
void DataMerge::reportSourceFailure(const QString &reason)
{
    if (cancelled())
        return;
    const QString console = FrameworkText::tr("Unable to read the archive's records.") + QLatin1Char(' ') + reason;
    // The ordered read sorts in SQLite's temporary files: no room for them
    // is the temporary folder's.
    if (sql::isDiskFull(reason)) {
        emit consoleMessage(console, 2);
        emit dialogMessage(ArchiveManager::temporaryFolderRefusal(reason), QString(), 3);
    } else {
        reportFailure(console, reason);
    }
}

// Fills m_ids. For each source parameter it looks for the lowest-id target parameter with the same
// device, name and unit; if there is none, it inserts one and uses the new row id. A second source
// entry with the same name and unit then finds the row the first one inserted.
bool DataMerge::mergeParameters(const Input &input)
{
    // All parameters or none: a failure leaves no half of them behind.
    TransactionGuard transaction(input.target);
    if (!transaction.isActive()) {
        reportFailure(transaction.errorText(), transaction.databaseText());
        return false;
    }
    // Databases written before the empty unit was stored as '' hold NULL for
    // it: both are the same unit.
    QSqlQuery find(input.target);
    QSqlQuery add(input.target);
    if (!find.prepare(QStringLiteral("SELECT id FROM Parameters WHERE idDevices = ? AND name = ? "
                                     "AND IFNULL(unit, '') = ? ORDER BY id LIMIT 1"))) {
        reportFailure(sql::errorText(find), find.lastError().databaseText());
        return false;
    }
    if (!add.prepare(QStringLiteral("INSERT INTO Parameters (idDevices, name, unit) VALUES (?, ?, ?)"))) {
        reportFailure(sql::errorText(add), add.lastError().databaseText());
        return false;
    }
    const QList<MyAbstractSqlModel::ParameterEntry> parameters = input.source->getParametersList();
    for (const MyAbstractSqlModel::ParameterEntry &entry : parameters) {
        // A null unit is bound as '' so that it compares equal under IFNULL, and new rows store ''
        // rather than NULL.
        const QString unit = entry.unit.isNull() ? QString(QLatin1String("")) : entry.unit;
        find.addBindValue(input.deviceId);
        find.addBindValue(entry.name);
        find.addBindValue(unit);
        if (!find.exec()) {
            reportFailure(sql::errorText(find), find.lastError().databaseText());
            return false;
        }
        if (find.next() && !find.value(0).isNull()) {
            m_ids.insert(entry.id, find.value(0).toInt());
            // The read is finished before the next entry rebinds and runs the same prepared
            // statement.
            find.finish();
            continue;
        }
        find.finish();
        add.addBindValue(input.deviceId);
        add.addBindValue(entry.name);
        add.addBindValue(unit);
        bool ok = add.exec();
        // If the insert id cannot be converted, that also counts as a failure, so an id of 0 never
        // enters m_ids.
        const int id = ok ? add.lastInsertId().toInt(&ok) : 0;
        if (!ok) {
            reportFailure(sql::errorText(add), add.lastError().databaseText());
            return false;
        }
        m_ids.insert(entry.id, id);
    }
    find.finish();
    add.finish();
    if (!transaction.commit()) {
        reportFailure(transaction.errorText(), transaction.databaseText());
        return false;
    }
    return true;
}

// Reads the source's current query to its end. The section's added and skipped counts reach
// m_added and m_skipped only after the commit, so a rolled-back section leaves those totals
// unchanged, while m_read keeps counting what was read.
DataMerge::Result DataMerge::mergeSection(const Input &input, DataSurplusWriter &writer, bool last)
{
    const auto cancelled = [&input]() { return input.cancelFlag && input.cancelFlag->loadAcquire() == 1; };
    const auto cancel = [this](TransactionGuard &transaction) {
        transaction.rollback();
        emit consoleMessage(FrameworkText::tr("Data import was canceled."), 2);
        return Result::Cancelled;
    };
    // Without a writeRefusal callback the target is never refused; a refusal is shown both on the
    // console and in a dialog.
    const auto refused = [this, &input]() {
        const QString refusal = input.writeRefusal ? input.writeRefusal() : QString();
        if (!refusal.isEmpty()) {
            emit consoleMessage(refusal, 3);
            emit dialogMessage(refusal, QString(), 3);
        }
        return !refusal.isEmpty();
    };
    if (refused())
        return Result::Failed;
    TransactionGuard transaction(input.target);
    if (!transaction.isActive()) {
        reportFailure(transaction.errorText(), transaction.databaseText());
        // If the transaction could not start because the cancel stopped it, this reports a cancel
        // rather than a failure.
        return cancelledOrFailed();
    }

    quint64 added = 0;
    quint64 skipped = 0;
    MyAbstractSqlModel::ExportRecord record;
    while (input.source->getNextExportRecord(record)) {
        if (cancelled())
            return cancel(transaction);
        ++m_read;
        const auto id = m_ids.constFind(record.idParameters);
        if (id == m_ids.constEnd() || !std::isfinite(record.value)) {
            // No parameter to store it under, or no number to store.
            ++skipped;
        } else {
            // Without mapFlag, the source flag is written unchanged.
            const int flag = input.mapFlag ? input.mapFlag(input.type, record.flag) : record.flag;
            switch (writer.add(id.value(), record.value, flag, record.dateTime)) {
            case DataSurplusWriter::Added:
                ++added;
                break;
            case DataSurplusWriter::Matched:
                ++skipped;
                break;
            case DataSurplusWriter::Failed:
                // The section goes back whole: a disk that is full now may
                // have room again for the next insert, outside any section.
                if (cancelled())
                    return cancel(transaction);
                transaction.rollback();
                reportFailure(writer.errorText(), writer.errorText());
                return Result::Failed;
            }
        }
        // The percentage is emitted whenever it exceeds the step counter, which grows by one each
        // time. For example, with count 200000: at m_read 1 the percentage is 0.0005, greater than
        // step 0, so step becomes 1 and 0 is emitted. At m_read 2001 the percentage is 1.0005,
        // greater than 1, so step becomes 2 and 1 is emitted.
        if (input.count > 0) {
            const double percent = double(m_read) * 100.0 / double(input.count);
            if (percent > m_progressStep) {
                ++m_progressStep;
                emit progressValueChanged(int(percent));
            }
        }
    }
    // The loop ends the same way at the end of the records and on a read error, so the error text
    // decides between the two.
    if (!input.source->exportError().isEmpty()) {
        // The source could not be read to its end: nothing of this section
        // is kept, as for a value that could not be written.
        if (cancelled())
            return cancel(transaction);
        transaction.rollback();
        reportSourceFailure(input.source->exportError());
        return Result::Failed;
    }
    // The file may have gone while the section was written: then it is not
    // committed (into a file nobody reads again, or into another one).
    if (refused()) {
        transaction.rollback();
        return Result::Failed;
    }
    // Only the last section asks; a false answer rolls the section back through the cancel path.
    if (last && input.beforeLastCommit && !input.beforeLastCommit())
        return cancel(transaction);
    if (!transaction.commit()) {
        // A commit stopped by the cancel is reported as the cancel, not as an error.
        if (cancelled())
            return cancel(transaction);
        transaction.rollback();
        reportFailure(transaction.errorText(), transaction.databaseText());
        return Result::Failed;
    }
    m_added += added;
    m_skipped += skipped;

    // Without a timer, the elapsed time is shown as 0 ms.
    const qint64 elapsed = input.timer ? input.timer->elapsed() : 0;
    emit consoleMessage(FrameworkText::tr("Imported parameters: ") + QString::number(m_read)
                            + FrameworkText::tr(" in: ") + QString::number(elapsed) + QStringLiteral(" ms")
                            + QStringLiteral(" (") + FrameworkText::tr("added: ") + QString::number(m_added)
                            + QStringLiteral(", ") + FrameworkText::tr("skipped: ") + QString::number(m_skipped)
                            + QStringLiteral(")"),
                        1);
    return Result::Done;
}

// Emits nothing when the run is not cancelled, because the callers have already reported the
// failure.
DataMerge::Result DataMerge::cancelledOrFailed()
{
    if (!cancelled())
        return Result::Failed;
    emit consoleMessage(FrameworkText::tr("Data import was canceled."), 2);
    return Result::Cancelled;
}

DataMerge::Result DataMerge::run(const Input &input)
{
    TRACE_FUNC() << input.deviceId << input.count;
    // Stored so that cancelled(), and through it reportFailure, can see this run's flag.
    m_cancelFlag = input.cancelFlag;
    m_ids.clear();
    m_read = 0;
    m_added = 0;
    m_skipped = 0;
    m_progressStep = 0;
    if (!input.source || !input.target.isOpen()) {
        reportFailure(FrameworkText::tr("Database is not opened."));
        return Result::Failed;
    }
    if (!mergeParameters(input))
        return cancelledOrFailed();
    // Made only after the parameters are merged, so its destructor restores the interval and
    // checkpoints on every return below, failures included. The writer is declared after it and is
    // therefore destroyed first, releasing its statements and table before that checkpoint.
    const CheckpointSpacing checkpoints(input.target, input.cancelFlag);
    DataSurplusWriter writer;
    if (!writer.begin(input.target)) {
        reportFailure(writer.errorText(), writer.errorText());
        return cancelledOrFailed();
    }

    emit progressValueChanged(0);
    if (input.setProgressMaximum)
        input.setProgressMaximum(100);

    // For example, with count 120000 and firstSection 50000: offset becomes 50000 and the next
    // length is 50000; then offset becomes 100000 and the next length is min(20000, 50000), which
    // is 20000. At offset 120000 the section is merged as the last one and run returns Done. With
    // count 0, a single empty last section is committed.
    uint offset = 0;
    uint length = input.firstSection;
    for (;;) {
        offset += length;
        const Result result = mergeSection(input, writer, input.count <= offset);
        if (result != Result::Done)
            return result;
        if (input.count <= offset)
            return Result::Done;
        length = qMin(input.count - offset, SectionSize);
        if (!input.source->execDataExportQuery(offset, length)) {
            // A query stopped by the cancel is told as a cancel, not as a source failure.
            if (input.cancelFlag && input.cancelFlag->loadAcquire() == 1) {
                emit consoleMessage(FrameworkText::tr("Data import was canceled."), 2);
                return Result::Cancelled;
            }
            reportSourceFailure(input.source->exportError());
            return Result::Failed;
        }
    }
}
