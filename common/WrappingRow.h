#pragma once
// A row of widgets that goes on in a second row (and a third …) when the
// width cannot hold them side by side, so a row of long button texts never
// makes its window wider than the screen. Each row is filled to the width,
// its extra space shared out like a box layout's; the row is as narrow as
// its widest widget, and its minimum height that of the rows at that width.
#include <QLayout>
#include <QList>

class WrappingRow : public QLayout
{
public:
    explicit WrappingRow(QWidget *parent = nullptr);
    ~WrappingRow() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in rect (only measures when apply is false); returns
    // the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items;
};
