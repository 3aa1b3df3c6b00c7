// The main window on a small screen: the pages scroll up and down where the
// room left to them is lower than a page needs (the console takes its room
// from them), so the window never grows past the screen; the footer's notice
// gives way, and the menu keeps one width.
#include "app/MainWindow.h"

#include "common/ContentsWidth.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

// The menu is as wide as its widest button in any of the states the sheets
// draw (a selected one has a border): choosing a page never moves the pages,
// and the width is the same whatever was shown before.
class MenuWidth : public QObject
{
public:
    explicit MenuWidth(QWidget *menu)
        : QObject(menu)
        , m_floor(menu->minimumWidth())
    {
        menu->installEventFilter(this);
        fit(menu);
    }

    void setWidestButton(int width)
    {
        m_widest = width;
        fit(static_cast<QWidget *>(parent()));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            fit(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void fit(QWidget *menu) const
    {
        QLayout *layout = menu->layout();
        if (!layout)
            return;
        // What the layout adds around its widest item: margins and frame.
        int widestNow = 0;
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget *w = layout->itemAt(i)->widget(); w && !w->isHidden())
                widestNow = qMax(widestNow, w->sizeHint().width());
        const int contents = layout->totalSizeHint().width();
        const int width = qMax(m_floor, qMax(contents, contents - widestNow + m_widest));
        if (menu->minimumWidth() != width)
            menu->setMinimumWidth(width);
    }

    const int m_floor;
    int m_widest = 0;
};

namespace {

// The footer's notice is drawn cut short with an ellipsis where the window is
// narrower than it, rather than holding the window wider than the screen.
class ShortNotice : public QObject
{
public:
    explicit ShortNotice(QLabel *label)
        : QObject(label)
    {
        label->installEventFilter(this);
        const QString text = label->text();
        label->setMinimumWidth(
            QFontMetrics(label->font()).horizontalAdvance(text.section(QLatin1Char(' '), 0, 0) + QChar(0x2026)));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *label = static_cast<QLabel *>(watched);
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        const QString text = label->text();
        if (metrics.horizontalAdvance(text) <= room.width())
            return false;
        QPainter painter(label);
        label->style()->drawItemText(&painter, room, QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                     label->palette(), label->isEnabled(),
                                     metrics.elidedText(text, Qt::ElideRight, room.width()), label->foregroundRole());
        return true;
    }
};

// Styled by the sheet applied now; a button keeps the size it measured until
// a change event drops it.
void polishAgain(QWidget *button)
{
    button->style()->unpolish(button);
    button->style()->polish(button);
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(button, &changed);
    button->updateGeometry();
}

// A button's width in one state, measured on a stand-in of it that the
// sheets style as the menu's own.
int widthAs(QToolButton &probe, const QToolButton *button, bool selected, bool grayed)
{
    probe.setFont(button->font());
    probe.setIcon(button->icon());
    probe.setIconSize(button->iconSize());
    probe.setToolButtonStyle(button->toolButtonStyle());
    probe.setText(button->text());
    probe.setProperty("class", button->property("class"));
    probe.setProperty("selected", selected);
    probe.setProperty("grayed", grayed);
    probe.setEnabled(!grayed);
    polishAgain(&probe);
    return probe.sizeHint().width();
}

} // namespace

void MainWindow::fitToScreen()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->splitter->insertWidget(0, scroll);
    scroll->setWidget(ui->stackedWidget);
    // The pages' own background shows, as it did without the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    // As wide as the widest page needs, with room for the scroll bar: a page
    // is never cut at its right, only scrolled up and down.
    keepPanelWidth(scroll);

    // The notice gives way only once the gaps beside it are gone.
    ui->horizontalSpacer->changeSize(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->horizontalSpacer_2->changeSize(0, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    new ShortNotice(ui->statusBarLabel);
    menuWidth = new MenuWidth(ui->leftToolbarFrame);
}

void MainWindow::fitMenuToSheet()
{
    const QString sheet = qApp->styleSheet();
    if (menuSheetMeasured && sheet == menuSheet)
        return;
    menuSheetMeasured = true;
    menuSheet = sheet;
    // Buttons polished before the sheet came keep the measures of the style
    // before it.
    for (QToolButton *button : qAsConst(menuButtons))
        polishAgain(button);
    QToolButton probe(ui->leftToolbarFrame);
    int widest = 0;
    for (const QToolButton *button : qAsConst(menuButtons)) {
        if (button->isHidden())
            continue;
        widest = qMax(widest, widthAs(probe, button, false, false));
        widest = qMax(widest, widthAs(probe, button, true, false));
        widest = qMax(widest, widthAs(probe, button, false, true));
    }
    menuWidth->setWidestButton(widest);
}
