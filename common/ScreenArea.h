#pragma once
// The part of the screen a window may take: the available area of the screen
// it opens on (without the panels of the desktop), unless one is given. Tests
// give one, as the offscreen platform's screen has a fixed size.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace screenArea {

// For a window not shown yet: the screen it will open on.
QRect available(const QWidget *window);

// From now on the area every window is fitted into; an empty one: the screen's.
void setAvailable(const QRect &area);

// The frame the window system puts around a top-level window (title bar,
// borders): its own once it is framed, otherwise that of another framed
// window of the program, as a window manager frames them alike; none while
// no window is framed.
QMargins frame(const QWidget *window);

// Sizes the main window, not shown yet: wanted where the area holds it,
// otherwise the area, never below what its contents need (minimumSizeHint);
// a window the area bounds is placed at the area's top.
void fitFirstSize(QWidget *window, const QSize &wanted);

// The same for a dialog or another window with a size of its own (its
// form's): it opens at most as large as the area, and where its parent
// centres it, moved into the area.
void fitWindow(QWidget *window);

// Both fits take the window once more when the window system has framed it
// (the frame extents the window manager publishes, or the first expose with
// none): its size bounded by the area less the frame, its frame moved into
// the area. The window's dynamic property below is then true.
extern const char *const framedProperty;

} // namespace screenArea
