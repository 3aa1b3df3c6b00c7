// The CSV export page's long work through the main window, on a filtered
// recorder session and a filtered measurement session of an application
// database.
#include "support/LongWorkOperations.h"

namespace longwork {

void addCsvOperations(QVector<Operation> &list, const QString &folder, int scale)
{
    Q_UNUSED(list)
    Q_UNUSED(folder)
    Q_UNUSED(scale)
}

} // namespace longwork
