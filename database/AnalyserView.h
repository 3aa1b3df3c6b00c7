#pragma once
// The view DataConnected as the program makes it over an analyser's tables
// (a PQDIF file read into a temporary database): one row per stored value
// with its time as text (UTC, milliseconds), in the form of the analysers'
// own archives. A model that finds this very view may read the tables it
// joins instead (in the stored time's order, through an index): both the
// view and that reading are made from the one definition here.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace analyserview {

// The tables the view joins, as it joins them.
inline QString tables()
{
    return QStringLiteral("Data LEFT JOIN Parameters ON Data.idParameters = Parameters.id "
                          "LEFT JOIN Devices ON Parameters.idDevices = Devices.id");
}

// The view's columns: each one's expression over the tables, and its name.
struct Column
{
    const char *expression;
    const char *name;
};
inline constexpr Column Columns[] = {
    {"strftime('%Y-%m-%d %H:%M:%f', Data.dateTime / 1000.0, 'unixepoch')", "dateTime"},
    {"Devices.name", "deviceName"},
    {"Parameters.name", "name"},
    {"Data.value", "value"},
    {"Parameters.unit", "unit"},
    {"Data.flag", "flag"},
    {"Data.observationId", "observationId"},
};

// The expression of the view's column name over its tables (empty: none).
inline QString expression(const QString &name)
{
    for (const Column &column : Columns)
        if (name == QLatin1String(column.name))
            return QString::fromLatin1(column.expression);
    return QString();
}

// The view's columns of names, each as "<expression> AS <name>", joined by
// ", ".
inline QString select(const QStringList &names)
{
    QStringList terms;
    for (const QString &name : names)
        terms << expression(name) + QStringLiteral(" AS ") + name;
    return terms.join(QStringLiteral(", "));
}

// The statement that makes the view.
inline QString statement()
{
    QStringList names;
    for (const Column &column : Columns)
        names << QString::fromLatin1(column.name);
    return QStringLiteral("CREATE VIEW DataConnected AS SELECT ") + select(names) + QStringLiteral(" FROM ")
           + tables();
}

// Whether db's view DataConnected is the one statement() makes: then each of
// its rows is a row of Data, and its parameter known by id (two parameters
// may share a name and unit, but never an id).
inline bool isOwnView(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'DataConnected'"))
           && q.next() && q.value(0).toString().simplified() == statement().simplified();
}

} // namespace analyserview
