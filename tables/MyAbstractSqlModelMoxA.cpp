/*
 * Instantiates the wide model and its export code for MoxAWideTable.
 */
#include "tables/MyAbstractSqlModelMoxA.h"

#include "tables/MyAbstractSqlModelWide_impl.h"
#include "tables/MyAbstractSqlModelWideExport_impl.h"

template class MyAbstractSqlModelWide<MoxAWideTable>;
