#pragma once
// A form's minimum width overrides what its layout needs, so a page could be
// squeezed below its contents and cut their texts.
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
