/*
 * Instantiates the wide model and its export code for MoxBWideTable.
 */
#include "tables/MyAbstractSqlModelMoxB.h"

#include "tables/MyAbstractSqlModelWide_impl.h"
#include "tables/MyAbstractSqlModelWideExport_impl.h"

template class MyAbstractSqlModelWide<MoxBWideTable>;
