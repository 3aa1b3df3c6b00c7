#pragma once
// The widths a table page's view gives its columns once its fit ended, the
// view at the top of its rows: a column that follows its contents as the
// toolkit sizes the rows in view, any other as it sizes the rows its own
// fit looks at from there (the first ones, as many as the header's bound).
#include <QList>
#include <QVector>

class QTableView;

namespace fittedwidths {

// The first rows the view holds, as many as its header's bound (all with a
// negative one), hidden ones left out.
QVector<int> firstRows(const QTableView *view);

QList<int> expected(const QTableView *view);

} // namespace fittedwidths
