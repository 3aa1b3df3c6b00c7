#pragma once
// The rows of a table model, for both bases (the narrow measurement tables
// and the recorders' wide ones): what a model does with its rows, written
// once for any form (RowsForm). The model keeps its inner QSqlQueryModel and
// what it shows of the cells; TableRows puts the rows there and reads them:
//
// - show a form on the model's thread: one packed query over the form's
//   source, its first row read at once (a statement that fails there is
//   refused), the rest read on as the view asks;
// - read a form on a worker (Load all, a change of grouping: AllRowsRead)
//   and take the read back, followed by the rows after its last key;
// - hand the rows over when the model moves to another thread: the source
//   gives what is left of its last key's rows and lets its statements go
//   there; the rest is read after that key on the new thread, when the view
//   asks (a plain statement's rest is read before it leaves);
// - give the CSV export its cursor: the form's rows from the first, on the
//   export's own thread;
// - tell a failed read once, through the model's own words.
//
// The packed queries live on the one driver of no connection
// (packedDriver()), so a worker's connection may end with its thread.
#include "common/Connections.h"
#include "tables/AllRowsRead.h"
#include "tables/MyAbstractTableModel.h"
#include "tables/RowsForm.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>

#include <functional>
#include <limits>
#include <memory>

class PackedRowSource;
class QSqlQueryModel;

class TableRows
{
public:
    // How the model tells a failed read (a refused statement, a worker's
    // read that failed, the rows after a key that failed): each failure once.
    using Tell = std::function<void(const QSqlError &error)>;
    // owner: the model; a failure found after it went is told to nobody.
    // binding: where the rows are read.
    TableRows(QObject *owner, Connections::Binding binding, Tell tell);
    ~TableRows();
    TableRows(const TableRows &) = delete;
    TableRows &operator=(const TableRows &) = delete;

    void setBinding(const Connections::Binding &binding) { m_binding = binding; }
    const Connections::Binding &binding() const { return m_binding; }

    // The form shown (invalid: none), and the columns of one held without
    // its rows (-1: none).
    const RowsForm &form() const { return m_form; }
    int heldColumns() const { return m_heldColumns; }

    // Shows form in model, read on the model's thread's connection (asked
    // of connection only when something is read here: not for the rows a
    // worker read, see serve). held: the statement is only prepared (an
    // export copy reads its rows on its own thread). A refused one is told
    // and leaves model empty.
    using Connection = std::function<QSqlDatabase()>;
    bool show(QSqlQueryModel *model, const RowsForm &form, const Connection &connection, bool held = false);
    // Nothing shown any more (the model emptied by its owner).
    void forget();

    // A worker's read of form, taken here by value.
    std::shared_ptr<AllRowsRead> read(const RowsForm &form, RowsReach reach = {}) const;
    // Whether a worker's read has rows to take; a failure is told here.
    bool takeable(const AllRowsRead &read) const;
    // The read's rows as model's, then the rows after its last key, read
    // on this thread as the view asks.
    void take(QSqlQueryModel *model, AllRowsRead &read);
    // The next show takes read's rows in place of its own (a reload that
    // builds the table's columns around them); null: none.
    void serve(AllRowsRead *read) { m_served = read; }
    // The milliseconds the worker took for the read a show took (0: none).
    qint64 takeServedTime();
    // The milliseconds the last read taken cost: its worker's, and this
    // thread's since it was taken.
    qint64 sinceTaken() const { return m_takenReadMs + m_takenAt.elapsed(); }

    // On the thread the model leaves (its ThreadChange).
    void handOver(QSqlQueryModel *model);

    // The export's rows: the form's from the first, on the calling
    // thread's connection db; stored cells only (the model adds what they
    // show: fillShown). An empty table reads no rows; false (error set)
    // when db is not open or the statement is refused.
    bool beginExport(const QSqlDatabase &db, QSqlError *error);
    // The next rows, at most maxRows; false (error set) on a failure.
    bool readExport(MyAbstractTableModel::ExportSection &section, int maxRows, QSqlError *error);
    void endExport();
    // Each stored cell of section as shown: shown(row's cells, column).
    template <class Shown>
    static void fillShown(MyAbstractTableModel::ExportSection &section, Shown shown)
    {
        for (int r = 0; r < section.rows; ++r) {
            const QVariant *row = section.stored.constData() + qsizetype(r) * section.columns;
            for (int c = 0; c < section.columns; ++c)
                section.shown.append(shown(row, c));
        }
    }

    // Fetches model's next batch, up to limit rows; false when no more
    // rows are to come.
    static bool fetchBatch(QSqlQueryModel *model, int limit = std::numeric_limits<int>::max());

private:
    // The rows of form after key, opened on the thread that first asks.
    std::shared_ptr<PackedRowSource> restAfter(const RowsForm &form, const QVariantList &key) const;
    bool refuse(QSqlQueryModel *model, const QSqlError &error);

    QPointer<QObject> m_owner;
    Connections::Binding m_binding;
    Tell m_tell;
    RowsForm m_form;
    int m_heldColumns = -1;
    AllRowsRead *m_served = nullptr;
    qint64 m_servedMs = 0;
    qint64 m_takenReadMs = 0;
    QElapsedTimer m_takenAt;
    std::shared_ptr<PackedRowSource> m_export;
    bool m_exportEnded = false;
};
