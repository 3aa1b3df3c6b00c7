#pragma once
// The part of the screen a window may take: the available area of the screen
// it opens on (without the panels of the desktop), unless one is given. Tests
// give one, as the offscreen platform's screen has a fixed size.
#include <QRect>
#include <QSize>

class QWidget;

namespace screenArea {

// For a window not shown yet: the screen it will open on.
QRect available(const QWidget *window);

// From now on the area every window is fitted into; an empty one: the screen's.
void setAvailable(const QRect &area);

// Sizes a window that is not shown yet: wanted where the area holds it,
// otherwise the area, never below what its contents need (minimumSizeHint);
// a window the area bounds is placed at the area's top. Once the window
// system has framed it, a frame that leaves the area is brought into it.
void fitFirstSize(QWidget *window, const QSize &wanted);

} // namespace screenArea
