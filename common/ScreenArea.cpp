#include "common/ScreenArea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace screenArea {

namespace {

QRect &given()
{
    static QRect area;
    return area;
}

// Where the window goes in the area: centred across, at the top.
QPoint placeIn(const QRect &area, const QSize &frame)
{
    return QPoint(area.x() + qMax(0, (area.width() - frame.width()) / 2), area.y());
}

// The frame (title bar, borders) is known only once the window system has
// shown the window: then the window is fitted once more, frame included.
class FrameFit : public QObject
{
public:
    explicit FrameFit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            deleteLater();
            fitFrame(m_window);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void fitFrame(QWidget *window)
    {
        const QRect area = available(window);
        const QRect frame = window->frameGeometry();
        if (!area.isValid() || area.contains(frame))
            return;
        const QSize margins = frame.size() - window->size();
        const QSize size = window->size().boundedTo(area.size() - margins).expandedTo(window->minimumSizeHint());
        window->resize(size);
        window->move(placeIn(area, size + margins));
    }

    QWidget *m_window;
};

} // namespace

QRect available(const QWidget *window)
{
    if (given().isValid())
        return given();
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void setAvailable(const QRect &area)
{
    given() = area;
}

void fitFirstSize(QWidget *window, const QSize &wanted)
{
    if (!window)
        return;
    const QRect area = available(window);
    QSize size = wanted;
    if (area.isValid())
        size = size.boundedTo(area.size());
    size = size.expandedTo(window->minimumSizeHint());
    window->resize(size);
    if (area.isValid() && size != wanted)
        window->move(placeIn(area, size));
    new FrameFit(window);
}

} // namespace screenArea
