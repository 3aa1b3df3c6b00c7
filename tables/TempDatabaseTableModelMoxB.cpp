/*
 * Shows DataMoxB as a table, either a file session's columns or a filter's parameters. m_filtered
 * is set only by the filters constructor, and it picks the parameter columns, the fallback listing
 * and the constructor a clone uses.
 */
#include "tables/TempDatabaseTableModelMoxB.h"

#include "common/Trace.h"

TempDatabaseTableModelMoxB::TempDatabaseTableModelMoxB(QSqlDatabase db, QObject *parent)
    : MyAbstractSqlModelMoxB(db, parent)
{
    TRACE_FUNC();
    updateQuery();
}

TempDatabaseTableModelMoxB::TempDatabaseTableModelMoxB(QSqlDatabase db, FiltersCfg filters, QObject *parent)
    : MyAbstractSqlModelMoxB(db, std::move(filters), parent)
    , m_filtered(true)
{
    TRACE_FUNC();
    updateQuery();
}

// Runs no query, so a subclass can set up its own.
TempDatabaseTableModelMoxB::TempDatabaseTableModelMoxB(QSqlDatabase db, QObject *parent, NoQuery)
    : MyAbstractSqlModelMoxB(db, parent)
{
}

TempDatabaseTableModelMoxB::~TempDatabaseTableModelMoxB() = default;

MyAbstractTableModel *TempDatabaseTableModelMoxB::clone() const
{
    if (m_filtered)
        return new TempDatabaseTableModelMoxB(boundConnection(), filters, nullptr);
    return new TempDatabaseTableModelMoxB(boundConnection(), nullptr);
}

void TempDatabaseTableModelMoxB::updateQuery()
{
    selectParameterColumns(!m_filtered);
}

WideListing TempDatabaseTableModelMoxB::listing(bool group)
{
    const WideListing shown =
        shownListing(group ? WideListing::Order::TimeGrouped : WideListing::Order::IdAscending);
    // An invalid shown listing falls back to parameterListing, which is told whether this is a
    // file session.
    return shown.isValid() ? shown : parameterListing(!m_filtered, group);
}
