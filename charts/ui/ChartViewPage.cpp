/*
 * Charts one section of the chart model at a time: a main chart viewer, a navigator showing the
 * whole section with the viewer attached, a legend whose entries toggle series visibility, and
 * max/min indicator controls. build() loads the names and the first section, then holds the first
 * drawing until the page's first resize or the next event-loop turn. The previous and next buttons
 * work out the next window of SectionRows rows, and reload() shows it, or puts back the old
 * section number and button states if loading fails. Each option change redraws through
 * resizeEvent(nullptr), and each drawing first copies the model's series into m_drawing through
 * takeSeries. model is null while a section loads and equals source once a section is shown.
 */
#include "charts/ui/ChartViewPage.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartLegendElement.h"
#include "charts/ui/QChartViewer.h"
#include "charts/ui/QViewPortControl.h"
#include "common/ContentsWidth.h"
#include "common/Prompts.h"
#include "common/SaveFileName.h"
#include "common/StagedFiles.h"
#include "common/Trace.h"
#include "ui_ChartViewPage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

using namespace chartlib;

namespace {

const QString IconDir = QStringLiteral(":/newIcons/_resources/newIcons/");
// Rows per section: the button handlers page by this count, and build divides the row count by it.
constexpr uint SectionRows = AbstractChartModel::SectionRows;

} // namespace

// Uses the framework's chart model, or none when there is no framework; build() then disables
// paging.
ChartViewPage::ChartViewPage(QWidget *parent)
    : ChartViewPage(parent, g_framework ? g_framework->chartModel : nullptr)
{
}

ChartViewPage::ChartViewPage(QWidget *parent, AbstractChartModel *chartModel)
    : QWidget(parent)
    , ui(new Ui_ChartViewPage)
    , source(chartModel)
{
    ui->setupUi(this);
    TRACE() << "Function Name: " << "ChartViewPage::ChartViewPage(QWidget*)";
    build();
}

// The charts held by the viewer and navigator are deleted here, because the page creates them
// (drawChart and drawFullChart replace them). They are cleared before the widgets themselves are
// deleted.
ChartViewPage::~ChartViewPage()
{
    if (navigator) {
        delete navigator->getChart();
        navigator->setChart(nullptr);
    }
    if (viewer) {
        delete viewer->getChart();
        viewer->setChart(nullptr);
    }
    delete navigator;
    delete viewer;
    // The colour boxes were created without a parent and added to layouts, so they are deleted
    // later rather than at once.
    if (maxColorBox)
        maxColorBox->deleteLater();
    if (minColorBox)
        minColorBox->deleteLater();
    delete ui;
}

void ChartViewPage::build()
{
    // The tool column's colour comes from the theme's sheet for toolsFrame;
    // the scroll area inside must not paint over it.
    ui->scrollArea->viewport()->setAutoFillBackground(false);
    ui->scrollAreaWidgetContents->setAutoFillBackground(false);
    // The indicator lists drew long names in menu items narrower than the
    // names and cut them; plain list items get the width they need. Closed,
    // they show long names elided, so they do not widen the tool column past
    // its width and the legend can wrap.
    for (QComboBox *list : {ui->maxIndicChannList, ui->minIndicChannList}) {
        list->setItemDelegate(new QStyledItemDelegate(list));
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }
    // The legend wraps its names to the column's visible width.
    ui->scrollArea->viewport()->installEventFilter(this);
    // The tool column keeps the width its form gives it (the indicator lists,
    // which elide longer names, have their form's room), or more where its
    // panel needs more beside the scroll bar, and the page's smallest width
    // holds it: its size policy alone lets the chart take that room.
    ui->toolsFrame->setMinimumWidth(ui->toolsFrame->maximumWidth());
    keepPanelWidth(ui->scrollArea, ui->toolsFrame);
    keepContentsWidth(this);
    applyTheme();
    // viewer is still null here, so updateIcons only sets the icons and draws nothing.
    updateIcons();

    viewer = new QChartViewer(ui->chartFrame);
    connect(viewer, SIGNAL(viewPortChanged()), this, SLOT(onViewPortChanged()));
    connect(viewer, SIGNAL(mouseMovePlotArea(QMouseEvent *)), this, SLOT(onMouseMovePlotArea(QMouseEvent *)));
    navigator = new QViewPortControl(ui->scrollFrame);
    ui->drawLinesCheckBox->setChecked(true);

    // Without a model, or without its names, there is nothing to page through and no chart is
    // drawn.
    if (!source || !source->loadNamesDB()) {
        ui->previousButton->setEnabled(false);
        ui->nextButton->setEnabled(false);
        return;
    }
    // The legend and the indicators' lists need only the names: made in a
    // turn of this thread while the section loads, not in one stretch with
    // the drawing after it.
    QMetaObject::invokeMethod(this, [this]() { createLegend(); }, Qt::QueuedConnection);
    // The counts and the first section on the pool, behind the page's window
    // (the main window shows no other while this page is built).
    const AbstractChartModel::LoadOutcome outcome =
        source->loadFirstSection(SectionRows, QCoreApplication::translate("MainWindow", "Loading Chart View..."));
    if (outcome != AbstractChartModel::LoadOutcome::Loaded) {
        // Empty: no legend (nor one made later), nothing drawn.
        removeLegend();
        // Marking the legend as made also turns the queued createLegend call into a no-op.
        m_legendMade = true;
        m_firstLoadCancelled = outcome == AbstractChartModel::LoadOutcome::Cancelled;
        // Other outcomes that are not Loaded leave the buttons as the form set them.
        if (outcome == AbstractChartModel::LoadOutcome::NoRows || outcome == AbstractChartModel::LoadOutcome::Cancelled) {
            // Nothing to page through.
            ui->previousButton->setEnabled(false);
            ui->nextButton->setEnabled(false);
        }
        return;
    }
    // Made at once if the queued call has not run yet; that call then finds m_legendMade and
    // returns.
    createLegend();
    // model is set only after a successful load, so the drawing methods see no data before then.
    model = source;

    const uint rows = model->maxParamRowCnt;
    ui->previousButton->setEnabled(false);
    if (rows <= SectionRows)
        ui->nextButton->setEnabled(false);
    // Rounds up: a row count of 2 × SectionRows + 1 gives 3 sections.
    sectionCount = int((qint64(rows) + SectionRows - 1) / SectionRows);
    updateSectionsLabel();

    initViewPort(viewer);
    viewer->setMouseUsage(QChartViewer::MouseUsageScroll);
    initIndicatorControls();
    // Drawn once the page has its size: it is built before the window lays
    // it out, and a drawing now, at the form's size, was drawn again at once
    // in the same stretch of the window's thread. The window's first resize
    // of the page draws it; a page never shown is drawn at the next turn.
    m_firstDrawPending = true;
    // Does nothing if a resize already ran firstDraw, because firstDraw clears the flag.
    QTimer::singleShot(0, this, [this]() {
        if (m_firstDrawPending)
            firstDraw();
    });
}

void ChartViewPage::firstDraw()
{
    // Cleared first, so later resizes redraw in the usual way; the navigator is attached only
    // after both charts exist.
    m_firstDrawPending = false;
    viewer->updateViewPort(true, true);
    drawFullChart(navigator, viewer);
    navigator->attachViewer(viewer);
}

bool ChartViewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrollArea->viewport() && event->type() == QEvent::Resize) {
        const QMargins m = ui->verticalLayout_4->contentsMargins();
        // Caps the legend at the viewport's width minus the layout's side margins, and never below
        // zero. With a 200-pixel viewport and 9-pixel margins, the cap is 182, so long names wrap
        // instead of widening the column.
        ui->legendFrame->setMaximumWidth(std::max(0, ui->scrollArea->viewport()->width() - m.left() - m.right()));
    }
    return QWidget::eventFilter(watched, event);
}

void ChartViewPage::applyTheme()
{
    // Without a framework, a fixed light theme is used.
    if (g_framework)
        m_drawing.setTheme(g_framework->logoColorBlack, g_framework->buttonColor12, g_framework->brightness);
    else
        m_drawing.setTheme(true, QStringLiteral("#f0f0f0"), 50);
}

void ChartViewPage::updateIcons()
{
    const QColor color(g_framework ? g_framework->additButtonColor1 : QStringLiteral("#0a0a0a"));
    ui->previousButton->setIcon(Framework::createColoredIcon(IconDir + QStringLiteral("previous.svg"), color, QSize()));
    ui->nextButton->setIcon(Framework::createColoredIcon(IconDir + QStringLiteral("next.svg"), color, QSize()));
    ui->saveImgButton->setIcon(Framework::createColoredIcon(IconDir + QStringLiteral("saveJPG.svg"), color, QSize()));
    if (!viewer)
        return; // still being built
    // The old theme is kept so it can be compared after applyTheme; only a real change triggers a
    // redraw.
    const bool light = m_drawing.light;
    const QString background = m_drawing.chartBackground;
    const QList<int> palette = m_drawing.palette;
    applyTheme();
    // The window applies its theme after every page change: the same theme
    // draws the same chart, which is not drawn again.
    if (light != m_drawing.light || background != m_drawing.chartBackground || palette != m_drawing.palette)
        resizeEvent(nullptr);
    // The legend shows the colours the chart now draws.
    for (ChartLegendElement *element : legendElements()) {
        // Each legend colour is worked out again from its series index under the new theme.
        element->setColor(int(m_drawing.seriesColor(element->getIndex())));
        element->applyColor();
    }
}

QList<ChartLegendElement *> ChartViewPage::legendElements() const
{
    QList<ChartLegendElement *> out;
    // Layout items that are not legend elements (including non-widget items) give null from the
    // cast and are skipped.
    for (int i = 0; i < ui->legendFrameLayout->count(); ++i)
        if (auto *e = qobject_cast<ChartLegendElement *>(ui->legendFrameLayout->itemAt(i)->widget()))
            out << e;
    return out;
}

void ChartViewPage::initViewPort(QChartViewer *v)
{
    // The x range is the loaded section's first to last time, in chart time.
    v->setFullRange(QStringLiteral("x"), AbstractChartModel::toChartTime(model->sectionFirstTime),
                    AbstractChartModel::toChartTime(model->sectionLastTime));
    v->setViewPortWidth(1.0);
    // The left edge is 0, so the whole section is in view.
    v->setViewPortLeft(1.0 - v->getViewPortWidth());
    // Zoom-in stops at one ten-thousandth of the section's range.
    v->setZoomInWidthLimit(0.0001);
    v->setMouseWheelZoomRatio(1.1);
}

void ChartViewPage::createLegend()
{
    if (m_legendMade || !source)
        return;
    m_legendMade = true;
    const AbstractChartModel *names = source;
    for (int i = 0; i < names->paramNamesList.size(); ++i) {
        QString label = names->paramNamesList[i];
        // Labels read "name (device) [unit]"; a device or unit is added only where its list has a
        // non-empty entry at that index.
        if (!names->deviceNamesList.isEmpty() && i < names->deviceNamesList.size()
            && !names->deviceNamesList[i].isEmpty())
            label += QStringLiteral(" (") + names->deviceNamesList[i] + QLatin1Char(')');
        if (i < names->paramUnitsList.size() && !names->paramUnitsList[i].isEmpty())
            label += QStringLiteral(" [") + names->paramUnitsList[i] + QLatin1Char(']');
        // A series with no visibility entry starts hidden.
        const bool visible = i < names->paramVisibilityList.size() && names->paramVisibilityList[i];
        auto *element = new ChartLegendElement(i, int(m_drawing.seriesColor(i)), label, visible, nullptr);
        lastLegendElement = element;
        connect(element, SIGNAL(elementClicked(int, bool)), this, SLOT(onLegendElementClicked(int, bool)));
        ui->legendFrameLayout->addWidget(element);
    }
    // The indicator lists are filled from the same names, once.
    fillIndicatorLists();
}

void ChartViewPage::removeLegend()
{
    for (ChartLegendElement *element : legendElements()) {
        ui->legendFrameLayout->removeWidget(element);
        delete element;
    }
    lastLegendElement = nullptr;
    for (QComboBox *list : {ui->maxIndicChannList, ui->minIndicChannList}) {
        // Blocked so that clearing the lists does not call the currentIndexChanged slots and
        // redraw; the channels are reset to 0 below instead.
        const QSignalBlocker quiet(list);
        list->clear();
    }
    m_drawing.maxIndicator.channel = 0;
    m_drawing.minIndicator.channel = 0;
}

void ChartViewPage::fillIndicatorLists()
{
    // Returns if either list already has items, so the calls from createLegend and
    // initIndicatorControls fill the lists only once.
    if (!source || ui->maxIndicChannList->count() != 0 || ui->minIndicChannList->count() != 0)
        return;
    // Filling the lists moves their current index: the slots store it.
    for (const QString &name : qAsConst(source->paramNamesMap)) {
        ui->maxIndicChannList->addItem(name);
        ui->minIndicChannList->addItem(name);
    }
}

void ChartViewPage::initIndicatorControls()
{
    fillIndicatorLists();
    // Index -1 marks these as indicator colour boxes rather than series; toggleState once shows a
    // box inactive while its checkbox is unchecked.
    maxColorBox = new ChartLegendElement(-1, int(m_drawing.maxIndicator.color), QString(), true, nullptr);
    minColorBox = new ChartLegendElement(-1, int(m_drawing.minIndicator.color), QString(), true, nullptr);
    if (!ui->maxCheckBox->isChecked())
        maxColorBox->toggleState();
    if (!ui->minCheckBox->isChecked())
        minColorBox->toggleState();
    ui->maxIndicColorFrame->layout()->addWidget(maxColorBox);
    ui->minIndicColorFrame->layout()->addWidget(minColorBox);
}

bool ChartViewPage::loadSection(uint rowIndex, uint rowLen)
{
    // Nothing is drawn from the model while its worker fills it.
    AbstractChartModel *shown = model;
    // model is null while the worker fills the source, so a drawing triggered during the load
    // returns early.
    model = nullptr;
    if (!source)
        return false;
    if (!source->loadData(rowIndex, rowLen)) {
        // The model kept the section on screen: it is drawn on.
        model = shown;
        return false;
    }
    model = source;
    return true;
}

void ChartViewPage::updateSectionsLabel()
{
    ui->sectionsLabel->setText(QString::number(currentSection) + QLatin1Char('/') + QString::number(sectionCount));
}

void ChartViewPage::on_nextButton_clicked()
{
    if (!source)
        return;
    // Suppose SectionRows were 1000, with 2500 rows. From start 0, next is 1000 and 1500 rows are
    // left, so a full section follows. From start 1000, next is 2000 and 500 rows are left, so the
    // last section has 500 rows and the number jumps to sectionCount. With 2000 rows from start 0,
    // the middle branch loads 1000 rows and disables next.
    const qint64 start = source->sectionStartRow;
    const qint64 rows = source->maxParamRowCnt;
    const qint64 next = start + SectionRows;
    if (next > rows || currentSection >= sectionCount) {
        ui->nextButton->setEnabled(false);
        return;
    }
    // Saved so that reload can restore the number and both buttons if loading fails.
    const int previousSection = currentSection;
    const bool previousEnabled = ui->previousButton->isEnabled();
    const bool nextEnabled = ui->nextButton->isEnabled();
    ++currentSection;
    qint64 length;
    if (rows - next > SectionRows) {
        length = SectionRows;
        ui->previousButton->setEnabled(true);
    } else if (rows - start == 2 * qint64(SectionRows)) {
        length = SectionRows;
        ui->previousButton->setEnabled(true);
        ui->nextButton->setEnabled(false);
    } else {
        length = rows - next;
        currentSection = sectionCount;
        ui->previousButton->setEnabled(true);
        ui->nextButton->setEnabled(false);
    }
    reload(uint(next), uint(length), previousSection, previousEnabled, nextEnabled);
}

void ChartViewPage::on_previousButton_clicked()
{
    if (!source)
        return;
    const qint64 start = source->sectionStartRow;
    const qint64 prev = start - qint64(SectionRows);
    if (prev < 0 || currentSection <= 0) {
        ui->previousButton->setEnabled(false);
        return;
    }
    const int previousSection = currentSection;
    const bool previousEnabled = ui->previousButton->isEnabled();
    const bool nextEnabled = ui->nextButton->isEnabled();
    --currentSection;
    // Stepping back from the second section reaches row 0: the number is pinned to 1 and nothing
    // lies before it.
    if (start == qint64(SectionRows)) {
        currentSection = 1;
        ui->previousButton->setEnabled(false);
    }
    // A section always follows the one reached by going back.
    ui->nextButton->setEnabled(true);
    // Going back always loads a full section.
    reload(uint(prev), SectionRows, previousSection, previousEnabled, nextEnabled);
}

void ChartViewPage::reload(uint rowIndex, uint rowLen, int previousSection, bool previousEnabled, bool nextEnabled)
{
    // The start row shown before, written back when loading fails so it still matches the section
    // on screen.
    const uint shownStart = source ? source->sectionStartRow : 0;
    if (!loadSection(rowIndex, rowLen)) {
        // The charts on screen stay; so do the number and the buttons that
        // belong to them.
        if (source)
            source->sectionStartRow = shownStart;
        currentSection = previousSection;
        ui->previousButton->setEnabled(previousEnabled);
        ui->nextButton->setEnabled(nextEnabled);
        updateSectionsLabel();
        return;
    }
    // A section without points of any parameter still moves on.
    model->sectionStartRow = rowIndex;
    // The drawing below takes the place of a first drawing still pending.
    m_firstDrawPending = false;
    updateSectionsLabel();
    // The old colour boxes are replaced by initIndicatorControls at the end; until then the
    // pointers are null, and enableIndicator skips them.
    if (maxColorBox)
        maxColorBox->deleteLater();
    if (minColorBox)
        minColorBox->deleteLater();
    maxColorBox = minColorBox = nullptr;
    // The viewport is reset to the whole new section.
    initViewPort(viewer);
    viewer->setMouseUsage(QChartViewer::MouseUsageScroll);
    viewer->updateViewPort(true, true);
    drawFullChart(navigator, viewer);
    navigator->attachViewer(viewer);
    initIndicatorControls();
}

void ChartViewPage::onViewPortChanged()
{
    updateSectionsLabel();
    // Redraws only when the viewer reports that its viewport needs a new chart.
    if (viewer->needUpdateChart())
        drawChart(viewer);
}

void ChartViewPage::resizeEvent(QResizeEvent *event)
{
    // A null event is a redraw request from an option slot, not a real resize.
    if (event)
        QWidget::resizeEvent(event);
    if (m_firstDrawPending) {
        // Options set before the first drawing are drawn by it.
        if (event)
            firstDraw();
        return;
    }
    // Both the main chart and the navigator are redrawn.
    drawChart(viewer);
    drawFullChart(navigator, viewer);
}

void ChartViewPage::takeSeries()
{
    // The checkbox states are read at every drawing, so the slots that only call resizeEvent take
    // effect here.
    m_drawing.drawLines = ui->drawLinesCheckBox->isChecked();
    m_drawing.maxIndicator.on = ui->maxCheckBox->isChecked();
    m_drawing.minIndicator.on = ui->minCheckBox->isChecked();
    // The smallest of the three counts keeps every index below in range for each list it reads.
    const int n = std::min({model->paramNamesMap.size(), model->timeSeries.size(), model->valueSeries.size()});
    m_drawing.series.resize(n);
    for (int i = 0; i < n; ++i) {
        ChartDrawing::Series &s = m_drawing.series[i];
        s.name = i < model->paramNamesList.size() ? model->paramNamesList[i] : QString();
        s.unit = i < model->paramUnitsList.size() ? model->paramUnitsList[i] : QString();
        // Read from the model each time, so legend clicks show at the next drawing.
        s.visible = i < model->paramVisibilityList.size() && model->paramVisibilityList[i];
        s.times = *model->timeSeries[i];
        s.values = *model->valueSeries[i];
    }
}

void ChartViewPage::drawChart(QChartViewer *v)
{
    if (!model || !v)
        return;
    // Nothing has been loaded into series yet.
    if (model->timeSeries.isEmpty()) {
        TRACE() << "seriesData.lenghth() --- " << 0;
        return;
    }
    takeSeries();
    XYChart *c = m_drawing.drawChart(*v, ui->chartFrame->width(), ui->chartFrame->height());
    // The previous chart is deleted only after the new one is drawn.
    delete v->getChart();
    v->setChart(c);
}

void ChartViewPage::drawFullChart(QViewPortControl *nav, QChartViewer *v)
{
    if (!model || !nav || !v || model->timeSeries.isEmpty())
        return;
    takeSeries();
    XYChart *c = m_drawing.drawFullChart(*v, ui->scrollFrame->width(), ui->scrollFrame->height());
    delete nav->getChart();
    nav->setChart(c);
}

void ChartViewPage::onMouseMovePlotArea(QMouseEvent *event)
{
    Q_UNUSED(event)
    auto *c = dynamic_cast<XYChart *>(viewer->getChart());
    if (!c)
        return;
    m_drawing.drawTrackLine(c, viewer->getPlotAreaMouseX());
    viewer->updateDisplay();
}

void ChartViewPage::onMouseWheelChart(QWheelEvent *event)
{
    if (!viewer->isMouseOnPlotArea()) {
        event->ignore();
        return;
    }
    // Wheel up shrinks the viewport to 0.9 of its size (zoom in); wheel down grows it by 1/0.9.
    // Both are clamped to the viewer's limits.
    const double ratio = event->angleDelta().y() > 0 ? 0.9 : 1 / 0.9;
    const double oldWidth = viewer->getViewPortWidth();
    const double oldHeight = viewer->getViewPortHeight();
    const double width = std::max(viewer->getZoomInWidthLimit(), std::min(oldWidth * ratio, viewer->getZoomOutWidthLimit()));
    const double height =
        std::max(viewer->getZoomInHeightLimit(), std::min(oldHeight * ratio, viewer->getZoomOutHeightLimit()));
    // Already at a limit in both directions: nothing changes.
    if (width == oldWidth && height == oldHeight)
        return;
    // Shifts the edge so the point under the cursor stays in place. With a width going from 0.5 to
    // 0.45 and the mouse 200 pixels into a 400-pixel plot, the left edge moves by 200 × 0.05 / 400
    // = 0.025.
    viewer->setViewPortLeft(viewer->getViewPortLeft()
                            + double(viewer->getPlotAreaMouseX() - viewer->getPlotAreaLeft()) * (oldWidth - width)
                                  / viewer->getPlotAreaWidth());
    viewer->setViewPortWidth(width);
    viewer->setViewPortTop(viewer->getViewPortTop()
                           + double(viewer->getPlotAreaMouseY() - viewer->getPlotAreaTop()) * (oldHeight - height)
                                 / viewer->getPlotAreaHeight());
    viewer->setViewPortHeight(height);
    viewer->updateViewPort(true, false);
}

void ChartViewPage::onLegendElementClicked(int idx, bool enabled)
{
    TRACE() << "onLegendElementClicked idx: " << idx << ", enabled: " << (enabled ? "true" : "false");
    // Clicks for indices outside the visibility list are ignored.
    if (!source || idx < 0 || idx >= source->paramVisibilityList.size())
        return;
    source->paramVisibilityList[idx] = enabled;
    resizeEvent(nullptr);
}

void ChartViewPage::on_groupByUnitCheckBox_clicked()
{
    // The stored flag is flipped, not read from the box, so it stays in step only if every click
    // reaches this slot.
    m_drawing.groupByUnit = !m_drawing.groupByUnit;
    resizeEvent(nullptr);
}

void ChartViewPage::on_drawLinesCheckBox_clicked(bool checked)
{
    Q_UNUSED(checked)
    resizeEvent(nullptr);
}

void ChartViewPage::enableIndicator(QWidget *value, QWidget *channel, ChartLegendElement *colorBox, bool checked)
{
    value->setEnabled(checked);
    channel->setEnabled(checked);
    // The box is toggled only when its state differs from the checkbox; between sections it may be
    // null.
    if (colorBox && colorBox->isActive() != checked)
        colorBox->toggleState();
    resizeEvent(nullptr);
}

void ChartViewPage::on_maxCheckBox_toggled(bool checked)
{
    enableIndicator(ui->maxSpinBox, ui->maxIndicChannList, maxColorBox, checked);
}

void ChartViewPage::on_maxSpinBox_editingFinished()
{
    m_drawing.maxIndicator.value = ui->maxSpinBox->value();
    resizeEvent(nullptr);
}

void ChartViewPage::on_maxIndicChannList_currentIndexChanged(int index)
{
    // The list's index is taken as the channel number.
    m_drawing.maxIndicator.channel = index;
    resizeEvent(nullptr);
}

void ChartViewPage::on_minCheckBox_toggled(bool checked)
{
    enableIndicator(ui->minSpinBox, ui->minIndicChannList, minColorBox, checked);
}

void ChartViewPage::on_minSpinBox_editingFinished()
{
    m_drawing.minIndicator.value = ui->minSpinBox->value();
    resizeEvent(nullptr);
}

void ChartViewPage::on_minIndicChannList_currentIndexChanged(int index)
{
    m_drawing.minIndicator.channel = index;
    resizeEvent(nullptr);
}

void ChartViewPage::on_saveImgButton_clicked()
{
    QString chosenFilter;
    const QString fileName = Prompts::instance().getSaveFileName(
        this, tr("Save"), tr("chart"), QStringLiteral("PNG (*.png);;JPG (*.jpg);;GIF (*.gif);;BMP (*.bmp);;SVG (*.svg);;PDF (*.pdf)"),
        &chosenFilter);
    // With no chart drawn there is nothing to save.
    if (fileName.isEmpty() || !viewer->getChart())
        return;
    // An empty result means the user cancelled at confirmation; png is the default suffix.
    const QString target = SaveFileName::confirmed(messageParent(), tr("Save"), fileName, chosenFilter, imageSuffixes(),
                                                   QStringLiteral("png"));
    if (target.isEmpty())
        return;
    saveImage(target);
}

QWidget *ChartViewPage::messageParent()
{
    // Messages go to the main window when there is one, otherwise to this page.
    if (g_framework && g_framework->mainWindow)
        return g_framework->mainWindow.data();
    return this;
}

QStringList ChartViewPage::imageSuffixes()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
            QStringLiteral("bmp"), QStringLiteral("svg"), QStringLiteral("pdf")};
}

bool ChartViewPage::saveImage(const QString &fileName)
{
    // The second argument is the console message level: 2 for notes, 3 for errors below.
    const auto tell = [](const QString &msg, int icon) {
        if (g_framework)
            emit g_framework->consoleMessage(msg, icon);
    };
    BaseChart *chart = viewer->getChart();
    StagedFiles::WholeFile how;
    // Reports when the file is about to be written in place, before makeChart writes it.
    how.inPlaceBegins = [&tell](const QString &name) { tell(StagedFiles::inPlaceNote(name), 2); };
    const bool saved = chart && chart->makeChart(fileName, &how);
    // Backups kept during the save are reported whether or not it succeeded.
    for (const QString &backup : qAsConst(how.keptBackups))
        tell(StagedFiles::keptBackupNote(backup), 2);
    if (saved) {
        if (how.unsynced)
            tell(StagedFiles::unsyncedNote(fileName), 2);
        return true;
    }
    const QString msg = tr("The chart image could not be saved to %1.").arg(QDir::toNativeSeparators(fileName));
    tell(msg, 3);
    if (!how.error.isEmpty())
        tell(how.error, 3);
    // A failed in-place write may have left the target file partly written, so that is reported
    // too.
    if (how.inPlace)
        tell(StagedFiles::incompleteNote(fileName), 3);
    Prompts::instance().message(messageParent(), QMessageBox::Critical, tr("Save"), msg);
    return false;
}
