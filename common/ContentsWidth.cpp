#include "common/ContentsWidth.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

class ContentsWidth : public QObject
{
public:
    ContentsWidth(QWidget *widget, ContentsNeed what) : QObject(widget), floor(widget->minimumWidth()), need(what)
    {
        widget->installEventFilter(this);
        fit(widget);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            fit(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void fit(QWidget *widget) const
    {
        if (!widget->layout())
            return;
        const QLayout *layout = widget->layout();
        const int contents =
            (need == ContentsNeed::SizeHint ? layout->totalSizeHint() : layout->totalMinimumSize()).width();
        const int width = qMax(floor, contents);
        if (widget->minimumWidth() != width)
            widget->setMinimumWidth(width);
    }

    const int floor;
    const ContentsNeed need;
};

// A scroll area's minimum size hint is that of its scroll bars and frame,
// whatever its panel needs: across, it would be squeezed below the panel's
// controls and cut them at the right.
class PanelWidth : public QObject
{
public:
    PanelWidth(QScrollArea *area, QWidget *holder)
        : QObject(area), area(area), holder(holder), floor(holder->minimumWidth())
    {
        area->installEventFilter(this);
        area->verticalScrollBar()->installEventFilter(this);
        if (QWidget *panel = area->widget())
            panel->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new sheet may change the scroll bar's width or the frame's.
        if ((event->type() == QEvent::LayoutRequest && watched == area->widget())
            || event->type() == QEvent::StyleChange)
            fit();
        return false;
    }

private:
    void fit() const
    {
        const QWidget *panel = area->widget();
        if (!panel)
            return;
        int width = qMax(panel->minimumSizeHint().width(), panel->minimumWidth())
                    + area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth();
        // What lies between the holder's edges and the area's: frames and
        // the layouts' margins.
        for (const QWidget *w = area; w != holder && w->parentWidget(); w = w->parentWidget()) {
            const QWidget *parent = w->parentWidget();
            const QMargins frame = parent->contentsMargins();
            width += frame.left() + frame.right();
            if (const QLayout *layout = parent->layout()) {
                const QMargins margins = layout->contentsMargins();
                width += margins.left() + margins.right();
            }
        }
        width = qMax(floor, width);
        if (holder->maximumWidth() < width)
            holder->setMaximumWidth(width);
        if (holder->minimumWidth() != width)
            holder->setMinimumWidth(width);
    }

    QScrollArea *const area;
    QWidget *const holder;
    const int floor;
};

// The layout takes a widget that ignores its hint as needing no width at all.
class HintWidths : public QObject
{
public:
    explicit HintWidths(QWidget *row) : QObject(row)
    {
        // A box layout shares its room out by the items' hints, which for
        // these are none, and would cut them below their minimum; by equal
        // stretch it keeps the even share and each one's minimum.
        if (auto *box = qobject_cast<QBoxLayout *>(row->layout()))
            for (int i = 0; i < box->count(); ++i)
                if (ignoresHint(box->itemAt(i)->widget()) && box->stretch(i) == 0)
                    box->setStretch(i, 1);
        row->installEventFilter(this);
        fit(row);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            fit(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void fit(QWidget *row)
    {
        const QLayout *layout = row->layout();
        if (!layout)
            return;
        for (int i = 0; i < layout->count(); ++i) {
            QWidget *w = layout->itemAt(i)->widget();
            if (!ignoresHint(w))
                continue;
            if (!floors.contains(w))
                floors.insert(w, w->minimumWidth());
            const int width = qMax(floors.value(w), w->sizeHint().width());
            if (w->minimumWidth() != width)
                w->setMinimumWidth(width);
        }
    }

    static bool ignoresHint(const QWidget *w)
    {
        return w && w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
    }

    QHash<const QWidget *, int> floors;
};

} // namespace

void keepHintWidths(QWidget *row)
{
    new HintWidths(row);
}

void keepPanelWidth(QScrollArea *area, QWidget *holder)
{
    new PanelWidth(area, holder ? holder : area);
}

void keepContentsWidth(QWidget *widget, ContentsNeed need)
{
    new ContentsWidth(widget, need);
}
