#include "tables/ui/ContentsTableView.h"

#include "common/ScreenArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Characters whose advances bound a text's width: Latin, its supplements and
// extensions, and the line break of a cell's text. Others (other scripts,
// combining marks, tabs) are always measured.
constexpr int SimpleChars = 0x300;

// A turn's share of a fit: short enough that the window answers between two.
constexpr qint64 FitShareMs = 8;

bool simple(ushort ch)
{
    return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA0 && ch < SimpleChars);
}

} // namespace

// The view's cells while a column is being sized: what cannot widen it is
// not laid out. Otherwise the toolkit's own delegate.
class ContentsTableView::Cells : public QStyledItemDelegate
{
public:
    explicit Cells(QObject *parent)
        : QStyledItemDelegate(parent)
    {
    }

    // While a column is sized: cells at most `floor` wide change nothing.
    void beginColumn(int floor)
    {
        m_sizing = true;
        m_widest = floor;
    }

    void endColumn()
    {
        m_sizing = false;
        m_fonts.clear();
        m_sizes.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_sizing)
            return QStyledItemDelegate::sizeHint(option, index);
        // A size of its own, an icon or a check box: as the toolkit sizes it.
        if (index.data(Qt::SizeHintRole).isValid() || index.data(Qt::DecorationRole).isValid()
            || index.data(Qt::CheckStateRole).isValid())
            return measured(option, index);

        QFont font = option.font;
        const QVariant fontData = index.data(Qt::FontRole);
        if (fontData.isValid() && !fontData.isNull())
            font = qvariant_cast<QFont>(fontData).resolve(option.font);
        const QVariant value = index.data(Qt::DisplayRole);
        const bool shown = value.isValid() && !value.isNull();
        const QString text = shown ? displayText(value, option.locale) : QString();
        Font &f = fontOf(font);

        // What a text adds to the cell's empty size is its laid-out width,
        // which kerning keeps well within twice its characters' advances.
        const int empty = emptyWidth(f, shown, option, index);
        double advances = 0;
        bool bounded = true;
        for (const QChar ch : text) {
            const ushort u = ch.unicode();
            if (u == QChar::LineSeparator)
                continue; // a break: the widest line is narrower than all
            if (!simple(u)) {
                bounded = false;
                break;
            }
            advances += f.advance(u);
        }
        if (bounded && empty + int(std::ceil(2 * advances)) + 4 <= m_widest)
            return QSize(0, 0);

        // Cells of one text and font are of one size.
        const SizeKey key{f.id, shown, text};
        auto it = m_sizes.constFind(key);
        const QSize size = it != m_sizes.constEnd() ? it.value() : m_sizes.insert(key, measured(option, index)).value();
        m_widest = qMax(m_widest, size.width());
        return size;
    }

private:
    struct Font
    {
        int id = 0;
        QFont font;
        QFontMetricsF metrics{QFont()};
        QVector<qreal> advances; // -1: not looked up yet
        int emptyShown = -1;
        int emptyBlank = -1;

        qreal advance(ushort ch)
        {
            qreal &a = advances[ch];
            if (a < 0)
                a = qMax<qreal>(0, metrics.horizontalAdvance(QChar(ch)));
            return a;
        }
    };

    struct SizeKey
    {
        int font;
        bool shown;
        QString text;
        bool operator==(const SizeKey &o) const { return font == o.font && shown == o.shown && text == o.text; }
        friend uint qHash(const SizeKey &k, uint seed) { return qHash(k.text, seed) ^ uint(k.font * 2 + k.shown); }
    };

    QSize measured(const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        m_widest = qMax(m_widest, size.width());
        return size;
    }

    Font &fontOf(const QFont &font) const
    {
        for (Font &f : m_fonts)
            if (f.font == font)
                return f;
        Font f;
        f.id = m_fonts.size();
        f.font = font;
        f.metrics = QFontMetricsF(font);
        f.advances.fill(-1, SimpleChars);
        m_fonts.append(f);
        return m_fonts.last();
    }

    // The cell's size without its text, as the style gives it (margins,
    // padding): a cell of this font with its text taken away.
    int emptyWidth(Font &f, bool shown, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        int &cached = shown ? f.emptyShown : f.emptyBlank;
        if (cached < 0) {
            QStyleOptionViewItem empty = option;
            initStyleOption(&empty, index);
            empty.text.clear();
            const QWidget *widget = option.widget;
            const QStyle *style = widget ? widget->style() : QApplication::style();
            cached = style->sizeFromContents(QStyle::CT_ItemViewItem, &empty, QSize(), widget).width();
        }
        return cached;
    }

    bool m_sizing = false;
    mutable int m_widest = 0;
    mutable QVector<Font> m_fonts;
    mutable QHash<SizeKey, QSize> m_sizes;
};

ContentsTableView::ContentsTableView(QWidget *parent)
    : QTableView(parent)
    , m_cells(new Cells(this))
    , m_fitTimer(new QTimer(this))
{
    setItemDelegate(m_cells);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContentsTableView::followRowsInView);
    m_fitTimer->setSingleShot(true);
    m_fitTimer->setInterval(0);
    connect(m_fitTimer, &QTimer::timeout, this, &ContentsTableView::fitSome);
    // A section resized while a button is held on the header (a drag of its
    // edge) is the user's, and so is one whose edge was double-clicked even
    // where that left its width; the fit's own resizes and the program's
    // are not.
    QHeaderView *header = horizontalHeader();
    header->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (m_fitting && m_headerPressed && !m_fitResizing)
            m_handSized.insert(logical);
    });
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this](int logical) {
        if (m_fitting)
            m_handSized.insert(logical);
    });
}

ContentsTableView::~ContentsTableView() = default;

void ContentsTableView::setModel(QAbstractItemModel *newModel)
{
    for (const QMetaObject::Connection &c : qAsConst(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    forget();
    stopFitting();
    QTableView::setModel(newModel);
    if (!newModel)
        return;
    // Changes the view's own slots do not tell of. A fit goes on over rows
    // that move (it follows them), not over rows or columns that went.
    const auto forgetAll = [this]() { forget(); };
    const auto forgetAndStop = [this]() {
        forget();
        stopFitting();
    };
    m_modelConnections << connect(newModel, &QAbstractItemModel::modelAboutToBeReset, this, forgetAndStop)
                       << connect(newModel, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetAll)
                       << connect(newModel, &QAbstractItemModel::layoutChanged, this, forgetAll)
                       << connect(newModel, &QAbstractItemModel::rowsMoved, this, forgetAll)
                       << connect(newModel, &QAbstractItemModel::columnsInserted, this, forgetAndStop)
                       << connect(newModel, &QAbstractItemModel::columnsRemoved, this, forgetAndStop)
                       << connect(newModel, &QAbstractItemModel::columnsMoved, this, forgetAndStop)
                       << connect(newModel, &QAbstractItemModel::headerDataChanged, this, forgetAll);
}

QVector<int> ContentsTableView::rowsLookedAt() const
{
    if (!m_lookAt.isEmpty())
        return m_lookAt;
    QVector<int> rows;
    const QHeaderView *vertical = verticalHeader();
    const int bound = horizontalHeader()->resizeContentsPrecision();
    const int most = bound > 0 ? bound : INT_MAX;
    const int top = qMax(0, vertical->visualIndexAt(0));
    int bottom = isVisible() ? vertical->visualIndexAt(viewport()->height() - 1) : -1;
    if (bottom < 0)
        bottom = model()->rowCount(rootIndex()) - 1;
    for (int visual = top; visual <= bottom && rows.size() < most; ++visual) {
        const int logical = vertical->logicalIndex(visual);
        if (logical < 0)
            break;
        if (!vertical->isSectionHidden(logical))
            rows << logical;
    }
    return rows;
}

int ContentsTableView::sizeHintForColumn(int column) const
{
    if (!model())
        return -1;
    QHeaderView *header = horizontalHeader();
    const int headerWidth = header->sectionSizeHint(column);
    const QVector<int> rows = rowsLookedAt();
    if (rows != m_rows) {
        m_rows = rows;
        m_widths.clear();
    }
    // Measured with the same header: the cells no wider than it were not.
    const auto known = m_widths.constFind(column);
    if (known != m_widths.constEnd() && known->floor == headerWidth)
        return qMax(known->width, headerWidth);

    int cells = 0;
    if (!rows.isEmpty()) {
        // The toolkit's own walk, which takes the rows from the first in
        // view on, as many as its header's bound: the rows above. Its grid
        // line included; a cell no wider than the header leaves the
        // header's width.
        const int bound = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(rows.size());
        m_cells->beginColumn(headerWidth - (showGrid() ? 1 : 0));
        cells = QTableView::sizeHintForColumn(column);
        m_cells->endColumn();
        header->setResizeContentsPrecision(bound);
    }
    m_widths.insert(column, Measured{headerWidth, cells});
    return qMax(cells, headerWidth);
}

void ContentsTableView::forget()
{
    m_rows.clear();
    m_widths.clear();
}

void ContentsTableView::forgetFrom(int start)
{
    // Rows added or taken past the last one looked at move none of them.
    if (!m_rows.isEmpty() && start <= *std::max_element(m_rows.cbegin(), m_rows.cend()))
        forget();
}

void ContentsTableView::followRowsInView()
{
    if (m_followQueued)
        return;
    const QHeaderView *header = horizontalHeader();
    bool follows = false;
    for (int column = 0; column < header->count() && !follows; ++column)
        follows = header->sectionResizeMode(column) == QHeaderView::ResizeToContents;
    if (!follows)
        return;
    // A scroll moves the view many times before the window's thread turns.
    m_followQueued = true;
    QTimer::singleShot(0, this, [this]() {
        m_followQueued = false;
        // The header's own sizing of the sections that follow their
        // contents (a slot of its, not public).
        if (model() && rowsLookedAt() != m_rows)
            QMetaObject::invokeMethod(horizontalHeader(), "resizeSections", Qt::DirectConnection);
    });
}

QVector<int> ContentsTableView::toolkitRows() const
{
    // QTableView::sizeHintForColumn's walk: the rows from the first in view
    // to the last (to the table's last while the view is not shown), then
    // one below and one above in turn, as many as the header's bound (none
    // past those in view with a bound of 0, all with a negative one).
    QVector<int> rows;
    const QHeaderView *vertical = verticalHeader();
    const int most = horizontalHeader()->resizeContentsPrecision();
    const int top = qMax(0, vertical->visualIndexAt(0));
    int bottom = vertical->visualIndexAt(viewport()->height());
    if (!isVisible() || bottom == -1)
        bottom = model()->rowCount(rootIndex()) - 1;
    int taken = 0;
    int row = top;
    for (; row <= bottom; ++row) {
        const int logical = vertical->logicalIndex(row);
        if (logical < 0)
            break;
        if (vertical->isSectionHidden(logical))
            continue;
        rows << logical;
        if (++taken == most)
            break;
    }
    const int last = vertical->count() - 1;
    int above = top;
    int below = row - 1;
    if (most == 0 || last == -1)
        taken = 0;
    while (taken != most && (above > 0 || below < last)) {
        int logical = -1;
        if ((taken % 2 && above > 0) || below == last) {
            while (above > 0 && logical < 0) {
                const int l = vertical->logicalIndex(--above);
                if (!vertical->isSectionHidden(l))
                    logical = l;
            }
        } else {
            while (below < last && logical < 0) {
                const int l = vertical->logicalIndex(++below);
                if (!vertical->isSectionHidden(l))
                    logical = l;
            }
        }
        if (logical < 0)
            continue;
        rows << logical;
        ++taken;
    }
    return rows;
}

int ContentsTableView::rowsFirstSeen(const QVector<int> &rows) const
{
    const QHeaderView *vertical = verticalHeader();
    const int last = isVisible() ? vertical->visualIndexAt(viewport()->height() - 1) : -1;
    int seen = 0;
    if (last >= 0) {
        // The walk takes the rows in view first, from the top down.
        const int top = qMax(0, vertical->visualIndexAt(0));
        for (; seen < rows.size(); ++seen) {
            const int visual = vertical->visualIndex(rows.at(seen));
            if (visual < top || visual > last)
                break;
        }
        return seen;
    }
    // The rows below the view's offset (a model just reset under a view
    // scrolled down), or a view not laid out yet: as many rows from the
    // first as the view, or the screen, could show.
    const int height = isVisible() ? viewport()->height()
                                   : qMax(viewport()->height(), screenArea::available(window()).height());
    for (int filled = 0; seen < rows.size() && filled < height; ++seen)
        filled += vertical->sectionSize(rows.at(seen));
    return seen;
}

void ContentsTableView::fitColumnsToContents()
{
    stopFitting();
    if (!model())
        return;
    ensurePolished();
    const QVector<int> rows = toolkitRows();
    const int seen = rowsFirstSeen(rows);
    // The rows in view now, as the toolkit sizes over them; stretched
    // sections and those that follow their contents as it leaves them.
    m_lookAt = rows.mid(0, seen);
    QTableView::resizeColumnsToContents();
    m_lookAt.clear();
    m_fitMeasured.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        m_fitMeasured << QPersistentModelIndex(model()->index(rows.at(i), 0, rootIndex()));
    m_fitRows = m_fitMeasured.mid(seen);
    m_fitColumn = 0;
    m_fitRow = 0;
    m_fitWidest = 0;
    m_fitting = true;
    if (m_fitRows.isEmpty())
        fitSome(); // nothing more to measure unless the view fetched: maybe done now
    else
        m_fitTimer->start();
}

void ContentsTableView::fitSome()
{
    if (!m_fitting)
        return;
    if (!model()) { // the model went
        stopFitting();
        return;
    }
    QElapsedTimer spent;
    spent.start();
    QHeaderView *header = horizontalHeader();
    // The section the header stretches over what is left is not sized.
    int stretched = -1;
    for (int visual = header->count() - 1; visual >= 0 && header->stretchLastSection() && stretched < 0; --visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            stretched = header->logicalIndex(visual);
    const QStyleOptionViewItem option = viewOptions();
    const int grid = showGrid() ? 1 : 0;
    while (m_fitColumn < header->count()) {
        const int column = m_fitColumn;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(column);
        if (header->isSectionHidden(column) || column == stretched || m_handSized.contains(column)
            || (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed)) {
            ++m_fitColumn;
            continue;
        }
        // As QTableView::sizeHintForColumn measures a cell; a cell no wider
        // than the column or the widest measured so far is not laid out.
        const int width = header->sectionSize(column);
        int widest = m_fitWidest;
        m_cells->beginColumn(qMax(width - grid, widest));
        bool shareSpent = false;
        while (m_fitRow < m_fitRows.size() && !shareSpent) {
            const QPersistentModelIndex &row = m_fitRows.at(m_fitRow++);
            if (row.isValid() && !isRowHidden(row.row())) {
                const QModelIndex index = model()->index(row.row(), column, rootIndex());
                if (QWidget *editor = indexWidget(index))
                    widest = qMax(widest, qBound(editor->minimumWidth(), editor->sizeHint().width(),
                                                 editor->maximumWidth()));
                widest = qMax(widest, itemDelegate(index)->sizeHint(option, index).width());
            }
            shareSpent = m_fitRow % 32 == 0 && spent.elapsed() >= FitShareMs;
        }
        m_cells->endColumn();
        const int wanted = qMin(widest + grid, header->maximumSectionSize());
        if (wanted > width) {
            m_fitResizing = true;
            header->resizeSection(column, wanted);
            m_fitResizing = false;
        }
        if (m_fitRow < m_fitRows.size()) {
            m_fitWidest = widest; // the column goes on in the next turn
            m_fitTimer->start();
            return;
        }
        ++m_fitColumn;
        m_fitRow = 0;
        m_fitWidest = 0;
        if (spent.elapsed() >= FitShareMs && m_fitColumn < header->count()) {
            m_fitTimer->start();
            return;
        }
    }
    if (planRowsLeft()) {
        m_fitTimer->start();
        return;
    }
    if (!m_fitting)
        return; // a reset that a fetch brought ended it
    stopFitting();
    // The toolkit lays out resized columns (the bars' ranges, the headers'
    // offsets) a turn later: the end is told of a view laid out for its
    // widths.
    updateGeometries();
    emit columnsFitted();
}

bool ContentsTableView::planRowsLeft()
{
    if (isVisible()) {
        // The view asks for more rows as soon as it lays out a last row in
        // view (a bar left at the end of a longer table before a reset): a
        // turn after the fit's end, the rows would come unmeasured. Asked
        // for here as the view would ask, the view then finds them there.
        executeDelayedItemsLayout();
        const QModelIndex root = rootIndex();
        if (model()->canFetchMore(root)) {
            const int last = model()->rowCount(root) - 1;
            if (last < 0 || viewport()->rect().intersects(visualRect(model()->index(last, 0, root))))
                model()->fetchMore(root);
            if (!m_fitting || !model())
                return false;
        }
    }
    QSet<int> measured;
    measured.reserve(m_fitMeasured.size());
    for (const QPersistentModelIndex &row : qAsConst(m_fitMeasured))
        if (row.isValid())
            measured.insert(row.row());
    m_fitRows.clear();
    const QVector<int> rows = toolkitRows();
    for (int row : rows)
        if (!measured.contains(row))
            m_fitRows << QPersistentModelIndex(model()->index(row, 0, rootIndex()));
    m_fitMeasured += m_fitRows;
    m_fitColumn = 0;
    m_fitRow = 0;
    m_fitWidest = 0;
    return !m_fitRows.isEmpty();
}

void ContentsTableView::stopFitting()
{
    m_fitTimer->stop();
    m_fitting = false;
    m_fitRows.clear();
    m_fitMeasured.clear();
    m_handSized.clear();
    m_lookAt.clear();
}

void ContentsTableView::reset()
{
    forget();
    QTableView::reset();
    followRowsInView();
}

void ContentsTableView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                   const QVector<int> &roles)
{
    if (!m_rows.isEmpty() && topLeft.parent() == rootIndex()) {
        const auto range = std::minmax_element(m_rows.cbegin(), m_rows.cend());
        if (topLeft.row() <= *range.second && bottomRight.row() >= *range.first)
            forget();
    }
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void ContentsTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (parent == rootIndex())
        forgetFrom(start);
    QTableView::rowsInserted(parent, start, end);
    followRowsInView();
}

void ContentsTableView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (parent == rootIndex())
        forgetFrom(start);
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    followRowsInView();
}

void ContentsTableView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forget();
    QTableView::changeEvent(event);
}

void ContentsTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    followRowsInView();
}

void ContentsTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    followRowsInView();
}

bool ContentsTableView::eventFilter(QObject *watched, QEvent *event)
{
    const bool columns = watched == horizontalHeader()->viewport();
    if (columns || watched == verticalHeader()->viewport()) {
        bool &pressed = columns ? m_headerPressed : m_rowHeaderPressed;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            pressed = true;
            break;
        case QEvent::MouseButtonRelease:
            pressed = static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
            // Once the header has taken the release: a drag's last resize
            // lays the view out again, a click on a section may not.
            if (!pressed && m_barsLeft)
                QTimer::singleShot(0, this, [this]() { followBars(); });
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void ContentsTableView::updateGeometries()
{
    // Laying out the margins resizes the viewport, which lays the view out
    // within this call: the headers follow once the bars have their ranges.
    ++m_geometryDepth;
    QTableView::updateGeometries();
    --m_geometryDepth;
    if (m_geometryDepth == 0)
        followBars();
}

void ContentsTableView::followBars()
{
    // As QTableView::scrollContentsBy places a header for its bar's value.
    const auto follow = [](QHeaderView *header, const QScrollBar *bar, ScrollMode mode) {
        const int was = header->offset();
        if (mode == ScrollPerPixel)
            header->setOffset(bar->value());
        else if (bar->maximum() > 0 && bar->value() == bar->maximum())
            header->setOffsetToLastSection();
        else
            header->setOffsetToSectionPosition(bar->value());
        return header->offset() != was;
    };
    m_barsLeft = m_headerPressed || m_rowHeaderPressed;
    bool moved = false;
    if (!m_headerPressed)
        moved = follow(horizontalHeader(), horizontalScrollBar(), horizontalScrollMode());
    if (!m_rowHeaderPressed)
        moved = follow(verticalHeader(), verticalScrollBar(), verticalScrollMode()) || moved;
    if (moved) {
        // The cells are drawn from the headers' offsets.
        viewport()->update();
        updateEditorGeometries();
    }
}
