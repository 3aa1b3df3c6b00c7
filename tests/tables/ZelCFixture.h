#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// A small analyser archive as the ZelC-family readers leave it: Devices,
// Parameters, Data (ms since 1970 UTC), Events and the DataConnected view
// with its text times.
namespace ZelCFixture {

bool createSchema(QSqlDatabase db, QString *error = nullptr);

// Adds a parameter of the one instrument.
bool addParameter(QSqlDatabase db, int id, const QString &name, const QString &unit, QString *error = nullptr);
bool addValue(QSqlDatabase db, int parameterId, qint64 dateTime, double value, int flag, QString *error = nullptr);
bool addEvent(QSqlDatabase db, qint64 dateTime, const QString &text, QString *error = nullptr);
// Puts a view DataConnected of another program in place of the program's
// own: the same texts of the same rows, but not its statement, so that a
// value names its parameter by its name and unit alone. unit and name: the
// view's texts as SQL expressions of Parameters' columns, where the view
// spells them otherwise than the Parameters table does.
bool useViewOfAnotherProgram(QSqlDatabase db, QString *error = nullptr,
                             const QString &unit = QStringLiteral("Parameters.unit"),
                             const QString &name = QStringLiteral("Parameters.name"));

// A large archive as an analyser writes it, without an index on Data, into
// db (schema made here): `times` time stamps 1 s apart from LargeT0 (+250
// ms), one value of each of LargeParameters parameters at each, written
// parameter after parameter (so the rows of one time are far apart in
// Data's order). Two parameters share a name and unit ("U12" [V]) and
// often a value: such rows are one flat row. Flags 0, 1, 128 and 256, now
// and then no value; every 97th time a value is stored twice; a last run of
// values of earlier times comes after all others.
constexpr qint64 LargeT0 = 1700000000000;
constexpr int LargeParameters = 8;
bool writeLarge(QSqlDatabase db, int times, QString *error = nullptr);
// The values writeLarge stores for that many times.
qint64 largeValueCount(int times);

} // namespace ZelCFixture
