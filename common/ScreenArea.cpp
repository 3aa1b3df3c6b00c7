#include "common/ScreenArea.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace screenArea {

const char *const framedProperty = "screenAreaFramed";

namespace {

QRect &given()
{
    static QRect area;
    return area;
}

QSize outer(const QSize &client, const QMargins &m)
{
    return client + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QMargins ownFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

// The client size of a window that would be `size` in an area, with a frame
// of `m`: bounded by the area, never below what its contents need nor outside
// the window's own limits.
QSize bounded(QWidget *window, const QSize &size, const QRect &area, const QMargins &m)
{
    // What the contents of a shown window need now, not at the last layout
    // pass.
    if (window->isVisible())
        if (QLayout *layout = window->layout())
            layout->activate();
    QSize fitted = size;
    if (area.isValid())
        fitted = fitted.boundedTo(area.size().shrunkBy(m));
    return fitted.expandedTo(window->minimumSizeHint())
        .expandedTo(window->minimumSize())
        .boundedTo(window->maximumSize());
}

// Where a frame of that size and place goes in the area: as near as it is,
// and at the area's left and top edge where it is larger.
QPoint into(const QRect &area, const QRect &frame)
{
    QPoint at = frame.topLeft();
    at.setX(qMax(area.x(), qMin(at.x(), area.x() + area.width() - frame.width())));
    at.setY(qMax(area.y(), qMin(at.y(), area.y() + area.height() - frame.height())));
    return at;
}

// Where the main window goes in the area when the area bounds it: centred
// across, at the top.
QPoint placeIn(const QRect &area, const QSize &frame)
{
    return QPoint(area.x() + qMax(0, (area.width() - frame.width()) / 2), area.y());
}

// Watches one window from its first show until the window system has framed
// it, and fits it then.
class Fit : public QObject
{
public:
    explicit Fit(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                if (!m_handle)
                    shown();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!m_framed)
                    later();
                break;
            case QEvent::LayoutRequest:
                // Framed, but its contents needed more than the area then
                // (the theme's sheet not applied yet): again once they change.
                if (m_framed)
                    later();
                break;
            default:
                break;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && !m_framed) {
            m_exposed = true;
            later();
        }
        return false;
    }

private:
    // Before the window system has it, with the frame another window of the
    // program has: a dialog centred over its parent (as Qt would, which it
    // then leaves), any window moved into the area.
    void shown()
    {
        if (!m_window->isWindow()) {
            m_window->removeEventFilter(this);
            deleteLater();
            return;
        }
        m_handle = m_window->windowHandle();
        if (m_handle)
            m_handle->installEventFilter(this);
        const QRect area = available(m_window);
        if (!area.isValid() || !normal())
            return;
        const QMargins margins = frame(m_window);
        const QSize size = bounded(m_window, m_window->size(), area, margins);
        QPoint frameAt = m_window->geometry().topLeft() - QPoint(margins.left(), margins.top());
        const bool dialog = m_window->windowType() == Qt::Dialog || m_window->inherits("QDialog");
        if (dialog && !m_window->testAttribute(Qt::WA_Moved)) {
            const QWidget *parent = m_window->parentWidget() ? m_window->parentWidget()->window() : nullptr;
            const QPoint centre = parent && parent->isVisible() ? parent->geometry().center() : area.center();
            const QSize out = outer(size, margins);
            frameAt = centre - QPoint(out.width() / 2, out.height() / 2);
        } else if (!m_window->testAttribute(Qt::WA_Moved)) {
            // The window manager places it; its frame is brought into the
            // area once known.
            if (size != m_window->size())
                m_window->resize(size);
            return;
        }
        place(size, into(area, QRect(frameAt, outer(size, margins))), margins);
    }

    // Move, resize and expose reach the widget's geometry only once handled:
    // the frame is looked at after them.
    void later()
    {
        if (m_pending || !m_handle)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this]() { framedYet(); }, Qt::QueuedConnection);
    }

    void framedYet()
    {
        m_pending = false;
        if (!m_window->isVisible())
            return;
        const QMargins margins = ownFrame(m_window);
        // Without a window manager no frame ever comes: the first expose
        // fits the window as it is, and a frame that comes later fits it
        // once more.
        if (margins.isNull()) {
            if (m_exposed && !m_fittedBare) {
                m_fittedBare = true;
                fit(margins);
            }
            return;
        }
        const bool inside = fit(margins);
        if (!m_framed) {
            m_framed = true;
            m_window->setProperty(framedProperty, true);
        }
        if (!inside)
            return;
        m_window->removeEventFilter(this);
        if (m_handle)
            m_handle->removeEventFilter(this);
        deleteLater();
    }

    bool normal() const
    {
        return !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    }

    // Whether the frame now lies in the area.
    bool fit(const QMargins &margins)
    {
        const QRect area = available(m_window);
        if (!area.isValid() || !normal())
            return true;
        const QSize size = bounded(m_window, m_window->size(), area, margins);
        const QPoint frameAt = m_window->geometry().topLeft() - QPoint(margins.left(), margins.top());
        const QRect frame(into(area, QRect(frameAt, outer(size, margins))), outer(size, margins));
        if (size != m_window->size() || frame.topLeft() != frameAt)
            place(size, frame.topLeft(), margins);
        return area.contains(frame);
    }

    // The client's own rectangle: exact whatever frame Qt assumed.
    void place(const QSize &size, const QPoint &frameAt, const QMargins &margins)
    {
        m_window->setGeometry(QRect(frameAt + QPoint(margins.left(), margins.top()), size));
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_pending = false;
    bool m_exposed = false;
    bool m_fittedBare = false;
    bool m_framed = false;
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

QMargins frame(const QWidget *window)
{
    if (window) {
        const QMargins own = ownFrame(window);
        if (!own.isNull())
            return own;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == window || !other->isVisible() || other->isMinimized())
            continue;
        const Qt::WindowType type = other->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue;
        const QMargins theirs = ownFrame(other);
        if (!theirs.isNull())
            return theirs;
    }
    return QMargins();
}

void fitFirstSize(QWidget *window, const QSize &wanted)
{
    if (!window)
        return;
    const QRect area = available(window);
    const QMargins margins = frame(window);
    const QSize size = bounded(window, wanted, area, margins);
    if (area.isValid() && size != wanted)
        window->setGeometry(QRect(placeIn(area, outer(size, margins)) + QPoint(margins.left(), margins.top()), size));
    else
        window->resize(size);
    new Fit(window);
}

void fitWindow(QWidget *window)
{
    if (window)
        new Fit(window);
}

} // namespace screenArea
