/*
 * Drives the chart view page in Qt Test against an in-memory chart model, with no database. Each
 * test builds the page through openPage, which installs a fresh StubChartModel as the global
 * framework's chart model before the page is constructed; cleanup detaches and deletes that model
 * after every test. The stub records each section load and can be told to fail the next one, so
 * tests compare the loads made with the page's label and step buttons. The other tests cover
 * legend elements and series visibility, tool-column layout at the smallest width, the min/max
 * indicators, image saving through scripted prompts and write shims, chart layers, wheel zoom, and
 * palette brightness and contrast.
 */
#include "app/Framework.h"
#include "charts/AbstractChartModel.h"
#include "charts/ui/ChartLegendElement.h"
#include "charts/ui/ChartViewPage.h"
#include "charts/ui/QChartViewer.h"
#include "common/PaletteContrast.h"
#include "common/Prompts.h"
#include "support/ClosedFolder.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"
#include "support/WriteShim.h"
#include "ui_ChartViewPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Base of every timestamp the stub produces: row index r maps to T0 + r * 1000.
constexpr qint64 T0 = 1700000000000;

// A chart model without a database: `rows` distinct times to page through,
// ten points per parameter in each section, and a load that fails on request.
class StubChartModel : public AbstractChartModel
{
public:
    // A default QSqlDatabase is passed, so nothing is opened. `rows` fixes how many times each
    // parameter has, and the size of `units` fixes how many parameters there are.
    StubChartModel(uint rows, QStringList units)
        : AbstractChartModel(QSqlDatabase(), nullptr)
        , rows(rows)
        , units(units)
    {
    }

    // Rebuilds the parameter tables from `units`. Parameter i gets id 10 + i, its entry in `names`
    // or "P<i>" when `names` is too short, device "Meter" only for the first parameter, and
    // visibility only while paramCnt is at most 3. With four units that gives ids 10 to 13, with
    // visibility true, true, true, false.
    bool loadNamesDB() override
    {
        // Everything is cleared first, so a repeated call rebuilds the lists instead of appending
        // to them.
        paramNamesMap.clear();
        paramNamesList.clear();
        paramUnitsList.clear();
        paramVisibilityList.clear();
        deviceNamesList.clear();
        paramCnt = 0;
        for (int i = 0; i < units.size(); ++i) {
            ++paramCnt;
            const QString name = i < names.size() ? names[i] : QStringLiteral("P%1").arg(i);
            paramNamesMap.insert(10 + i, name);
            paramNamesList << name;
            paramUnitsList << units[i];
            deviceNamesList << (i == 0 ? QStringLiteral("Meter") : QString(""));
            // paramCnt was already incremented, so this is true for indices 0, 1 and 2 only.
            paramVisibilityList << (paramCnt <= 3);
        }
        return true;
    }

    // Gives every parameter `rows` rows. With 100001 rows and four parameters, totalRowCnt is
    // 400004 and maxParamRowCnt is 100001. It returns false when either count is zero.
    bool getDataExportRowCnt() override
    {
        paramRowCntList.clear();
        for (int i = 0; i < paramCnt; ++i)
            paramRowCntList << int(rows);
        totalRowCnt = rows * uint(paramCnt);
        maxParamRowCnt = rows;
        return totalRowCnt != 0;
    }

    // Each call is recorded before anything else, so the failed attempts show up in `loads` too.
    // Whatever rowLen asks for, a successful load gives every parameter ten points, k = 0..9.
    // Point k is at time T0 + (rowIndex + k) * 1000 and has value 10 * i + k, except k == 4, which
    // is NoValue. For parameter 1 at rowIndex 50000 the values are 10 to 19 with 14 missing.
    void loadDataWorker(uint rowIndex, uint rowLen, ProgressDialog *) override
    {
        loads << qMakePair(rowIndex, rowLen);
        // One-shot failure: the flag clears itself and abortFlag is raised. Series and section
        // fields are left untouched, so the page still holds the previous section's data.
        if (failNext) {
            failNext = false;
            abortFlag = true;
            return;
        }
        resetSeries();
        for (int i = 0; i < paramCnt; ++i) {
            for (int k = 0; k < 10; ++k) {
                timeSeries[i]->append(toChartTime(T0 + (qint64(rowIndex) + k) * 1000));
                valueSeries[i]->append(k == 4 ? NoValue : double(10 * i + k));
            }
        }
        // The section bounds match the ten points written: the first time is at rowIndex and the
        // last is 9000 later.
        sectionStartRow = rowIndex;
        sectionFirstTime = T0 + qint64(rowIndex) * 1000;
        sectionLastTime = sectionFirstTime + 9000;
    }

    uint rows;
    QStringList units;
    QStringList names; // P0, P1... where empty
    // Set by a test just before a step to make exactly that one load abort.
    bool failNext = false;
    // Every (rowIndex, rowLen) pair passed to loadDataWorker, in call order.
    QList<QPair<uint, uint>> loads;
};

using Loads = QList<QPair<uint, uint>>;

} // namespace

// The model is owned here, while the page only reaches it through g_framework->chartModel. It must
// therefore outlive the page, which each test's local page does.
class TestChartViewPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<StubChartModel> model;

    // Order matters here. Resetting `model` deletes the previous stub. The names and the framework
    // pointer are then set before the page is built, because the page takes its model at
    // construction (see sessionModelAndIcons). Showing the page at a fixed size and processing
    // events lets the layouts settle before tests measure geometry.
    std::unique_ptr<ChartViewPage> openPage(uint rows, QStringList units = {"V", "", "A", "V"}, QStringList names = {})
    {
        model.reset(new StubChartModel(rows, units));
        model->names = names;
        g_framework->chartModel = model.get();
        std::unique_ptr<ChartViewPage> page(new ChartViewPage(nullptr));
        page->resize(1074, 562);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    // The sections label, of the form "<current>/<total>", for example "2/3".
    static QString label(ChartViewPage &p) { return p.form()->sectionsLabel->text(); }
    // Encodes the step buttons as two characters: "P" or "-" for Previous, then "N" or "-" for
    // Next. "-N" means only Next is enabled.
    static QString buttons(ChartViewPage &p)
    {
        return QString(p.form()->previousButton->isEnabled() ? "P" : "-")
               + (p.form()->nextButton->isEnabled() ? "N" : "-");
    }

private slots:
    // The global framework is created once for the whole run. openPage and cleanup only swap its
    // chart model.
    void initTestCase() { g_framework = new Framework(); }

    // The pointer is cleared before the stub is deleted, so the framework never refers to a freed
    // model between tests.
    void cleanup()
    {
        g_framework->chartModel = nullptr;
        model.reset();
    }

    void form()
    {
        // Built while no model is installed, since cleanup left chartModel null. This exercises
        // the bare form.
        ChartViewPage page(nullptr, nullptr);
        Ui_ChartViewPage *ui = page.form();
        QCOMPARE(page.objectName(), QStringLiteral("ChartViewPage"));
        // The form's 630 pixels at least, and all its layout needs: the step
        // buttons beside the tool column at its form's width.
        QVERIFY(page.minimumWidth() >= 630);
        // The minimum width is the larger of the form's 630 and what the layout itself needs.
        QCOMPARE(page.minimumWidth(), qMax(630, page.layout()->totalMinimumSize().width()));
        // Room for the widest check box beside the vertical scroll bar.
        QCOMPARE(ui->toolsFrame->maximumWidth(), 227);
        // Fixed limits from the form. The spin box ranges of ±1,000,000 bound the indicator values
        // a user can type.
        QCOMPARE(ui->scrollFrame->maximumHeight(), 100);
        QCOMPARE(ui->chartFrame->minimumSize(), QSize(50, 200));
        QCOMPARE(ui->maxSpinBox->minimum(), -1000000.0);
        QCOMPARE(ui->minSpinBox->maximum(), 1000000.0);
        QVERIFY(!ui->maxSpinBox->isEnabled());
        QVERIFY(!ui->minIndicChannList->isEnabled());
        QCOMPARE(ui->saveImgButton->text(), QStringLiteral(" Save"));
        QCOMPARE(ui->drawLinesCheckBox->text(), QStringLiteral("Draw lines between dots"));
        QCOMPARE(ui->previousButton->property("class").toString(), QStringLiteral("commonMenuButton"));
        // Without a model: both step buttons off, nothing drawn.
        QVERIFY(ui->drawLinesCheckBox->isChecked());
        QCOMPARE(buttons(page), QStringLiteral("--"));
        QVERIFY(!page.chartViewer()->getChart());
        // The max check box drives exactly its two controls.
        ui->maxCheckBox->setChecked(true);
        QVERIFY(ui->maxSpinBox->isEnabled() && ui->maxIndicChannList->isEnabled());
        QVERIFY(!ui->minSpinBox->isEnabled());
        QVERIFY(ui->maxIndicColorFrame->isEnabled());
    }

    // Steps of Next (n) and Previous (p) over a model of `rows` times: the
    // loads they make, the label and the buttons (P/N on, - off) after each.
    void sections_data()
    {
        // The section length is 50,000 rows, as the loads show. A model of N rows has ceil(N /
        // 50000) sections, and the last one is shorter.
        QTest::addColumn<uint>("rows");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<Loads>("loads");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("50,000: one section") << 50000u << "" << Loads{{0, 50000}} << QStringList{"1/1 --"};
        // The second "n" is already on the last section. It makes no load and changes nothing, so
        // "2/2 P-" appears twice and only three loads are recorded.
        QTest::newRow("100,000: two") << 100000u << "nnp" << Loads{{0, 50000}, {50000, 50000}, {0, 50000}}
                                      << QStringList{"1/2 -N", "2/2 P-", "2/2 P-", "1/2 -N"};
        // 100,001 rows give sections starting at 0, 50000 and 100000. The last load asks for one
        // row only.
        QTest::newRow("100,001: three") << 100001u << "nnpp"
                                        << Loads{{0, 50000}, {50000, 50000}, {100000, 1}, {50000, 50000}, {0, 50000}}
                                        << QStringList{"1/3 -N", "2/3 PN", "3/3 P-", "2/3 PN", "1/3 -N"};
    }

    // The slots are called directly rather than by clicking, so disabled buttons do not block
    // them. The rows with an extra step therefore test the slots' own bounds. The first state is
    // taken before any step.
    void sections()
    {
        QFETCH(uint, rows);
        QFETCH(QString, clicks);
        QFETCH(Loads, loads);
        QFETCH(QStringList, states);
        auto page = openPage(rows);
        QStringList seen{label(*page) + QLatin1Char(' ') + buttons(*page)};
        for (QChar c : clicks) {
            if (c == QLatin1Char('n'))
                page->on_nextButton_clicked();
            else
                page->on_previousButton_clicked();
            seen << label(*page) + QLatin1Char(' ') + buttons(*page);
        }
        QCOMPARE(model->loads, loads);
        QCOMPARE(seen, states);
        QVERIFY(page->chartViewer()->getChart());
    }

    // A load that aborts must leave the label, the current section and the buttons as they were,
    // for a step forward and for a step back alike.
    void failedLoadKeepsTheSection()
    {
        auto page = openPage(100001);
        page->on_nextButton_clicked();
        QCOMPARE(label(*page), QStringLiteral("2/3"));
        model->failNext = true;
        page->on_nextButton_clicked();
        QCOMPARE(label(*page), QStringLiteral("2/3"));
        QCOMPARE(page->getCurrentSection(), 2);
        QCOMPARE(buttons(*page), QStringLiteral("PN"));
        model->failNext = true;
        page->on_previousButton_clicked();
        QCOMPARE(label(*page), QStringLiteral("2/3"));
        QCOMPARE(buttons(*page), QStringLiteral("PN"));
        // The next try goes where the failed one meant to.
        page->on_nextButton_clicked();
        // After two failed attempts the third section is still the target: rowIndex 100000, length
        // 1.
        QCOMPARE(model->loads.last(), qMakePair(100000u, 1u));
        QCOMPARE(label(*page), QStringLiteral("3/3"));
    }

    // Ten rows make a single section. All four parameters get a legend element, including the
    // hidden fourth.
    void legend()
    {
        auto page = openPage(10);
        const QList<ChartLegendElement *> elements = page->legendElements();
        QCOMPARE(elements.size(), 4);
        // Name format: the name, then the device in parentheses and the unit in brackets, each
        // left out when empty. P1 has an empty unit and no device, P2 has unit A and no device.
        QCOMPARE(elements[0]->name(), QStringLiteral("P0 (Meter) [V]"));
        QCOMPARE(elements[1]->name(), QStringLiteral("P1"));
        QCOMPARE(elements[2]->name(), QStringLiteral("P2 [A]"));
        QVERIFY(elements[0]->isActive());
        QVERIFY(!elements[3]->isActive());
        // An inactive element shows a grey box instead of its series colour.
        QVERIFY(elements[3]->boxStyle().contains(QLatin1String("rgb(229, 229, 229)")));

        // A click switches the series on and the drawing follows.
        QSignalSpy spy(elements[3], SIGNAL(elementClicked(int, bool)));
        QTest::mouseClick(elements[3], Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 3);
        QCOMPARE(spy.first().at(1).toBool(), true);
        QVERIFY(model->paramVisibilityList[3]);
        QVERIFY(page->drawing().series[3].visible);
        QTest::mouseClick(elements[0], Qt::LeftButton);
        QVERIFY(!model->paramVisibilityList[0]);
        QVERIFY(!page->drawing().series[0].visible);
        // An index outside the list changes nothing.
        const QList<bool> before = model->paramVisibilityList;
        // 7 is past the four parameters and -1 is before them. Both must leave visibility
        // untouched.
        page->onLegendElementClicked(7, false);
        page->onLegendElementClicked(-1, false);
        QCOMPARE(model->paramVisibilityList, before);
    }

    // A long name wraps inside the legend's visible width, between words or
    // anywhere in a word without blanks, and shows whole; short ones keep
    // one line.
    void legendWrapsLongNames()
    {
        // The first name has no blanks and can only break inside words, the second breaks between
        // words, and the third fits on one line.
        const QStringList names{QStringLiteral("block1_value1_Ch1_14500_t1_temperature_of_the_inlet"),
                                QStringLiteral("U L1 MIN obs 1 voltage between phase one and neutral"),
                                QStringLiteral("f")};
        QStringList units{"V", "V", "Hz"};
        // The first three units pair with the names. The 30 "A" units add parameters named P3
        // onward.
        for (int i = 0; i < 30; ++i) { // enough rows for the column to scroll
            units << QStringLiteral("A");
        }
        auto page = openPage(10, units, names);
        page->resize(1074, 562);
        QCoreApplication::processEvents();
        QWidget *viewport = page->form()->scrollArea->viewport();
        const QList<ChartLegendElement *> elements = page->legendElements();
        QCOMPARE(elements[0]->name(), names[0] + QStringLiteral(" (Meter) [V]"));
        QCOMPARE(elements[1]->name(), names[1] + QStringLiteral(" [V]"));
        for (int i = 0; i < 3; ++i) {
            QLabel *label = elements[i]->findChild<QLabel *>(QStringLiteral("nameLabel"));
            QVERIFY(label);
            // The height of one text line in the label's font. It is the yardstick for "wrapped
            // onto a second line" below.
            const int line = QFontMetrics(label->font()).height();
            // Inside the visible part of the column, tall enough for its lines.
            const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
            QVERIFY2(shown.right() < viewport->width(), qPrintable(elements[i]->name()));
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            if (i < 2)
                QVERIFY2(label->height() >= 2 * line, qPrintable(elements[i]->name()));
            else
                QCOMPARE(elements[i]->height(), 20);
            // On the picture: ink on every line, none cut at the right.
            const QImage img = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            // The bottom-right pixel is taken as the background, because text ink never reaches
            // that corner when the label is not cut.
            const QRgb ground = img.pixel(img.width() - 1, img.height() - 1);
            // Finds the rightmost and lowest pixels that differ from the background; -1 means
            // there was no ink.
            int inkRight = -1, inkBottom = -1;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) != ground) {
                        inkRight = std::max(inkRight, x);
                        inkBottom = std::max(inkBottom, y);
                    }
            // No ink in the last column means no glyph runs into the right edge.
            QVERIFY(inkRight < img.width() - 1);
            // Ink below the first line's height shows the long names really wrapped.
            if (i < 2)
                QVERIFY(inkBottom > line);
        }
    }

    // At the page's smallest width the tool column keeps its form's width,
    // or more where its panel needs more beside the scroll bar (a longer
    // text, a sheet's wider scroll bar): nothing in it is cut at the right,
    // and the step buttons keep their room beside it.
    void toolColumnAtTheSmallestWidth_data()
    {
        QTest::addColumn<QString>("longerText");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("wider");
        // `wider` says whether the column must grow past its form width: it does for a longer
        // check box text and for a 60-pixel scroll bar, and not for the form as it is.
        QTest::newRow("the form's") << QString() << QString() << false;
        QTest::newRow("a longer check box text")
            << QStringLiteral("Draw the lines between the dots of every series") << QString() << true;
        QTest::newRow("a wider scroll bar") << QString() << QStringLiteral("QScrollBar:vertical { width: 60px; }")
                                            << true;
    }

    void toolColumnAtTheSmallestWidth()
    {
        QFETCH(QString, longerText);
        QFETCH(QString, sheet);
        QFETCH(bool, wider);
        QStringList units;
        // 24 parameters overflow the column, so the vertical scroll bar takes width from it.
        for (int i = 0; i < 24; ++i) // enough for the column to scroll
            units << QStringLiteral("V");
        auto page = openPage(10, units);
        Ui_ChartViewPage *ui = page->form();
        // Read before the text or style sheet changes. This is the form's width, 227 as checked in
        // form().
        const int formWidth = ui->toolsFrame->maximumWidth();
        if (!longerText.isEmpty())
            ui->drawLinesCheckBox->setText(longerText);
        page->setStyleSheet(sheet);
        settle(); // the panel's layout, then the page's
        // The page is shrunk to its own minimum width, the hardest case for the column.
        page->resize(page->minimumWidth(), 562);
        settle();

        // The column must grow exactly in the rows marked `wider`, and never shrink below the form
        // width.
        QCOMPARE(ui->toolsFrame->width() > formWidth, wider);
        QVERIFY(ui->toolsFrame->width() >= formWidth);
        QVERIFY(ui->scrollArea->verticalScrollBar()->isVisible());
        QWidget *viewport = ui->scrollArea->viewport();
        // The viewport must be at least as wide as the panel's minimum, so the scroll area never
        // cuts the panel horizontally.
        QVERIFY2(viewport->width() >= ui->scrollAreaWidgetContents->minimumSizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(viewport->width())
                                .arg(ui->scrollAreaWidgetContents->minimumSizeHint().width())));
        for (QWidget *w : ui->scrollAreaWidgetContents->findChildren<QWidget *>()) {
            // Only visible buttons (check boxes included) and combo boxes are measured. Labels and
            // frames are skipped.
            if (!w->isVisible() || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)))
                continue;
            const QRect shown(w->mapTo(viewport, QPoint(0, 0)), w->size());
            QVERIFY2(shown.left() >= 0 && shown.right() < viewport->width(), qPrintable(w->objectName()));
            // A check box narrower than its size hint would have its text cut.
            if (auto *b = qobject_cast<QCheckBox *>(w))
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        }
        // The step buttons at their width, clear of each other and of the column.
        const QRect previous = ui->previousButton->geometry();
        // Both buttons are mapped into page coordinates so their positions compare with the
        // column's. geometry() of Previous is used only for its width.
        const QRect next(ui->nextButton->mapTo(page.get(), QPoint(0, 0)), ui->nextButton->size());
        QVERIFY(previous.width() >= ui->previousButton->minimumWidth());
        QVERIFY(next.width() >= ui->nextButton->minimumWidth());
        // Previous must end at or before the left edge of Next, and Next must end before the tool
        // column starts.
        QVERIFY(ui->previousButton->mapTo(page.get(), QPoint(0, 0)).x() + previous.width() <= next.left());
        QVERIFY(next.right() < ui->toolsFrame->mapTo(page.get(), QPoint(0, 0)).x());
    }

    void legendElement()
    {
        // Index 2, colour 0x0063C0, starting inactive, which the grey box confirms.
        ChartLegendElement e(2, 0x0063C0, QStringLiteral("U"), false, nullptr);
        QVERIFY(e.boxStyle().contains(QLatin1String("rgb(229, 229, 229)")));
        QSignalSpy spy(&e, SIGNAL(elementClicked(int, bool)));
        QTest::mouseClick(&e, Qt::LeftButton);
        // After the click the box takes the colour, written in lowercase hex.
        QCOMPARE(e.boxStyle(),
                 QStringLiteral("#colorRect {background-color: #0063c0; border-radius:5px; border:none; padding-left: 0;}"));
        QCOMPARE(spy.takeFirst(), (QList<QVariant>{2, true}));

        // An indicator's box keeps its look and reports its state.
        ChartLegendElement box(-1, 0x800080, QString(), true, nullptr);
        const QString style = box.boxStyle();
        QSignalSpy boxSpy(&box, SIGNAL(elementClicked(int, bool)));
        QTest::mouseClick(&box, Qt::RightButton);
        QCOMPARE(box.boxStyle(), style);
        QCOMPARE(boxSpy.takeFirst(), (QList<QVariant>{-1, true}));
    }

    void indicatorsAcrossSections()
    {
        // Three sections, so there is a next section to step to.
        auto page = openPage(100001);
        Ui_ChartViewPage *ui = page->form();
        // The indicator channel list holds one entry per parameter, four here.
        QCOMPARE(ui->maxIndicChannList->count(), 4);
        QVERIFY(!page->maxIndicatorBox()->isActive());
        ui->maxCheckBox->setChecked(true);
        QVERIFY(page->maxIndicatorBox()->isActive());
        ui->maxIndicChannList->setCurrentIndex(2);
        ui->maxSpinBox->setValue(25);
        // QDoubleSpinBox::setValue does not emit editingFinished, so it is emitted by hand. This
        // is the signal the drawing's indicator is taken from.
        emit ui->maxSpinBox->editingFinished();
        QCOMPARE(page->drawing().maxIndicator.channel, 2);
        QCOMPARE(page->drawing().maxIndicator.value, 25.0);
        QVERIFY(page->drawing().maxIndicator.on);

        page->on_nextButton_clicked();
        // Runs pending deleteLater calls, so widgets replaced during the section change are gone
        // before they are counted. Exactly one element must remain in the indicator frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ui->maxIndicChannList->count(), 4);
        QCOMPARE(ui->minIndicChannList->count(), 4);
        // The channel choice, the active state and the inactive min box all survive the section
        // change.
        QCOMPARE(ui->maxIndicChannList->currentIndex(), 2);
        QCOMPARE(page->drawing().maxIndicator.channel, 2);
        QVERIFY(page->maxIndicatorBox()->isActive());
        QVERIFY(!page->minIndicatorBox()->isActive());
        QCOMPARE(ui->maxIndicColorFrame->findChildren<ChartLegendElement *>().size(), 1);
    }

    void saveFormats_data()
    {
        QTest::addColumn<QString>("suffix");
        // Raster formats are checked by decoding the file; SVG and PDF by their first bytes.
        for (const char *s : {"png", "jpg", "gif", "bmp", "svg", "pdf"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }

    void saveFormats()
    {
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        auto page = openPage(10);
        // Scripted prompts answer the save dialog from queues instead of showing a dialog. Here
        // the queued path already carries its extension.
        ScriptedPrompts prompts;
        const QString path = dir.filePath(QStringLiteral("chart.") + suffix);
        prompts.fileAnswers.enqueue(path);
        page->on_saveImgButton_clicked();
        QCOMPARE(prompts.count(QStringLiteral("save")), 1);
        QCOMPARE(prompts.calls.first().title, QStringLiteral("Save"));
        QCOMPARE(prompts.count(QStringLiteral("message")), 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(64);
        if (suffix == QLatin1String("svg"))
            QVERIFY(head.contains("<?xml") || head.contains("<svg"));
        else if (suffix == QLatin1String("pdf"))
            QVERIFY(head.startsWith("%PDF"));
        else {
            const QImage img(path);
            QVERIFY(!img.isNull());
            // A raster image must have the chart's own width.
            QCOMPARE(img.width(), page->chartViewer()->getChart()->getWidth());
        }
    }

    // A name typed without an image extension takes the one of the format
    // chosen in the dialog; a name with one keeps it.
    void saveCompletesTheExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        // The filter's pattern supplies the extension. With a dot inside the name, "chart.v2" plus
        // PDF becomes "chart.v2.pdf".
        QTest::newRow("no extension, SVG chosen") << "noext" << "SVG (*.svg)" << "noext.svg";
        QTest::newRow("no extension, JPG chosen") << "noext" << "JPG (*.jpg)" << "noext.jpg";
        QTest::newRow("a dot in the name, PDF chosen") << "chart.v2" << "PDF (*.pdf)" << "chart.v2.pdf";
        // A trailing dot is not doubled: "chart." plus GIF gives "chart.gif".
        QTest::newRow("ending in a dot") << "chart." << "GIF (*.gif)" << "chart.gif";
        // With no filter reported, PNG is the default.
        QTest::newRow("no filter reported") << "noext" << "" << "noext.png";
        // A typed image extension is kept whatever its case, even against the chosen filter.
        QTest::newRow("typed extension kept") << "chart.BMP" << "PNG (*.png)" << "chart.BMP";
    }
    void saveCompletesTheExtension()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QTemporaryDir dir;
        auto page = openPage(10);
        ScriptedPrompts prompts;
        prompts.fileAnswers.enqueue(dir.filePath(typed));
        prompts.filterAnswers.enqueue(filter);
        page->on_saveImgButton_clicked();
        QCOMPARE(prompts.count(QStringLiteral("message")), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        // The format is read from the file's content, not its name. Qt's reader calls JPEG "jpeg",
        // hence the mapping for "jpg".
        const QString format = QString::fromLatin1(QImageReader::imageFormat(dir.filePath(written)));
        const QString suffix = QFileInfo(written).suffix().toLower();
        if (suffix == QLatin1String("pdf")) {
            QFile f(dir.filePath(written));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(4) == "%PDF");
        } else {
            QCOMPARE(format, suffix == QLatin1String("jpg") ? QStringLiteral("jpeg") : suffix);
        }
    }

    // Completing the name must not replace another file unasked.
    void completedNameAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        auto page = openPage(10);
        // "noext" plus the PNG filter completes to this very file, so the save must ask first.
        const QString existing = dir.filePath(QStringLiteral("noext.png"));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
        f.close();
        ScriptedPrompts prompts;
        prompts.fileAnswers.enqueue(dir.filePath(QStringLiteral("noext")));
        prompts.filterAnswers.enqueue(QStringLiteral("PNG (*.png)"));
        // Answering No must leave the earlier content in place.
        prompts.messageAnswers.enqueue(QMessageBox::No);
        page->on_saveImgButton_clicked();
        QCOMPARE(prompts.count(QStringLiteral("message")), 1);
        // The question names the existing file in native separators.
        QVERIFY(prompts.calls.last().text.contains(QDir::toNativeSeparators(existing)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
        f.close();
        // Yes replaces it.
        prompts.fileAnswers.enqueue(dir.filePath(QStringLiteral("noext")));
        prompts.filterAnswers.enqueue(QStringLiteral("PNG (*.png)"));
        prompts.messageAnswers.enqueue(QMessageBox::Yes);
        page->on_saveImgButton_clicked();
        // After Yes the file now holds a PNG, and no second file was made.
        QCOMPARE(QString::fromLatin1(QImageReader::imageFormat(existing)), QStringLiteral("png"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("noext.png")});
    }

    void unwritableTarget()
    {
        auto page = openPage(10);
        ScriptedPrompts prompts;
        // consoleMessage carries the text and a level. Both messages here are at level 3.
        QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
        // The folder does not exist, so the write fails with ENOENT.
        prompts.fileAnswers.enqueue(QStringLiteral("/nonexistent-folder/chart.png"));
        page->on_saveImgButton_clicked();
        QCOMPARE(prompts.count(QStringLiteral("message")), 1);
        QVERIFY(prompts.calls.last().text.contains(QLatin1String("/nonexistent-folder/chart.png")));
        // The failure, then the system's reason.
        QCOMPARE(console.size(), 2);
        QCOMPARE(console.first().at(1).toInt(), 3);
        QCOMPARE(console.last().at(0).toString(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        QCOMPARE(console.last().at(1).toInt(), 3);
        // No answer: nothing written, nothing said.
        page->on_saveImgButton_clicked();
        QCOMPARE(prompts.count(QStringLiteral("message")), 1);
    }

    void saveTells_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("a full disk") << "full";
        QTest::newRow("the folder not synced") << "folder sync";
        QTest::newRow("in place, whole") << "in place";
        QTest::newRow("in place, the sync fails") << "in place, sync";
    }

    // What the Save tells of the file: the system's reason of a failure (the
    // earlier image kept), a folder that could not be synced, and a file
    // written in place, before it is written and when it may be incomplete.
    void saveTells()
    {
        // The end of the save to simulate. Each case decides which shim or closed folder is
        // active.
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chart.png"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier image");
        }
        auto page = openPage(10);
        ScriptedPrompts prompts;
        QSignalSpy console(g_framework, SIGNAL(consoleMessage(QString, int)));
        {
            // The "in place" cases need a folder that refuses new entries. Where the system cannot
            // arrange that, the row is skipped.
            std::unique_ptr<testdb::ClosedFolder> closed;
            if (end.startsWith(QLatin1String("in place"))) {
                closed.reset(new testdb::ClosedFolder(dir.path()));
                if (!closed->isClosed())
                    QSKIP("the folder could not be closed to new files");
            }
            // The shims live only inside this block, so the checks below read the disk without
            // them.
            std::unique_ptr<writeshim::FullDisk> full;
            std::unique_ptr<writeshim::FailingSync> sync;
            if (end == QLatin1String("full"))
                full.reset(new writeshim::FullDisk(dir.path()));
            else if (end == QLatin1String("folder sync"))
                sync.reset(new writeshim::FailingSync(dir.path(), writeshim::FailingSync::Folder));
            else if (end == QLatin1String("in place, sync"))
                sync.reset(new writeshim::FailingSync(dir.path(), writeshim::FailingSync::Files));
            // Called directly, with no dialog, so only the console messages and any failure
            // message box are observed.
            page->saveImage(path);
        }
        // Each console message becomes "<level> <text>" for one comparison.
        QStringList lines;
        for (const QList<QVariant> &c : console)
            lines << QStringLiteral("%1 %2").arg(c.at(1).toInt()).arg(c.at(0).toString());
        const QString native = QDir::toNativeSeparators(path);
        // Level 3 marks failures and level 2 marks notices.
        const QString failed = QStringLiteral("3 The chart image could not be saved to %1.").arg(native);
        const QString inPlace = QStringLiteral("2 The folder of %1 takes no new files: the file is written in place "
                                               "under its name, and it is incomplete until the export ends.")
                                    .arg(native);
        QStringList expected;
        if (end == QLatin1String("full"))
            expected << failed << QStringLiteral("3 ") + QString::fromLocal8Bit(std::strerror(ENOSPC));
        else if (end == QLatin1String("folder sync"))
            expected << QStringLiteral("2 The new file %1 is in place, but its folder could not be brought to the "
                                       "disk: the file may not survive a power loss.")
                            .arg(native);
        else if (end == QLatin1String("in place"))
            expected << inPlace;
        else
            expected << inPlace << failed << QStringLiteral("3 ") + QString::fromLocal8Bit(std::strerror(EIO))
                     << QStringLiteral("3 The file under the name %1 may be incomplete: it was written in place.")
                            .arg(native);
        QCOMPARE(lines, expected);
        // A message box appears only when the failure line was logged.
        QCOMPARE(prompts.count(QStringLiteral("message")), lines.contains(failed) ? 1 : 0);
        // Hidden files are included, so no temporary file is left beside chart.png.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("chart.png")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // On a full disk the earlier content survives. After a failed in-place sync the content is
        // not checked; every other case holds a PNG signature.
        if (end == QLatin1String("full"))
            QCOMPARE(f.readAll(), QByteArray("earlier image"));
        else if (end != QLatin1String("in place, sync"))
            QVERIFY(f.read(8).startsWith("\x89PNG"));
    }

    void trackLineAndDrawing()
    {
        // Two visible series with units V and A.
        auto page = openPage(10, {"V", "A"});
        QChartViewer *viewer = page->chartViewer();
        auto *chart = dynamic_cast<chartlib::XYChart *>(viewer->getChart());
        QVERIFY(chart);
        // Line and dot layer per visible series, the line named name|unit.
        QCOMPARE(chart->getLayerCount(), 4);
        QCOMPARE(chart->getLayerByZ(0)->getDataSet(0)->getDataName(), QStringLiteral("P0|V"));
        // The gap at the fifth point is interpolated on the line layer.
        QCOMPARE(chart->getLayerByZ(0)->getDataSet(0)->getValue(4), 4.0);
        QCOMPARE(chart->getLayerByZ(1)->getDataSet(0)->getValue(4), chartlib::Chart::NoValue);
        page->form()->drawLinesCheckBox->click();
        // Fetched again after the toggle, because the viewer may now hold a new chart.
        chart = dynamic_cast<chartlib::XYChart *>(viewer->getChart());
        QVERIFY(!page->form()->drawLinesCheckBox->isChecked());
        QVERIFY(!page->drawing().drawLines);

        // Grouped by unit: two axes, so the next drawing leaves room for both.
        page->form()->groupByUnitCheckBox->click();
        QCOMPARE(page->drawing().axes.size(), 2);
        QCOMPARE(page->drawing().widthReduction, 160);
    }

    void wheelZoomsAndNavigatorFollows()
    {
        auto page = openPage(10);
        QChartViewer *viewer = page->chartViewer();
        const double width = viewer->getViewPortWidth();
        // The centre of the plot area, so the wheel lands on the chart rather than its margins.
        const QPoint inside(viewer->getPlotAreaLeft() + viewer->getPlotAreaWidth() / 2,
                            viewer->getPlotAreaTop() + viewer->getPlotAreaHeight() / 2);
        QTest::mouseMove(viewer, inside);
        // An upward angle delta of 120 is one wheel notch and must zoom in, which narrows the
        // viewport.
        QWheelEvent wheel(inside, viewer->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewer, &wheel);
        // The zoom may be applied only once events are processed, hence the retrying check.
        QTRY_VERIFY(viewer->getViewPortWidth() < width);
    }

    void sessionModelAndIcons()
    {
        // The page takes the session's model.
        model.reset(new StubChartModel(10, {"V"}));
        g_framework->chartModel = model.get();
        ChartViewPage page(nullptr);
        QCOMPARE(page.loadedModel(), model.get());
        page.updateIcons();
        QVERIFY(!page.form()->nextButton->icon().isNull());
    }

    // Whatever the brightness, each series stays visible (3 : 1) on the chart
    // background: a colour that would not takes the nearest brightness that
    // does; one that does keeps the brightness asked for.
    void brightnessKeepsLinesVisible_data()
    {
        // `light` picks the base palette; the background and brightness (0 to 100) set the theme.
        QTest::addColumn<bool>("light");
        QTest::addColumn<QString>("background");
        QTest::addColumn<int>("brightness");
        QTest::newRow("light, near Bright") << true << "#f0f0f0" << 95;
        QTest::newRow("light, Bright") << true << "#f0f0f0" << 100;
        QTest::newRow("light, middle") << true << "#f0f0f0" << 50;
        QTest::newRow("dark, middle") << false << "#444444" << 50;
        QTest::newRow("dark, Dark") << false << "#444444" << 0;
        QTest::newRow("dark, Bright") << false << "#444444" << 100;
        QTest::newRow("user's white chart, dark palette") << false << "#ffffff" << 90;
    }
    void brightnessKeepsLinesVisible()
    {
        QFETCH(bool, light);
        QFETCH(QString, background);
        QFETCH(int, brightness);
        ChartDrawing drawing;
        drawing.setTheme(light, background, brightness);
        // The palette with brightness alone and no contrast correction, to compare against what
        // the theme keeps.
        const QList<int> asked = ChartDrawing::applyColorBrightness(ChartDrawing::basePalette(light), brightness);
        QCOMPARE(drawing.palette.size(), asked.size());
        const QColor plot(background);
        QSet<int> distinct;
        for (int i = 0; i < asked.size(); ++i) {
            const QColor shown = QColor::fromRgb(QRgb(drawing.palette[i]));
            // Every colour drawn must reach a 3 : 1 contrast against the plot background.
            QVERIFY2(PaletteContrast::ratio(shown, plot) >= 3.0, qPrintable(shown.name()));
            // A colour that already has enough contrast must be left exactly as asked.
            if (PaletteContrast::ratio(QColor::fromRgb(QRgb(asked[i])), plot) >= 3.0)
                QCOMPARE(drawing.palette[i], asked[i]);
            distinct << drawing.palette[i];
        }
        // Each keeps a colour of its own where brightness leaves one.
        if (brightness > 0 && brightness < 100)
            QCOMPARE(distinct.size(), asked.size());
    }

    // After a theme change the legend's boxes show the colours the chart now
    // draws, the brightness included.
    void legendFollowsThePalette()
    {
        // The framework is shared by all tests, so its theme settings are saved here and restored
        // at the end.
        Framework &fw = *g_framework;
        const bool logo = fw.logoColorBlack;
        const QString back = fw.buttonColor12;
        const int brightness = fw.brightness;
        auto page = openPage(10);
        fw.logoColorBlack = true;
        fw.buttonColor12 = QStringLiteral("#f0f0f0");
        fw.brightness = 95;
        // updateIcons makes the page take up the changed theme, and the legend with it.
        page->updateIcons();
        const QList<ChartLegendElement *> elements = page->legendElements();
        QVERIFY(!elements.isEmpty());
        for (ChartLegendElement *e : elements) {
            // Six lowercase hex digits, zero-padded, matching the "#rrggbb" in the box style.
            const QString hex = QStringLiteral("%1").arg(page->drawing().seriesColor(e->getIndex()), 6, 16, QLatin1Char('0'));
            if (e->isActive())
                QVERIFY2(e->boxStyle().contains(QLatin1Char('#') + hex), qPrintable(e->boxStyle()));
            // A hidden series shows its colour once switched on.
            else {
                QTest::mouseClick(e, Qt::LeftButton);
                QVERIFY2(e->boxStyle().contains(QLatin1Char('#') + hex), qPrintable(e->boxStyle()));
            }
        }
        auto *chart = dynamic_cast<chartlib::XYChart *>(page->chartViewer()->getChart());
        QVERIFY(chart);
        // The chart's first data set draws with the colour the legend shows for series 0.
        QCOMPARE(chart->getLayerByZ(0)->getDataSet(0)->getDataColor(), page->drawing().seriesColor(0));
        fw.logoColorBlack = logo;
        fw.buttonColor12 = back;
        fw.brightness = brightness;
    }

    void brightness()
    {
        const QList<int> base{0x0063C0, 0xFE5621};
        // 50 is neutral, 0 gives black and 100 gives white for every colour.
        QCOMPARE(ChartDrawing::applyColorBrightness(base, 50), base);
        QCOMPARE(ChartDrawing::applyColorBrightness(base, 0), (QList<int>{0, 0}));
        QCOMPARE(ChartDrawing::applyColorBrightness(base, 100), (QList<int>{0xFFFFFF, 0xFFFFFF}));
        // 25 %: half way to black, truncated.
        QCOMPARE(ChartDrawing::applyColorBrightness({0x0063C0}, 25), QList<int>{0x003160});
        // 75 %: half way to white.
        QCOMPARE(ChartDrawing::applyColorBrightness({0x0063C0}, 75), QList<int>{0x7FB1DF});
        // A factor of 2.0 yields the second colour itself, and -1 yields the first. The factor is
        // held to the two ends.
        const QColor mid = ChartDrawing::blendColors(QColor(0, 100, 200, 255), QColor(255, 255, 255, 255), 2.0);
        QCOMPARE(mid, QColor(255, 255, 255, 255));
        QCOMPARE(ChartDrawing::blendColors(QColor(10, 20, 30), QColor(0, 0, 0), -1), QColor(10, 20, 30));
    }
};

QUORLOG_TEST_MAIN(TestChartViewPage)
#include "tst_chartviewpage.moc"
