#pragma once
// Whether a window, as a user sees it on a screen's free area, lets every
// control be reached.
#include <QRect>
#include <QString>

class QWidget;

// Why not (empty when it does): its frame leaves the area, or a control
// shown (a button, a field, a list) lies off the window or off the area. A
// control in a scroll area counts as reached when scrolling to it brings it
// into the scroll area's view (it is scrolled there); controls inside a
// list's own view are the list's.
QString unreachable(QWidget *window, const QRect &area);
