/*
 * Checks whether a user can reach every visible control of a window placed on a screen's free
 * area. The window's frame is tested against the area first. Then each visible control (button,
 * field, combo box or item view) is taken in turn: controls scrolled by a list's or combo box's
 * own view are skipped, and enclosing QScrollArea pages are scrolled to the control. Next, what
 * its ancestors leave of it is compared with what it needs, with the window and with the area. The
 * first failure is returned as a readable reason, and an empty text means none failed.
 */
#include "support/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QWidget>

namespace {

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString named(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QLatin1String(w->metaObject()->className()));
}

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

} // namespace

QString unreachable(QWidget *window, const QRect &area)
{
    // frameGeometry includes the title bar and borders, so a window whose contents fit but whose
    // title bar pokes out of the area still fails here.
    if (!area.contains(window->frameGeometry()))
        return QStringLiteral("the window's frame at %1 off the area %2")
            .arg(rectText(window->frameGeometry()), rectText(area));
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisible() || w->isWindow() || !isControl(w))
            continue;
        // Scrolled to, through every scroll area it is in, innermost first.
        bool theirs = false;
        QList<QWidget *> views;
        for (QWidget *p = w->parentWidget(); p && p != window && !theirs; p = p->parentWidget()) {
            auto *scroll = qobject_cast<QAbstractScrollArea *>(p);
            if (!scroll)
                continue;
            auto *pages = qobject_cast<QScrollArea *>(scroll);
            // A list's items, a combo box's inner view: theirs to scroll.
            theirs = !pages || !pages->widget() || !pages->widget()->isAncestorOf(w);
            if (!theirs) {
                // Scrolling with zero margins moves the page just enough to bring the control into
                // the viewport, and that viewport is kept as a size bound below.
                pages->ensureWidgetVisible(w, 0, 0);
                views << pages->viewport();
            }
        }
        if (theirs)
            continue;
        // The part of the control a user then sees, on the window: what every
        // widget it is in leaves of it.
        QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            shown = shown.intersected(QRect(p->mapTo(window, QPoint(0, 0)), p->size()));
        QSize need = w->size();
        // Inside a scroll area the control only needs to be as large as the smallest enclosing
        // viewport: a 300 x 40 field in a 200 x 100 viewport needs 200 x 40 seen.
        for (QWidget *view : qAsConst(views))
            need = need.boundedTo(view->size());
        if (shown.width() < need.width() || shown.height() < need.height())
            return QStringLiteral("%1 cut: %2 of %3 x %4 seen")
                .arg(named(w), rectText(shown))
                .arg(w->width())
                .arg(w->height());
        if (!window->rect().contains(shown))
            return QStringLiteral("%1 at %2 off the window").arg(named(w), rectText(shown));
        // shown is in window coordinates, so its corner is mapped to the screen before it is
        // compared with the area.
        const QRect onScreen(window->mapToGlobal(shown.topLeft()), shown.size());
        if (!area.contains(onScreen))
            return QStringLiteral("%1 at %2 off the area").arg(named(w), rectText(onScreen));
    }
    return QString();
}
