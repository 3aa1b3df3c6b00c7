#include "tables/OrderedArchiveRows.h"

#include "common/CancelWatch.h"
#include "common/ProgressDialog.h"
#include "common/SqlUtil.h"
#include "common/SqliteStatement.h"
#include "common/Trace.h"
#include "database/AnalyserView.h"
#include "database/ArchiveManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

const char *const kPhase = QT_TRANSLATE_NOOP("OrderedArchiveRows", "Putting the rows in time order");
const char *const kNoScratch =
    QT_TRANSLATE_NOOP("OrderedArchiveRows", "The temporary folder cannot take the rows of the file.");

// Rows written between two commits: the scratch database's log stays small.
constexpr qint64 RowsPerCommit = 100000;
// Rows between two looks at the cancel flag and the progress.
constexpr qint64 RowsPerLook = 4096;

QString tr(const char *text)
{
    return QCoreApplication::translate("OrderedArchiveRows", text);
}

bool run(const QSqlDatabase &db, const QString &text, QString *error)
{
    SqliteStatement s;
    if (s.prepare(db, text) && s.step() != SqliteStatement::Error)
        return true;
    *error = s.errorText();
    return false;
}

// The (name, unit) pairs of a statement's rows, each once by its key: a
// look-up of bytes the statement holds already, with nothing allocated for
// a pair met before, so that gathering them on a pass over millions of rows
// costs next to nothing.
class ViewParameterSet
{
public:
    explicit ViewParameterSet(OrderedArchiveRows::ViewParameters *pairs)
        : m_pairs(pairs)
    {
    }
    // The statement's current row, its name, unit and key in those columns.
    void add(const SqliteStatement &row, int name, int unit, int key)
    {
        const std::string_view bytes = row.utf8(key);
        if (m_seen.count(bytes) != 0)
            return;
        m_kept.emplace_back(bytes);
        m_seen.insert(m_kept.back());
        m_pairs->append({QString::fromLatin1(bytes.data(), int(bytes.size())), row.value(name).toString(),
                         row.value(unit).toString()});
    }

private:
    OrderedArchiveRows::ViewParameters *m_pairs;
    std::deque<std::string> m_kept; // never moved: m_seen views them
    std::unordered_set<std::string_view> m_seen;
};

} // namespace

OrderedArchiveRows::OrderedArchiveRows(QString name)
    : m_name(std::move(name))
{
}

OrderedArchiveRows::~OrderedArchiveRows()
{
    m_binding.reset();
    // The file goes once no connection is open to it (a thread that still
    // reads it closes its own, and the file goes then).
    Connections::remove(m_name);
}

NarrowListing OrderedArchiveRows::flatListing()
{
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, '' AS deviceName, name, value, unit, flag");
    listing.from = QStringLiteral("FROM Rows");
    listing.order = QStringList{QStringLiteral("dateTime")};
    listing.ties = QStringList{QStringLiteral("seq")};
    listing.uniqueRows = true;
    return listing;
}

NarrowListing OrderedArchiveRows::groupedListing()
{
    NarrowListing listing;
    listing.columns = QStringLiteral("dateTime, parameter, value, flag");
    listing.from = QStringLiteral("FROM Rows");
    listing.order = QStringList{QStringLiteral("dateTime")};
    listing.ties = QStringList{QStringLiteral("seq")};
    return listing;
}

QString OrderedArchiveRows::parameterKey(const QString &name, const QString &unit)
{
    // hex() writes a text's bytes in digits and capitals, never a space: no
    // name can reach into the unit's part, whatever brackets or separators
    // it holds. A NULL gives an empty text.
    return QStringLiteral("hex(%1) || ' ' || hex(%2)").arg(name, unit);
}

bool OrderedArchiveRows::readViewParameters(const QSqlDatabase &db, ViewParameters *pairs, QString *error)
{
    pairs->clear();
    // DISTINCT keeps one row of each pair met (a few), not the rows sorted.
    SqliteStatement read;
    if (!read.prepare(db, QStringLiteral("SELECT DISTINCT name, unit, %1 FROM DataConnected")
                              .arg(parameterKey(QStringLiteral("name"), QStringLiteral("unit"))))) {
        *error = read.errorText();
        return false;
    }
    ViewParameterSet set(pairs);
    for (;;) {
        switch (read.step()) {
        case SqliteStatement::Row:
            set.add(read, 0, 1, 2);
            break;
        case SqliteStatement::Done:
            return true;
        case SqliteStatement::Error:
            *error = read.errorText();
            pairs->clear();
            return false;
        }
    }
}

std::shared_ptr<OrderedArchiveRows> OrderedArchiveRows::prepare(const Connections::Binding &archive,
                                                                QAtomicInteger<char> *cancel,
                                                                ProgressDialog *progress, QString *error,
                                                                QString *databaseText)
{
    const auto stopped = [cancel]() { return cancel && cancel->loadAcquire() != 0; };
    const auto fail = [error, databaseText](const QString &why, const QString &words) {
        *error = why;
        if (databaseText)
            *databaseText = words;
        TRACE() << "Ordering the archive's rows failed:" << why << words;
        return nullptr;
    };
    const QPointer<ProgressDialog> window(progress);
    // The sort before the first row has no scale; the copy after it has.
    ProgressDialog::postPhase(window, tr(kPhase), 0);

    static QAtomicInt made;
    const QString name = QStringLiteral("ZelCRows%1").arg(made.fetchAndAddRelaxed(1) + 1);
    const QString path = ArchiveManager::tmpDatabasePath(name);
    if (path.isEmpty())
        return fail(tr(kNoScratch), QString());
    ArchiveManager::removeTmpDatabase(name);
    Connections::Options options;
    options.scratch = true;
    options.dropFile = true;
    Connections::registerFile(name, path, options);
    // From here on, a null return takes the scratch database away.
    std::shared_ptr<OrderedArchiveRows> rows(new OrderedArchiveRows(name));
    rows->m_binding = Connections::Binding::of(name);

    const QSqlDatabase source = archive.database();
    const QSqlDatabase target = rows->m_binding.database();
    if (!source.isOpen())
        return fail(source.lastError().text(), source.lastError().databaseText());
    if (!target.isOpen())
        return fail(tr(kNoScratch), target.lastError().databaseText());
    // A sort of millions of rows, and the copy, stop at the Cancel at once.
    const CancelWatch watchSource(source, cancel);
    const CancelWatch watchTarget(target, cancel);

    QString words;
    // Each row once by its position; the index gives them by time, and the
    // rows after a time through it.
    if (!run(target,
             QStringLiteral("CREATE TABLE Rows (seq INTEGER PRIMARY KEY, dateTime, name, value, unit, flag, "
                            "parameter)"), &words)
        || !run(target, QStringLiteral("CREATE INDEX Rows_time ON Rows (dateTime, seq)"), &words))
        return stopped() ? nullptr : fail(tr(kNoScratch), words);

    qint64 total = 0;
    {
        SqliteStatement count;
        if (count.prepare(source, QStringLiteral("SELECT COUNT(*) FROM DataConnected"))
            && count.step() == SqliteStatement::Row)
            total = count.int64(0);
    }
    if (stopped())
        return nullptr;

    // SQLite's sort keeps the rows of one time in the order the view gave
    // them: the order the table showed when it sorted them itself. The
    // program's own view is read as its statement with the parameter's id
    // beside the name (the same rows, in the same order): a name may be two
    // parameters'. Another program's view tells the name and unit alone,
    // keyed here, where their bytes are the archive's; the pairs it gives
    // are the grouped table's columns, gathered as the rows pass.
    rows->m_parameterIds = analyserview::isOwnView(source);
    const QString columns =
        rows->m_parameterIds
            ? analyserview::select({QStringLiteral("dateTime"), QStringLiteral("name"), QStringLiteral("value"),
                                    QStringLiteral("unit"), QStringLiteral("flag")})
                  + QStringLiteral(", Data.idParameters FROM ") + analyserview::tables()
            : QStringLiteral("dateTime, name, value, unit, flag, %1 FROM DataConnected")
                  .arg(parameterKey(QStringLiteral("name"), QStringLiteral("unit")));
    SqliteStatement read;
    SqliteStatement insert;
    if (!read.prepare(source, QStringLiteral("SELECT ") + columns + QStringLiteral(" ORDER BY dateTime"))
        || read.columnCount() != 6)
        return stopped() ? nullptr : fail(read.errorText(), read.errorText());
    if (!insert.prepare(target, QStringLiteral("INSERT INTO Rows (seq, dateTime, name, value, unit, flag, "
                                               "parameter) VALUES (?, ?, ?, ?, ?, ?, ?)")))
        return fail(tr(kNoScratch), insert.errorText());

    ViewParameterSet pairs(&rows->m_viewParameters);
    qint64 copied = 0;
    int shown = -1;
    std::unique_ptr<TransactionGuard> transaction;
    for (;;) {
        const SqliteStatement::Step step = read.step();
        if (step == SqliteStatement::Error)
            return stopped() ? nullptr : fail(read.errorText(), read.errorText());
        if (step == SqliteStatement::Done)
            break;
        if (copied == 0)
            ProgressDialog::postMaximum(window, 100);
        if (!transaction) {
            transaction = std::make_unique<TransactionGuard>(target);
            if (!transaction->isActive())
                return fail(tr(kNoScratch), transaction->databaseText());
        }
        // Each value as the view gave it: its storage class and bytes.
        insert.bind(1, copied + 1);
        for (int c = 0; c < 6; ++c)
            sqlite3_bind_value(insert.handle(), c + 2, sqlite3_column_value(read.handle(), c));
        if (insert.step() == SqliteStatement::Error)
            return stopped() ? nullptr : fail(tr(kNoScratch), insert.errorText());
        if (!rows->m_parameterIds)
            pairs.add(read, 1, 3, 5);
        ++copied;
        if (copied % RowsPerLook == 0) {
            if (stopped())
                return nullptr;
            const int percent = total > 0 ? int(qMin<qint64>(99, copied * 100 / total)) : 0;
            if (percent != shown) {
                shown = percent;
                ProgressDialog::postUpdate(window, percent);
            }
        }
        if (copied % RowsPerCommit == 0) {
            if (!transaction->commit())
                return stopped() ? nullptr : fail(tr(kNoScratch), transaction->databaseText());
            transaction.reset();
        }
    }
    read.finalize();
    insert.finalize();
    if (transaction && !transaction->commit())
        return stopped() ? nullptr : fail(tr(kNoScratch), transaction->databaseText());
    transaction.reset();
    // Readers on other threads find the rows in the file itself.
    QSqlQuery(target).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // Done: a Cancel from now on is no cancel of this.
    TRACE() << "Archive rows put in time order:" << copied;
    return rows;
}
