#include "common/ContentsWidth.h"

#include <QEvent>
#include <QLayout>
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

} // namespace

void keepContentsWidth(QWidget *widget, ContentsNeed need)
{
    new ContentsWidth(widget, need);
}
