#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "common/Connections.h"

#include <atomic>
#include <memory>

class AllRowsRead;

// The contract every table view, the CSV export, the import and the report
// models read a table model through.
class MyAbstractTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MyAbstractTableModel(QObject *parent = nullptr);
    ~MyAbstractTableModel() override;

    // A new model of the same class over the same data, without a parent;
    // the caller owns it. Null when the model cannot be copied.
    virtual MyAbstractTableModel *clone() const;
    // Marks a copy that serves one export and that no view shows: its
    // reloads may skip the rows a screen would show, as long as the row
    // export, the column names and counts and the visibility stay as they
    // were. Models whose reloads are cheap ignore it.
    virtual void markExportCopy() {}
    virtual QStringList getColumnNames() const = 0;
    virtual QList<bool> getColumnsVisibilityList() const;
    virtual void setGroupByDate(bool group);
    virtual void setLoadAllData(bool all);
    virtual bool isFlagValid(int flag) const;
    virtual bool isFlagOk(int flag) const;
    virtual QString getFlagText(int flag) const;
    virtual QString getDateTimeFormat() const;
    virtual void updateQuery();

    // Load all with the rows read on a worker (the table page's): on the
    // model's thread, beginLoadAll gives what reads every row of the
    // statement the model shows, or null when the model loads at once
    // (setLoadAllData). Its read runs on the pool; then, on the model's
    // thread again, endLoadAll takes the rows in one reset, as
    // setLoadAllData(true) would have loaded them, or tells why the read
    // failed and keeps the rows shown. A read cancelled is simply dropped.
    virtual std::shared_ptr<AllRowsRead> beginLoadAll();
    virtual void endLoadAll(AllRowsRead &read);

    // A change of grouping with its rows read on a worker (the table
    // page's), as Load all: on the model's thread, beginGrouping gives what
    // reads the rows the model shows once grouped (group) or not, Load all
    // in force or not, or null when the model changes at once
    // (setGroupByDate). The read runs on the pool; then, on the model's
    // thread, endGrouping takes the new grouping and its rows in one reset,
    // or tells why the read failed and keeps the table as it was. A read
    // cancelled is dropped: the model never knew of it.
    virtual std::shared_ptr<AllRowsRead> beginGrouping(bool group);
    virtual void endGrouping(bool group, AllRowsRead &read);

    // The whole table for an export, read once from the first row to the
    // last in sections. The fetch cap of the screen does not apply: models
    // that can stream their rows override these; the base loads every row
    // (setLoadAllData) and reads them through data().
    // Rows of one section, row-major: cell (r, c) at r * columns + c.
    struct ExportSection
    {
        int rows = 0;
        int columns = 0;
        QVector<QVariant> shown;  // each cell as the display role shows it
        QVector<QVariant> stored; // each cell's own value (edit role): null where
                                  // the table has none, a flag as its number
        const QVariant &shownAt(int r, int c) const { return shown.at(r * columns + c); }
        const QVariant &storedAt(int r, int c) const { return stored.at(r * columns + c); }
        void clear()
        {
            rows = 0;
            shown.resize(0); // keeps the allocation for the next section
            stored.resize(0);
        }
    };
    virtual bool beginRowExport();
    // The rows the export will read; -1 when not known without a pass of its own.
    virtual int rowExportCount();
    // The next rows, at most maxRows, into section (replaced). False on a
    // read failure; no rows at the end.
    virtual bool readRowExport(ExportSection &section, int maxRows);
    virtual void endRowExport();
    // The calling thread's connection the row export reads through, so that a
    // cancel can stop its statements; invalid for a model without one.
    virtual QSqlDatabase rowExportConnection() const;

    // The model's last read found the session's database file gone (deleted
    // or replaced) and read nothing; the session tells the user of it once.
    bool databaseGone() const { return m_databaseGone; }

    bool getShowFlagSymbols() const { return showFlagSymbols; }
    void setShowFlagSymbols(bool show) { showFlagSymbols = show; }

    // Flag symbols of the table views.
    static const QString FlagValidSymbol;    // U+2714
    static const QString FlagNotReadySymbol; // U+231B
    static const QString FlagInvalidSymbol;  // U+2716

signals:
    void dialogMessage(QString msg, QString title = QString(), int icon = 0);
    void consoleMessage(QString msg, int icon = 0);

protected:
    // Reports to the user. A model reports from its constructor, before its
    // owner had a chance to connect; such messages are kept and delivered
    // once the first listener connects.
    void reportConsole(const QString &msg, int icon = 0);
    void reportDialog(const QString &msg, const QString &title = QString(), int icon = 0);

    // The calling thread's connection of binding for a read
    // (appdb::readConnection): invalid once the application database's file
    // is gone, which databaseGone() then tells.
    QSqlDatabase readConnection(const Connections::Binding &binding) const;

    // Reloads with a model reset around updateQuery, so attached views drop
    // their row and column counts. Nested calls share the outer reset.
    void reload();

    // Opens a model reset unless one is already open; subclasses wrap every
    // re-query in one so direct calls of updateQuery are safe for views too.
    class ResetScope
    {
    public:
        explicit ResetScope(MyAbstractTableModel *model);
        ~ResetScope();
        ResetScope(const ResetScope &) = delete;
        ResetScope &operator=(const ResetScope &) = delete;

    private:
        MyAbstractTableModel *m_model;
        bool m_owner;
    };
    // A reset is open: begun and not yet told. Once endResetModel tells the
    // views, it is over.
    bool isResetting() const { return m_resetting; }
    // Rows an inner model (the SQL bases' query model) fetches reach the
    // views as this model's insertions; inside an open reset the reset
    // itself tells them. Rows fetched while the views are told of a reset
    // (a view at the old end of its scroll bar asks for more at once) come
    // as insertions after it.
    void followInsertions(QAbstractItemModel *inner);

    void connectNotify(const QMetaMethod &signal) override;

    QStringList stringList;
    bool showFlagSymbols = true;
    bool groupByDate = false;
    QList<bool> columnsVisibilityList;

private:
    void flushPendingMessages();

    mutable std::atomic<bool> m_databaseGone{false};

    struct PendingMessage
    {
        bool dialog;
        QString msg;
        QString title;
        int icon;
    };
    QList<PendingMessage> m_pending;
    int m_exportRow = 0;
    bool m_flushQueued = false;
    bool m_resetting = false;
    bool m_inserting = false; // an inner model's insertion forwarded and not yet ended
};
