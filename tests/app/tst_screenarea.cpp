// Windows with a size of their own on a small screen's free area: each opens
// within it, frame included, at most as large as the area, where its parent
// centres it but moved into the area, with every control in reach.
#include "support/TestMain.h"

#include "acquisition/DataImportDialog.h"
#include "acquisition/DeviceEditDialog.h"
#include "acquisition/FiltersCfgSelectDialog.h"
#include "app/AboutDialog.h"
#include "app/DeviceSelectDialog.h"
#include "app/MoxBSourceDataSelectorDialog.h"
#include "app/SettingFileDialog.h"
#include "app/SourceDataSelectorDialog.h"
#include "app/guidePage.h"
#include "common/ScreenArea.h"
#include "export/PdfConverterDialog.h"
#include "reports/EnergyReportDialogs.h"
#include "support/ScreenFit.h"
#include "support/SessionTestUtil.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

using Make = std::function<QWidget *(QWidget *parent)>;

DeviceCfg localDevice()
{
    DeviceCfg cfg;
    cfg.id = 7;
    cfg.name = QStringLiteral("meter");
    cfg.type = ZelB;
    cfg.filesPath = QDir::tempPath();
    return cfg;
}

// The windows, each with the size its form or constructor gives it.
const QList<QPair<const char *, Make>> &windows()
{
    static const QList<QPair<const char *, Make>> list = {
        {"import and download", [](QWidget *p) { return new DataImportDialog(0, localDevice(), p); }},
        {"device choice", [](QWidget *p) { return new DeviceSelectDialog(p); }},
        {"device edit", [](QWidget *p) { return new DeviceEditDialog(DeviceEditDialog::AddDevice, false, false, 0, p); }},
        {"filter settings", [](QWidget *p) { return new FiltersCfgSelectDialog(p); }},
        {"settings file", [](QWidget *p) { return new SettingFileDialog(p); }},
        {"data source", [](QWidget *p) { return new SourceDataSelectorDialog(p); }},
        {"MoxB data source", [](QWidget *p) { return new MoxBSourceDataSelectorDialog(p); }},
        {"about", [](QWidget *p) { return new AboutDialog(p); }},
        {"PDF title", [](QWidget *p) { return new PdfConverterDialog(QStringLiteral("Report"), p); }},
        {"energy tariff", [](QWidget *p) { return new AddEnergyTariffDialog(p); }},
        {"energy extra row", [](QWidget *p) { return new EnergyReportExtraRowSelectDialog(p); }},
        // The guide opens as a window of its own, without parent.
        {"guide", [](QWidget *) { return new guidePage(nullptr); }},
    };
    return list;
}

} // namespace

class TestScreenArea : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        screenArea::setAvailable(QRect(0, 0, 1920, 1080));
    }

    void windowsOpenWithinTheArea_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("area");
        // Where the parent window stands in the area, as a share of the room
        // its frame leaves: in the middle, or at the bottom right corner,
        // where a window centred over it would stick out.
        QTest::addColumn<QPointF>("parentAt");
        const struct
        {
            const char *name;
            QRect area;
        } areas[] = {
            {"1280 x 720", QRect(0, 0, 1280, 720)},
            {"1366 x 768 below a 28 pixel panel", QRect(0, 28, 1366, 740)},
        };
        for (const auto &w : windows())
            for (const auto &a : areas) {
                QTest::addRow("%s, %s", w.first, a.name) << w.first << a.area << QPointF(0.5, 0.5);
                QTest::addRow("%s, %s, parent in the corner", w.first, a.name) << w.first << a.area << QPointF(1, 1);
            }
    }

    void windowsOpenWithinTheArea()
    {
        QFETCH(QString, window);
        QFETCH(QRect, area);
        QFETCH(QPointF, parentAt);
        screenArea::setAvailable(area);
        Make make;
        for (const auto &w : windows())
            if (window == QLatin1String(w.first))
                make = w.second;
        QVERIFY(make);

        QWidget parent;
        parent.resize(600, 400);
        parent.show();
        settle();
        const QSize parentFrame = parent.frameGeometry().size();
        parent.move(area.topLeft()
                    + QPoint(int(parentAt.x() * (area.width() - parentFrame.width())),
                             int(parentAt.y() * (area.height() - parentFrame.height()))));
        settle();
        QVERIFY(area.contains(parent.frameGeometry()));

        std::unique_ptr<QWidget> opened(make(&parent));
        const QSize wanted = opened->size();
        opened->show();
        settle();
        QVERIFY(opened->isVisible());
        // As large as it was made where the area holds it, otherwise the area
        // less the frame.
        const QSize frame = opened->frameGeometry().size() - opened->size();
        QCOMPARE(opened->size(), wanted.boundedTo(area.size() - frame).expandedTo(opened->minimumSize()));
        const QString why = unreachable(opened.get(), area);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(opened->property(screenArea::framedProperty).toBool());
        // Centred over its parent where that keeps it in the area.
        if (opened->parentWidget() && parentAt == QPointF(0.5, 0.5) && opened->size() == wanted) {
            const QPoint offCentre = opened->frameGeometry().center() - parent.frameGeometry().center();
            QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= frame.height(),
                     qPrintable(QStringLiteral("%1,%2 from the parent's centre").arg(offCentre.x()).arg(offCentre.y())));
        }
    }

    // The import and download dialog (1129 x 764 as made) on a 1280 x 720
    // screen: the whole height of the area, its Close button on the screen.
    void importDialogFitsSmallScreen()
    {
        const QRect area(0, 0, 1280, 720);
        screenArea::setAvailable(area);
        DataImportDialog dialog(0, localDevice());
        QCOMPARE(dialog.size(), QSize(1129, 764));
        dialog.show();
        settle();
        QCOMPARE(dialog.frameGeometry().height(), area.height());
        QCOMPARE(dialog.width(), 1129);
        QPushButton *close = dialog.findChild<QPushButton *>(QStringLiteral("closeButton"));
        QVERIFY(close && close->isVisible());
        QVERIFY(area.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size())));
        close->click();
        QVERIFY(!dialog.isVisible());
    }
};

QUORLOG_TEST_MAIN(TestScreenArea)
#include "tst_screenarea.moc"
