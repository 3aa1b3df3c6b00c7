#pragma once
// A form's minimum width overrides what its layout needs, so a page could be
// squeezed below its contents and cut their texts; a scroll area's minimum
// and that of a widget whose size policy ignores its hint leave out what
// they hold.
class QScrollArea;
class QWidget;

// What the widget's width must hold of its layout.
enum class ContentsNeed {
    Minimum,  // the layout's minimum
    SizeHint, // its size hint: children whose own minimum is below what
              // their texts need (a form's fixed minimum size) are kept whole
};

// Keeps the widget at least as wide as its layout needs, whenever that
// changes; the minimum width it has now stays the floor.
void keepContentsWidth(QWidget *widget, ContentsNeed need = ContentsNeed::Minimum);

// A panel that its scroll area scrolls up and down only: the area, or the
// holder given (a frame around it whose own minimum its parent's layout does
// not take), is kept at least as wide as the panel's minimum with the vertical
// scroll bar beside it, whenever the panel's layout or the style changes; the
// minimum width the holder has now stays the floor, and its maximum gives way
// where the need passes it.
void keepPanelWidth(QScrollArea *area, QWidget *holder = nullptr);

// The widgets in the row's layout whose size policy ignores their size hint
// across (they share the row evenly) are each kept at least as wide as that
// hint, whenever the row's layout changes (a new text, icon or sheet): the
// row's minimum then holds their texts. Their minimum width now stays the floor.
void keepHintWidths(QWidget *row);
