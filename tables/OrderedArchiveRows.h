#pragma once
// An analyser's archive is opened where it is, read-only, and may hold no
// index that gives its view's rows in time order: every read in that order
// would sort all of them before its first row. They are put in that order
// once, on the open task's worker and under its Cancel, into a scratch
// database of the session (nothing is written into the user's file); the
// table then reads them from there after a key, its first row at once.
#include "common/Connections.h"
#include "tables/NarrowListing.h"

#include <QAtomicInteger>
#include <QString>
#include <QVector>

#include <memory>

class ProgressDialog;

class OrderedArchiveRows
{
public:
    // The rows of the archive's view DataConnected (time, name, value, unit,
    // flag, and the value's parameter: its id where the view is the
    // program's own, else the key of its name and unit), by
    // the view's time and within a time as the view gives them, read on the
    // calling thread's connection of archive: a worker's, inside a
    // Connections::TaskScope. The window shows the phase meanwhile. The
    // (name, unit) pairs of another program's view are gathered on the way
    // (viewParameters). Null when the cancel flag stopped it or it failed
    // (error says why; a database error's own words in databaseText).
    static std::shared_ptr<OrderedArchiveRows> prepare(const Connections::Binding &archive,
                                                       QAtomicInteger<char> *cancel, ProgressDialog *progress,
                                                       QString *error, QString *databaseText = nullptr);
    // The scratch database goes with its last holder.
    ~OrderedArchiveRows();
    OrderedArchiveRows(const OrderedArchiveRows &) = delete;
    OrderedArchiveRows &operator=(const OrderedArchiveRows &) = delete;

    // Where the rows are.
    const Connections::Binding &binding() const { return m_binding; }
    // The table's flat rows (each once) and the values of its grouped rows,
    // by time, then the view's order; both read on after a time through the
    // index of (time, position).
    static NarrowListing flatListing();
    // Each value's parameter as its id (hasParameterIds), else as
    // parameterKey of its name and unit.
    static NarrowListing groupedListing();
    // Whether each row holds its parameter's id: the archive's view is the
    // program's own (another program's names the parameter by its name and
    // unit alone).
    bool hasParameterIds() const { return m_parameterIds; }
    // The key of a parameter's name and unit, as an SQL expression of the
    // two columns given: two parameters share it only where both texts are
    // equal byte for byte (a NULL reads as an empty text, as the headers and
    // the flat rows show it). Made where both are read, so that the texts'
    // bytes are the archive's own.
    static QString parameterKey(const QString &name, const QString &unit);

    // A (name, unit) pair that another program's view gives: its key
    // (parameterKey of the view's own bytes) and its texts as the view
    // gives them.
    struct ViewParameter
    {
        QString key;
        QString name;
        QString unit;
    };
    using ViewParameters = QVector<ViewParameter>;
    // The pairs the view's rows gave, each once, in the order first met;
    // none where the rows hold parameter ids.
    const ViewParameters &viewParameters() const { return m_viewParameters; }
    // The same pairs read from db's view DataConnected in one pass over its
    // rows, on the calling thread's connection (a model that reads the view
    // without ordering it). False on a failure (error).
    static bool readViewParameters(const QSqlDatabase &db, ViewParameters *pairs, QString *error);

private:
    explicit OrderedArchiveRows(QString name);

    QString m_name;
    Connections::Binding m_binding;
    bool m_parameterIds = false;
    ViewParameters m_viewParameters;
};
