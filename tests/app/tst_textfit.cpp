// Every text the user reads fits the widget that shows it: labels, buttons,
// the items of combo boxes, lists, trees and tables, on every page and in the
// theme windows, in English and Polish, at 1600 x 1000 and at the window's
// smallest size, with the console closed and open; and in every dialog, as it
// opens and at its smallest size.
//
// What a widget paints is recorded through a paint engine of our own, so the
// check sees the font of the widget's present state (a style sheet may paint a
// disabled button in another font than it was laid out in), the text as drawn
// (an item view elides what does not fit) and where it was drawn.
#include "support/DbTestUtil.h"
#include "support/FtpTestServer.h"
#include "support/MoxBSettingsWriter.h"
#include "support/SessionTestUtil.h"
#include "support/TestMain.h"

#include "acquisition/DataFilterPage.h"
#include "acquisition/DeviceDialogsInstall.h"
#include "app/SettingFileDialog.h"
#include "app/Framework.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "app/SourceTypeFile.h"
#include "common/Connections.h"
#include "common/Prompts.h"
#include "database/DeviceCfg.h"
#include "themes/ThemeEditWindow.h"
#include "themes/ThemeWindow.h"
#include "ui_DataFilterPage.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QStandardItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtMath>

#include <memory>

namespace {

// One run of text as a widget painted it, in the widget's coordinates.
struct DrawnText
{
    // The characters of the run as the widget drew them, so an item view's elided text arrives
    // here with its ellipsis and not as the model holds it.
    QString text;
    // The font in force when the run was painted, which may differ from the widget's laid-out
    // font; checkCombo measures every item in it.
    QFont font;
    QRectF box;  // its advance across, its ink up and down
    QRectF clip; // the painter's clip when it was drawn; null without one
};

// Draws nothing and only collects text: each non-blank run goes into texts with its box and the
// painter's clip, both mapped into the widget's coordinates through the last transform the painter
// reported.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming every feature keeps QPainter from emulating any of them itself, so text reaches
    // drawTextItem in logical coordinates and the world transform arrives separately through
    // updateState.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Runs in the order they were painted; drawnTexts hands this list back once the render is
    // done.
    QList<DrawnText> texts;

    // Nothing to set up or flush, so begin and end succeed at once and QPainter can open on the
    // device.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Only the transform is kept: pens, brushes and fonts do not matter here, as drawTextItem
    // takes the font from the text item itself.
    void updateState(const QPaintEngineState &state) override
    {
        // Other state changes carry no new transform, so the stored one stays in force until the
        // painter reports a dirty transform.
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
    }
    // Nothing but text is recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    // p is the start of the run's baseline in the painter's logical coordinates; item.width() is
    // the run's advance.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // A run of spaces has no ink and would never be seen, so it is never recorded and never
        // reported as text that does not fit.
        if (item.text().trimmed().isEmpty())
            return;
        // Across: the advance, as layouts measure text. Up and down: the ink,
        // as a line box taller than its glyphs loses nothing when it is cut.
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text());
        // ink.top() is negative above the baseline: a baseline at y 20 with ink from -9 to +2
        // gives a box from 11 to 22. Across it runs from p.x for the advance, not the ink width,
        // so side bearings do not count.
        const QRectF box(p.x(), p.y() + ink.top(), item.width(), ink.height());
        // Stays a null rectangle when the painter has no clip, which checkClips takes as nothing
        // to check.
        QRectF clip;
        // clipBoundingRect is in the same logical coordinates as p, so it goes through the same
        // transform as the box to land in widget coordinates beside it.
        if (painter()->hasClipping())
            clip = transform.mapRect(painter()->clipBoundingRect());
        texts << DrawnText{item.text(), item.font(), transform.mapRect(box), clip};
    }
    Type type() const override { return QPaintEngine::User; }

private:
    // The world transform QPainter last reported; identity until the first dirty-transform update.
    QTransform transform;
};

// A surface of the widget's size whose only engine is the recording one, for QWidget::render to
// paint on.
class RecordingDevice : public QPaintDevice
{
public:
    // Kept only so metric can report the widget's width and height as the device's.
    explicit RecordingDevice(const QSize &size) : size(size) {}
    // paintEngine is const while the engine collects runs, hence the engine member is mutable.
    QPaintEngine *paintEngine() const override { return &engine; }
    // Public so drawnTexts can read the recorded runs after rendering.
    mutable RecordingEngine engine;

protected:
    // Reports a 96 DPI, 32-bit surface at device pixel ratio 1 of the stored size; every metric
    // not listed reads 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size.width();
        case PdmHeight: return size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is the pixel ratio times devicePixelRatioFScale(); with a ratio of 1 it
        // is the scale itself.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize size;
};

// The texts a widget paints itself (its children not included).
QList<DrawnText> drawnTexts(QWidget *widget)
{
    RecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return device.engine.texts;
}

// The part of the widget that its parents leave on screen. A scroll area
// brings any of its panel into view up and down, so it cuts only across.
QRect shownRect(const QWidget *widget)
{
    QRect r = widget->rect();
    bool scrolls = false;
    for (const QWidget *w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        // A scroll area's viewport has the area itself as its parent, which is how the viewport is
        // recognised here.
        const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        // Once set, scrolls stays set, so every ancestor above a viewport also cuts only across.
        scrolls = scrolls || (area && area->viewport() == parent);
        // mapFrom gives the parent's origin in the widget's coordinates, so the parent's rectangle
        // can be intersected with r directly.
        QRect clip(widget->mapFrom(parent, QPoint(0, 0)), parent->size());
        if (scrolls)
            clip = QRect(clip.left(), r.top(), clip.width(), r.height());
        r &= clip;
    }
    return r;
}

// The class name and at most the three nearest non-empty object names on the way up, outermost
// first, skipping Qt's internal qt_ names: a QLabel named x in box in page gives "QLabel
// page/box/x". An unnamed widget takes its ancestors' names.
QString nameOf(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
            chain.prepend(w->objectName());
            if (chain.size() == 3)
                break;
        }
    }
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       chain.join(QLatin1Char('/')));
}

// One report line's content: widget is nameOf's text, need and have are pixels, what says which
// way the text does not fit.
struct Misfit
{
    QString widget;
    QString text;
    int need;
    int have;
    QString what; // which way it does not fit, or "elided"
};

// Collects misfits across every checkTree call made on it; each widget kind has its own rule for
// the area its text must stay within.
class FitChecker
{
public:
    QList<Misfit> misfits;

    // Visits the root and all its descendants. Hidden or zero-width widgets are passed over; a
    // widget with text whose shown rectangle is empty is reported as cut off with 0 pixels
    // available and its height as the need. A widget of no checked kind is covered only through
    // its children.
    void checkTree(QWidget *root)
    {
        QList<QWidget *> widgets{root};
        widgets << root->findChildren<QWidget *>();
        for (QWidget *w : widgets) {
            // When the root is itself a popup, its children share its window and are checked here.
            if (!w->isVisible() || w->width() <= 0 || w->window() != root->window())
                continue; // popups are checked as windows of their own
            const QRect shown = shownRect(w);
            if (shown.isEmpty()) {
                const QString text = shownText(w);
                if (!text.isEmpty())
                    add(w, text, w->height(), 0, QStringLiteral("height (cut off)"));
                continue;
            }
            if (auto *label = qobject_cast<QLabel *>(w))
                checkLabel(label, shown);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                checkButton(button, shown);
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                checkCombo(combo, shown);
            else if (auto *view = qobject_cast<QAbstractItemView *>(w))
                checkView(view);
            else if (auto *area = qobject_cast<QScrollArea *>(w))
                checkScrollArea(area);
        }
    }

private:
    // The text a label, button or combo box shows; empty for other widgets.
    static QString shownText(const QWidget *w)
    {
        if (auto *label = qobject_cast<const QLabel *>(w))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            return button->text();
        if (auto *combo = qobject_cast<const QComboBox *>(w))
            return combo->currentText();
        return QString();
    }

    // need is rounded up after taking off 0.01, so 120.004 reports 120 while 120.3 reports 121.
    void add(const QWidget *w, const QString &text, qreal need, int have, const QString &what)
    {
        misfits << Misfit{nameOf(w), text, int(qCeil(need - 0.01)), have, what};
    }

    // Every drawn run lies in the allowed rectangle; reports the widest need.
    void checkRuns(const QWidget *w, const QList<DrawnText> &runs, const QRect &allowed, const QString &full)
    {
        if (runs.isEmpty())
            return;
        QRectF all = runs.first().box;
        QString drawn;
        for (const DrawnText &run : runs) {
            all |= run.box;
            drawn += run.text;
        }
        const QString text = full.isEmpty() ? drawn : full;
        // What the contents rectangle would need to hold the text where it is drawn.
        const QRectF need = all | QRectF(allowed);
        // Half a pixel of slack absorbs fractional advances that round past the edge.
        if (need.width() > allowed.width() + 0.5)
            add(w, text, need.width(), allowed.width(), QStringLiteral("width"));
        else
            checkClips(w, runs);
        if (need.height() > allowed.height() + 0.5)
            add(w, text, need.height(), allowed.height(), QStringLiteral("height"));
    }

    // Text drawn into a rectangle is cut at its edges.
    void checkClips(const QWidget *w, const QList<DrawnText> &runs)
    {
        for (const DrawnText &run : runs) {
            if (run.clip.isNull())
                continue;
            const QRectF need = run.box | run.clip;
            if (need.width() > run.clip.width() + 0.5)
                add(w, run.text, need.width(), int(run.clip.width()), QStringLiteral("width (clipped)"));
        }
    }

    // The allowed area is the contents rectangle, inside the frame and margins, cut by what the
    // parents leave shown; rich text is reported as its plain text without markup.
    void checkLabel(QLabel *label, const QRect &shown)
    {
        if (label->text().isEmpty())
            return;
        checkRuns(label, drawnTexts(label), label->contentsRect() & shown,
                  plainText(label->text(), label->textFormat()));
    }

    // Push buttons are allowed the style's contents area (inside the bevel, with room for the
    // icon), check boxes and radio buttons the label area beside their indicator, other buttons
    // such as tool buttons their whole rectangle. The '&' mnemonic markers are dropped from the
    // reported text.
    void checkButton(QAbstractButton *button, const QRect &shown)
    {
        if (button->text().isEmpty())
            return;
        QRect contents = button->rect();
        if (qobject_cast<QPushButton *>(button)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            const bool check = qobject_cast<QCheckBox *>(button);
            contents = button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents
                                                             : QStyle::SE_RadioButtonContents,
                                                       &opt, button);
        }
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        checkRuns(button, drawnTexts(button), contents & shown, text.trimmed());
    }

    // Any item may be the current one: each must fit the field that shows it.
    void checkCombo(QComboBox *combo, const QRect &shown)
    {
        const QList<DrawnText> runs = drawnTexts(combo);
        const QFont font = runs.isEmpty() ? combo->font() : runs.first().font;
        const QFontMetricsF fm(font);
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect field = combo->style()
                                ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                                .adjusted(1, 0, -1, 0)
            & shown;
        for (int i = 0; i < combo->count(); ++i) {
            QString text = combo->itemText(i);
            // A tab is measured as a single space, giving the width the item would take drawn on
            // one line.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '));
            qreal need = fm.horizontalAdvance(text);
            if (!combo->itemIcon(i).isNull())
                need += combo->iconSize().width() + 4;
            if (need > field.width() + 0.5)
                add(combo, combo->itemText(i), need, field.width(), QStringLiteral("width"));
        }
        // The list it opens.
        if (combo->count() == 0)
            return;
        // The opened list belongs to another window and so is skipped by checkTree; it is checked
        // here as a view whose rows scroll by the popup's own means, then closed. processEvents
        // lets the show and the hide take effect.
        combo->showPopup();
        QCoreApplication::processEvents();
        if (combo->view()->isVisible())
            checkView(combo->view(), true);
        combo->hidePopup();
        QCoreApplication::processEvents();
    }

    // scrollers: the view scrolls by other means than its scroll bars (the
    // list a combo box opens).
    void checkView(QAbstractItemView *view, bool scrollers = false)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return;
        QWidget *viewport = view->viewport();
        const QList<DrawnText> runs = drawnTexts(viewport);
        const bool unscrollable = !scrollers && view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        checkClips(view, runs);
        // An item's text keeps a margin on either side.
        const int textMargin = (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) * 2;
        for (const DrawnText &run : runs) {
            // The item a run belongs to is the one under its start.
            const QModelIndex index = view->indexAt(QPointF(run.box.left() + 1, run.box.center().y()).toPoint());
            if (!index.isValid())
                continue;
            QRect cell = view->visualRect(index);
            // With no horizontal scrolling, a cell reaching past the viewport can never be brought
            // into view, so it is cut to the viewport.
            if (view->horizontalScrollBar()->maximum() == 0)
                cell &= viewport->rect(); // nothing scrolls it into view
            const QRectF need = run.box | QRectF(cell);
            if (need.width() > cell.width() + 0.5)
                add(view, run.text, need.width(), cell.width(), QStringLiteral("width"));
            const QString shownText = index.data(Qt::DisplayRole).toString().simplified();
            // Only an ellipsis the view added counts: text that already holds one in the model is
            // shown as it is.
            if (run.text.contains(QChar(0x2026)) && !shownText.contains(QChar(0x2026))) {
                qreal need = 0;
                for (const QString &line : index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n')))
                    need = qMax(need, QFontMetricsF(run.font).horizontalAdvance(line));
                add(view, shownText, need + textMargin, cell.width(), QStringLiteral("elided"));
            }
        }
        // Rows that no scroll bar can bring into view must be inside it.
        if (unscrollable) {
            const QRect area = viewport->rect();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QRect r = view->visualRect(model->index(row, 0, view->rootIndex()));
                if (r.isValid() && r.bottom() > area.bottom())
                    add(view, QStringLiteral("row %1").arg(row), r.bottom() + 1, area.height(),
                        QStringLiteral("height"));
            }
        }
    }

    // A panel in a scroll area scrolls up and down; its controls must fit
    // its width, or they are cut at the right.
    void checkScrollArea(QScrollArea *area)
    {
        QWidget *panel = area->widget();
        if (!panel || !panel->isVisible())
            return;
        const int need = panel->minimumSizeHint().width();
        if (need > area->viewport()->width())
            add(area, QStringLiteral("(panel)"), need, area->viewport()->width(), QStringLiteral("width"));
    }

    // Rich text, declared or detected, goes through QTextDocument to drop its markup; whitespace
    // is collapsed either way so the reported text reads as one line.
    static QString plainText(const QString &text, Qt::TextFormat format)
    {
        if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument doc;
            doc.setHtml(text);
            return doc.toPlainText().simplified();
        }
        return text.simplified();
    }
};

// The connection under which writeDatabase builds the file; it is removed once the file is
// written, before the program opens the file itself.
const QString kDbName = QStringLiteral("textfit_fixture");

// Two instruments with long names, a month of data. The first one's file
// server is FtpTestServer's (plain FTP).
// recorder: a MoxA recorder among the instruments, beside which no other
// kind may be added (the add dialog opens with its Save disabled).
bool writeDatabase(const QString &path, bool recorder = false)
{
    QFile::remove(path);
    QSqlDatabase db = testdb::createSchemaDatabase(kDbName, path);
    if (!db.isOpen())
        return false;
    QStringList statements = {
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable, addresIP, protocolType, "
                       "user, pass) VALUES (1, 'Substation meter north', 4, '/srv/meter', 1, '127.0.0.1', 0, 'meter', "
                       "'%1')")
            .arg(storedPassword::encode(QStringLiteral("pa ss#1"))), // Base64: nothing to quote
        QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                       "VALUES (2, 'Boiler room transducer', 6, '/srv/wex', 0)"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (1, 1, 'U1', 'V')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) "
                       "VALUES (2, 1, 'Active energy import', 'kWh')"),
        QStringLiteral("INSERT INTO Parameters (id, idDevices, name, unit) VALUES (3, 2, 'Temperature', 'degC')"),
    };
    if (recorder)
        statements << QStringLiteral("INSERT INTO Devices (id, name, type, filesPath, onlineCfgEnable) "
                                     "VALUES (3, 'Hall recorder', %1, '/srv/rec', 0)")
                          .arg(int(MoxA));
    // The first day starts at a fixed UTC midnight; each later day adds 86400000 ms, and the value
    // is day × 10 plus the parameter, so day 2 of parameter 3 holds 23.
    const qint64 first = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    for (int day = 0; day < 31; ++day)
        for (int p = 1; p <= 3; ++p)
            statements << QStringLiteral("INSERT INTO Data (idParameters, value, flag, dateTime) "
                                         "VALUES (%1, %2, 0, %3)")
                              .arg(p)
                              .arg(day * 10 + p)
                              .arg(first + day * 86400000LL);
    // All statements run in one transaction; testdb::exec gathers their errors, and the commit
    // happens whatever they are, the result saying whether any failed.
    db.transaction();
    const QStringList errors = testdb::exec(db, statements);
    db.commit();
    Connections::remove(kDbName);
    return errors.isEmpty();
}

} // namespace

// Each data row puts the program into a language, a session and a page or dialog, then checks
// every visible text against the area it is drawn in, logging each misfit and failing once with
// their number.
class TestTextFit : public QObject
{
    Q_OBJECT

    ScriptedPrompts *prompts = nullptr;
    // The file in the temporary folder that every database session is rewritten into before it
    // opens.
    QString dbPath;
    // Lets openSession skip reopening when consecutive rows share a kind; cleared whenever the
    // session is closed.
    QString session; // what is open: "", "database", "ZelB", "MoxB"

    MainWindow *window() { return g_framework->mainWindow.data(); }

    // Nothing happens when the language is already in force and a window exists. Otherwise the
    // window is looked up again after the switch, shown, and any session closed, so every row
    // starts a language without one.
    void setLanguage(const QString &code)
    {
        if (currentLanguage() == code && window())
            return;
        g_framework->setLanguage(code, true);
        settle();
        QVERIFY(window());
        window()->show();
        // Each language starts without a session.
        window()->on_actionClosedata_triggered();
        settle();
        session.clear();
    }

    // Closes what is open and opens the kind asked for: the database kinds rewrite the file first,
    // the recorder kind with the recorder among the instruments; ZelB loads its example; MoxB
    // loads its example and then a settings file generated in the current language with sections 1
    // and 2. An empty kind leaves no session open.
    void openSession(const QString &kind)
    {
        if (session == kind)
            return;
        window()->on_actionClosedata_triggered();
        settle();
        if (kind == QLatin1String("database") || kind == QLatin1String("recorder database")) {
            QVERIFY(writeDatabase(dbPath, kind == QLatin1String("recorder database")));
            g_framework->openFile(dbPath, INTERNAL_DB, 0, {});
        } else if (kind == QLatin1String("ZelB")) {
            window()->loadExample(ZelB);
        } else if (kind == QLatin1String("MoxB")) {
            window()->loadExample(MoxB);
            settle();
            const auto language = currentLanguage() == QLatin1String("pl") ? moxbsettings::Language::Polish
                                                                            : moxbsettings::Language::English;
            const QString settings = writeTemp(QStringLiteral("settings.MoxBArch.csv"),
                                               moxbsettings::csv(moxbsettings::sections(
                                                   language, {QStringLiteral("1"), QStringLiteral("2")})));
            g_framework->openFile(settings, MoxB, MoxB_SETTING_FILE_CSV, {});
        }
        settle();
        // Waits until the session is open, except for the empty kind, where nothing opens.
        QTRY_VERIFY(g_framework->getSessionInfo().isOpen || kind.isEmpty());
        session = kind;
    }

    // Sets the window's checkable console button, as a user toggles it, so the console opens or
    // closes through the program's own handling.
    void setConsole(bool open)
    {
        window()->findChild<QToolButton *>(QStringLiteral("consoleButton"))->setChecked(open);
    }

    // Pending events run first so layouts settle. Each misfit becomes a line such as 1600x1000
    // console: QLabel page/box/x "Text" needs width 130, has 100, and a line already in the report
    // is not added again.
    void checkAt(QWidget *root, const QString &where, QStringList &report)
    {
        QCoreApplication::processEvents();
        FitChecker checker;
        checker.checkTree(root);
        for (const Misfit &m : checker.misfits) {
            const QString line = QStringLiteral("%1: %2 \"%3\" needs %4 %5, has %6")
                                     .arg(where, m.widget, m.text, m.what)
                                     .arg(m.need)
                                     .arg(m.have);
            if (!report.contains(line))
                report << line;
        }
    }

    // The page under both window sizes, console closed and open; prepare
    // puts the page into the state to check and names further windows
    // (popups) to check with it.
    void walk(const std::function<QList<QWidget *>()> &prepare, QStringList &report)
    {
        for (bool console : {false, true}) {
            setConsole(console);
            for (bool smallest : {false, true}) {
                QCoreApplication::processEvents();
                const QSize size = smallest ? window()->minimumSizeHint() : QSize(1600, 1000);
                window()->resize(size);
                QCoreApplication::processEvents();
                const QList<QWidget *> popups = prepare ? prepare() : QList<QWidget *>();
                QCoreApplication::processEvents();
                // The label gives the size the window actually took, which may differ from the one
                // asked for.
                const QString where = QStringLiteral("%1x%2%3")
                                          .arg(window()->width())
                                          .arg(window()->height())
                                          .arg(console ? QStringLiteral(" console") : QString());
                checkAt(window(), where, report);
                for (QWidget *popup : popups) {
                    checkAt(popup, where + QStringLiteral(" popup"), report);
                    popup->hide();
                }
            }
        }
        setConsole(false);
    }

    DataFilterPage *filterPage()
    {
        return qobject_cast<DataFilterPage *>(window()->cachedPages().value(MainWindow::DATA_FILTER_PAGE));
    }

    // What each row of the walk does with its page before it is checked.
    std::function<QList<QWidget *>()> stateAction(const QString &state)
    {
        if (state == QLatin1String("device selected")) {
            return [this]() {
                QTreeView *tree = filterPage()->form()->treeView;
                tree->selectionModel()->select(tree->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
                return QList<QWidget *>();
            };
        }
        if (state == QLatin1String("calendar")) {
            return [this]() {
                QDateEdit *edit = filterPage()->form()->dateEnd;
                // A press on the arrow opens the popup.
                QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
                QWidget *popup = edit->calendarWidget()->window();
                return popup->isVisible() ? QList<QWidget *>{popup} : QList<QWidget *>{edit};
            };
        }
        if (state == QLatin1String("5 columns") || state == QLatin1String("16 columns")) {
            // Two columns besides the parameters: 5 columns checks 3 parameters, 16 columns checks
            // 14.
            const int params = state.split(QLatin1Char(' ')).first().toInt() - 2;
            return [this, params]() {
                QWidget *page = window()->cachedPages().value(MainWindow::REPORT_VIEW_PAGE);
                auto *list = page->findChild<QListWidget *>(QStringLiteral("basicReportParametersSelectionList"));
                // The first params items are checked and the rest cleared, whatever the previous
                // row left checked.
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(i < params ? Qt::Checked : Qt::Unchecked);
                // Minute intervals, then the report is generated and given time to finish before
                // its size is adjusted to the new columns.
                page->findChild<QRadioButton *>(QStringLiteral("basicReportIntervalMinutes"))->setChecked(true);
                page->findChild<QPushButton *>(QStringLiteral("generateBasicReportButton"))->click();
                settle();
                page->findChild<QPushButton *>(QStringLiteral("adjustBasicReportSizeButton"))->click();
                QCoreApplication::processEvents();
                return QList<QWidget *>();
            };
        }
        if (state == QLatin1String("theme chooser") || state == QLatin1String("theme editor")) {
            const bool editor = state == QLatin1String("theme editor");
            return [this, editor]() {
                // Unchecked first and then checked, so the chooser opens afresh even if the
                // previous pass left it open.
                auto *toggle = window()->findChild<QPushButton *>(QStringLiteral("themeToggle"));
                toggle->setChecked(false);
                settle();
                toggle->setChecked(true);
                settle();
                if (editor) {
                    window()->themeChooser()->findChild<QToolButton *>(QStringLiteral("UserThemeButton"))->click();
                    settle();
                }
                return QList<QWidget *>();
            };
        }
        return nullptr;
    }

    // A window the program opened, as it opens and, where it can be made
    // smaller, at its smallest size. A panel inside the main window is
    // checked where it stands.
    void walkWindow(QWidget *dialog, QStringList &report)
    {
        if (!dialog->isVisible())
            dialog->show();
        QCoreApplication::processEvents();
        if (!dialog->isWindow()) {
            checkAt(dialog, QStringLiteral("in the window"), report);
            return;
        }
        const auto checkHere = [&]() {
            QCoreApplication::processEvents();
            checkAt(dialog, QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height()), report);
        };
        checkHere();
        const QSize opened = dialog->size();
        QSize smallest = dialog->minimumSize();
        // minimumSize is 0 x 0 unless a minimum was set, which isEmpty catches.
        if (smallest.isEmpty())
            smallest = dialog->minimumSizeHint(); // invalid without a layout
        if (smallest.isValid() && smallest != opened) {
            dialog->resize(smallest);
            checkHere();
            dialog->resize(opened);
        }
    }

    // A named push button anywhere below the data filter page.
    QPushButton *filterPageButton(const char *name)
    {
        return filterPage()->findChild<QPushButton *>(QLatin1String(name));
    }

    // Selects the first top-level tree row whose text contains name and fails the test when none
    // does.
    void selectDevice(const QString &name)
    {
        QTreeView *tree = filterPage()->form()->treeView;
        const QModelIndexList found =
            tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchContains);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        tree->selectionModel()->select(found.first(), QItemSelectionModel::ClearAndSelect);
        QCoreApplication::processEvents();
    }

    // Opens the dialog the way the program does. A dialog the program runs
    // modally arrives in Prompts::exec, whose answer gets check; others are
    // returned to be checked.
    QWidget *openDialog(const QString &dialog, const std::function<int(QDialog *)> &check)
    {
        // Answers a dialog by clicking the named tool button in it and reporting it rejected.
        const auto picking = [](const char *button) {
            return [button](QDialog *d) {
                d->findChild<QToolButton *>(QLatin1String(button))->click();
                return int(QDialog::Rejected);
            };
        };
        if (dialog == QLatin1String("about")) {
            prompts->execAnswers << check;
            window()->on_actionAbout_triggered();
        } else if (dialog == QLatin1String("device selector")) {
            prompts->execAnswers << check;
            window()->on_openDeviceButton_clicked();
        } else if (dialog == QLatin1String("example selector")) {
            prompts->execAnswers << check;
            window()->on_actionExamples_triggered();
        } else if (dialog == QLatin1String("ZelC source selector")) {
            prompts->execAnswers << picking("ZelC_button") << check;
            window()->on_openDeviceButton_clicked();
            session.clear(); // choosing a type closes the session
        } else if (dialog == QLatin1String("MoxB source selector")) {
            prompts->execAnswers << picking("MoxB_button") << check;
            window()->on_openDeviceButton_clicked();
            session.clear();
        } else if (dialog == QLatin1String("settings file question")) {
            // Nothing in the program opens it any more (a message box asks instead).
            auto *question = new SettingFileDialog(window());
            // Closing it after the check, as dialogs() does for windows it is handed, also deletes
            // it.
            question->setAttribute(Qt::WA_DeleteOnClose);
            return question;
        } else if (dialog == QLatin1String("theme editor")) {
            // Opens the theme chooser and its user theme, then hands back the editor window found
            // among the main window's children.
            window()->findChild<QPushButton *>(QStringLiteral("themeToggle"))->setChecked(true);
            settle();
            window()->themeChooser()->findChild<QToolButton *>(QStringLiteral("UserThemeButton"))->click();
            settle();
            return window()->findChild<ThemeEditWindow *>();
        } else if (dialog == QLatin1String("PDF options")) {
            // The options dialog comes with the PDF export, which needs a report: a 5-column one
            // is made first.
            window()->changePage(MainWindow::REPORT_VIEW_PAGE);
            settle();
            stateAction(QStringLiteral("5 columns"))(); // a report to export
            prompts->execAnswers << check;
            window()->cachedPages()
                .value(MainWindow::REPORT_VIEW_PAGE)
                ->findChild<QPushButton *>(QStringLiteral("exportBasicReportToPdfButton"))
                ->click();
        } else if (dialog.startsWith(QLatin1String("energy"))) {
            // The page removes its energy tab, but its buttons' slots remain.
            window()->changePage(MainWindow::REPORT_VIEW_PAGE);
            settle();
            QWidget *page = window()->cachedPages().value(MainWindow::REPORT_VIEW_PAGE);
            prompts->execAnswers << check;
            // Both peak fields get the same hour range before the add.
            if (dialog == QLatin1String("energy tariff")) {
                for (const char *peaks : {"summerTariffPeaksLine", "winterTariffPeaksLine"})
                    page->findChild<QLineEdit *>(QLatin1String(peaks))->setText(QStringLiteral("7-13"));
                page->findChild<QPushButton *>(QStringLiteral("addTariffButton"))->click();
            } else {
                // Its button waits for an energy report, which nothing makes.
                QMetaObject::invokeMethod(page, "on_addVirtualRowButton_clicked");
            }
        } else {
            window()->changePage(MainWindow::DATA_FILTER_PAGE);
            settle();
            if (dialog == QLatin1String("template save")) {
                // A template holds the parameters checked in the tree.
                filterPage()->model()->item(0)->child(1)->child(0)->setCheckState(Qt::Checked);
                prompts->execAnswers << check;
                filterPageButton("saveCfg2TemplButton")->click();
            } else if (dialog == QLatin1String("template load")) {
                prompts->execAnswers << check;
                filterPageButton("loadCfgTemplButton")->click();
            } else if (dialog == QLatin1String("instrument add")) {
                prompts->execAnswers << check;
                filterPageButton("addNewDeviceButton")->click();
            } else {
                // Editing, importing and downloading each act on the selected instrument, so the
                // first one is selected before its button is clicked.
                selectDevice(QStringLiteral("Substation meter north"));
                prompts->execAnswers << check;
                if (dialog == QLatin1String("instrument edit"))
                    filterPageButton("editDeviceButton")->click();
                else if (dialog == QLatin1String("import"))
                    filterPageButton("importDataButton")->click();
                else if (dialog == QLatin1String("file server"))
                    filterPageButton("downloadDataButton")->click();
            }
        }
        // Null when the dialog went through Prompts::exec and check has already seen it.
        return nullptr;
    }

private slots:
    // Text widths depend on the font, so the test stops at once unless the requested family
    // resolves to DejaVu Sans.
    void initTestCase()
    {
        // The font the program gets on X11 without a desktop's settings.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
        g_framework = new Framework();
        g_framework->createMainWindow();
        window()->show();
        prompts = new ScriptedPrompts();
        installDeviceDialogs(); // as the program does at start
        dbPath = QDir(QDir::tempPath()).filePath(QStringLiteral("textfit.qdb"));
    }

    // The theme toggle is unchecked after each row, so the chooser does not stay open into the
    // next one.
    void cleanup()
    {
        window()->findChild<QPushButton *>(QStringLiteral("themeToggle"))->setChecked(false);
        settle();
    }

    void cleanupTestCase()
    {
        delete prompts;
    }

    // Each of the 18 rows in English and in Polish, 36 in all, named like "pl ZelB
    // REPORT_VIEW_PAGE, 5 columns" or "en no session WELCOME_PAGE".
    void pages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sessionKind");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("state");
        const struct
        {
            const char *session;
            MainWindow::EPageIndexes page;
            const char *state;
        } rows[] = {
            {"", MainWindow::WELCOME_PAGE, ""},
            {"", MainWindow::WELCOME_PAGE, "theme chooser"},
            {"", MainWindow::WELCOME_PAGE, "theme editor"},
            {"", MainWindow::DIGITAL_SIGN_PAGE, ""},
            {"database", MainWindow::DATA_FILTER_PAGE, ""},
            {"database", MainWindow::DATA_FILTER_PAGE, "device selected"},
            {"database", MainWindow::DATA_FILTER_PAGE, "calendar"},
            {"ZelB", MainWindow::TABLE_VIEW_PAGE, ""},
            {"ZelB", MainWindow::CHART_VIEW_PAGE, ""},
            {"ZelB", MainWindow::REPORT_VIEW_PAGE, ""},
            {"ZelB", MainWindow::REPORT_VIEW_PAGE, "5 columns"},
            {"ZelB", MainWindow::REPORT_VIEW_PAGE, "16 columns"},
            {"ZelB", MainWindow::CSV_EXPORT_PAGE, ""},
            {"MoxB", MainWindow::TABLE_VIEW_PAGE, ""},
            {"MoxB", MainWindow::CHART_VIEW_PAGE, ""},
            {"MoxB", MainWindow::REPORT_VIEW_PAGE, ""},
            {"MoxB", MainWindow::CSV_EXPORT_PAGE, ""},
            {"MoxB", MainWindow::DEVICE_SETTINGS_PAGE, ""},
        };
        const QMetaEnum pageNames = QMetaEnum::fromType<MainWindow::EPageIndexes>();
        for (const char *lang : {"en", "pl"})
            for (const auto &row : rows)
                QTest::addRow("%s %s %s%s%s", lang, *row.session ? row.session : "no session",
                              pageNames.valueToKey(row.page), *row.state ? ", " : "", row.state)
                    << QString::fromLatin1(lang) << QString::fromLatin1(row.session) << int(row.page)
                    << QString::fromLatin1(row.state);
    }

    void pages()
    {
        QFETCH(QString, language);
        QFETCH(QString, sessionKind);
        QFETCH(int, page);
        QFETCH(QString, state);
        setLanguage(language);
        openSession(sessionKind);
        // Only the page under test sets the window's smallest size.
        window()->removeCachedPages(0);
        settle();
        window()->changePage(page);
        settle();
        // The record count arrives from a task of its own.
        if (page == MainWindow::DATA_FILTER_PAGE)
            QTRY_COMPARE(filterPage()->form()->dataRecordsValueLabel->text(), QStringLiteral("93"));
        QStringList report;
        walk(stateAction(state), report);
        // Every misfit is logged before the single failure, so one run shows all of them.
        for (const QString &line : report)
            qWarning().noquote() << line;
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(report.size())));
    }

    // Each of the 17 rows in both languages, 34 in all; the recorder database row is named with "
    // beside a recorder" after its dialog's name.
    void dialogs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sessionKind");
        QTest::addColumn<QString>("dialog");
        const struct
        {
            const char *session;
            const char *dialog;
        } rows[] = {
            {"", "about"},
            {"", "device selector"},
            {"", "example selector"},
            {"", "ZelC source selector"},
            {"", "MoxB source selector"},
            {"", "settings file question"},
            {"", "theme editor"},
            {"database", "instrument add"},
            {"recorder database", "instrument add"},
            {"database", "instrument edit"},
            {"database", "import"},
            {"database", "file server"},
            {"database", "template save"},
            {"database", "template load"},
            {"ZelB", "PDF options"},
            {"ZelB", "energy tariff"},
            {"ZelB", "energy extra row"},
        };
        for (const char *lang : {"en", "pl"})
            for (const auto &row : rows)
                QTest::addRow("%s %s%s", lang, row.dialog,
                              qstrcmp(row.session, "recorder database") == 0 ? " beside a recorder" : "")
                    << QString::fromLatin1(lang) << QString::fromLatin1(row.session) << QString::fromLatin1(row.dialog);
    }

    // The file server row needs a plain FTP server serving a temporary folder with two CSV files
    // under archive and a text file at its root, and is skipped when none can start. execAnswers
    // is cleared before and after, so an unused answer does not reach another row.
    void dialogs()
    {
        QFETCH(QString, language);
        QFETCH(QString, sessionKind);
        QFETCH(QString, dialog);
        std::unique_ptr<FtpTestServer> server;
        QTemporaryDir served;
        if (dialog == QLatin1String("file server")) {
            FTP_SERVER_AVAILABLE_OR_SKIP();
            QVERIFY(served.isValid());
            QDir(served.path()).mkpath(QStringLiteral("archive/2024"));
            for (const char *name : {"archive/2024/meter_2024-03.csv", "archive/meter_events.csv", "readme.txt"}) {
                QFile file(served.filePath(QLatin1String(name)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("1;2;3\n");
            }
            server = std::make_unique<FtpTestServer>();
            QVERIFY2(server->start(served.path(), FtpTestServer::Plain), qPrintable(server->error()));
        }
        setLanguage(language);
        openSession(sessionKind);
        window()->resize(1600, 1000);
        settle();

        QStringList report;
        int shown = 0;
        prompts->execAnswers.clear();
        const auto check = [&](QDialog *d) {
            ++shown;
            walkWindow(d, report);
            d->hide();
            return int(QDialog::Rejected);
        };
        // A dialog handed back rather than run modally is walked here; a window is closed
        // afterwards, while a panel inside the main window stays.
        if (QWidget *opened = openDialog(dialog, check)) {
            ++shown;
            walkWindow(opened, report);
            if (opened->isWindow())
                opened->close();
        }
        settle();
        prompts->execAnswers.clear();
        // Exactly one dialog must have been checked, whether through Prompts::exec or handed back
        // by openDialog.
        QCOMPARE(shown, 1);
        for (const QString &line : report)
            qWarning().noquote() << line;
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(report.size())));
    }
};

QUORLOG_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
