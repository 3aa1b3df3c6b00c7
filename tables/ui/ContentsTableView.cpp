#include "tables/ui/ContentsTableView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QVector>

#include <cmath>

namespace {

// Characters whose advances bound a text's width: Latin, its supplements and
// extensions, and the line break of a cell's text. Others (other scripts,
// combining marks, tabs) are always measured.
constexpr int SimpleChars = 0x300;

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
{
    setItemDelegate(m_cells);
}

ContentsTableView::~ContentsTableView() = default;

int ContentsTableView::sizeHintForColumn(int column) const
{
    if (!model())
        return -1;
    const QHeaderView *header = horizontalHeader();
    const int headerWidth = header->sectionSizeHint(column);
    const int grid = showGrid() ? 1 : 0;
    // The toolkit's own walk over the rows, with its grid line; a cell no
    // wider than the header leaves the header's width.
    m_cells->beginColumn(headerWidth - grid);
    const int cells = QTableView::sizeHintForColumn(column);
    m_cells->endColumn();
    return qMax(cells, headerWidth);
}
