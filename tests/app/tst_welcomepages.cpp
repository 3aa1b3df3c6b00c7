// Welcome page logo and version, the about box, and the user guide window.
#include "support/TestMain.h"

#include "app/AboutDialog.h"
#include "app/Framework.h"
#include "app/Language.h"
#include "app/WelcomePage.h"
#include "app/guidePage.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBrowser>
#include <QTextDocument>

// Tests for the welcome page, the about box and the user guide window. Each slot builds its widget
// fresh, and cleanup puts back the framework state the rows change.
class TestWelcomePages : public QObject
{
    Q_OBJECT

    void storeLanguage(const QString &code)
    {
        // Writes the "lang" key to the framework's INI config file. sync flushes it, so a
        // guidePage built right afterwards (as in guideLanguage) reads the stored code.
        QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("lang"), code);
        settings.sync();
    }

private slots:
    void initTestCase()
    {
        // Created once before any test: the pages read the theme, the logo colour and the config
        // path from this shared object.
        g_framework = new Framework();
    }

    void cleanup()
    {
        // Runs after every row, so a language, logo colour or theme set by one row does not leak
        // into the next. The logo goes back to black and the theme back to light.
        setCurrentLanguage(QStringLiteral("en"));
        g_framework->logoColorBlack = true;
        g_framework->lightTheme = true;
    }

    void logoStyleSheet_data()
    {
        // theme is the index given to loadTheme. Each row pairs it with the logo resource the page
        // must pick; the gold, red and blue rows check which of the two shades those themes fall
        // to, e.g. theme 3 with pl expects logo_dark_pl.
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("resource");
        QTest::newRow("dark, en") << 0 << "en" << ":/reports/logo_dark_en";
        QTest::newRow("dark, pl") << 0 << "pl" << ":/reports/logo_dark_pl";
        QTest::newRow("light, en") << 1 << "en" << ":/reports/logo_light_en";
        QTest::newRow("light, pl") << 1 << "pl" << ":/reports/logo_light_pl";
        QTest::newRow("gold, pl") << 2 << "pl" << ":/reports/logo_light_pl";
        QTest::newRow("red, pl") << 3 << "pl" << ":/reports/logo_dark_pl";
        QTest::newRow("blue, en") << 4 << "en" << ":/reports/logo_light_en";
    }

    void logoStyleSheet()
    {
        QFETCH(int, theme);
        QFETCH(QString, language);
        QFETCH(QString, resource);

        // Theme and language are set before the WelcomePage is constructed, because the stylesheet
        // is compared right after construction.
        g_framework->loadTheme(theme);
        QVERIFY(setCurrentLanguage(language));
        WelcomePage page;
        QLabel *logo = page.findChild<QLabel *>(QStringLiteral("logo"));
        QCOMPARE(logo->styleSheet(), QStringLiteral("background-image: url(") + resource
                                         + QStringLiteral(");background-position: top center;background-repeat: no-repeat;"));
        // A wrong path could still match the stylesheet text, so the resource is also loaded; a
        // null pixmap fails and prints the path.
        QVERIFY2(!QPixmap(resource).isNull(), qPrintable(resource));

        // changeLogo follows a later theme change.
        g_framework->logoColorBlack = !g_framework->logoColorBlack;
        // After the logo colour flag is flipped, changeLogo must move the stylesheet away from the
        // one chosen at construction.
        page.changeLogo();
        QVERIFY(logo->styleSheet() != QStringLiteral("background-image: url(") + resource
                                          + QStringLiteral(");background-position: top center;background-repeat: no-repeat;"));
        // cleanup resets only the flags and the language, so the theme loaded by this row is put
        // back to light here.
        g_framework->loadTheme(Framework::ThemeLight);
    }

    void welcomeVersionAndPictures()
    {
        WelcomePage page;
        QCOMPARE(page.objectName(), QStringLiteral("WelcomePage"));
        // The welcome page shows "Version " without a colon, unlike the about box's "Version: ".
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("versionLabel"))->text(), QStringLiteral("Version 1.3.4"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("Quorlog"))->text(), QStringLiteral("Quorlog"));
        QVERIFY(!page.findChild<QLabel *>(QStringLiteral("mainImage"))->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!page.findChild<QLabel *>(QStringLiteral("grayBackgr"))->pixmap(Qt::ReturnByValue).isNull());
    }

    // A short page (a small screen, the console shown): the picture is drawn
    // smaller, its proportions kept, and the name and version keep the height
    // their texts need; a high one shows the picture as it is, never larger.
    void welcomePictureGivesWay_data()
    {
        // A height of 0 is raised to the page's minimum size hint by the resize below, so that row
        // tests the smallest page.
        QTest::addColumn<int>("height");
        QTest::newRow("as low as the page can be") << 0;
        QTest::newRow("lower than the picture") << 450;
        QTest::newRow("higher than the picture") << 900;
    }

    void welcomePictureGivesWay()
    {
        QFETCH(int, height);
        WelcomePage page;
        const QPixmap full = page.findChild<QLabel *>(QStringLiteral("mainImage"))->pixmap(Qt::ReturnByValue);
        page.resize(1000, qMax(height, page.minimumSizeHint().height()));
        page.show();
        // Waiting for the window to be exposed lets the layout and the picture's rescaling run
        // before any size is read.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The page's minimum must be below the picture's full height, or a short page would never
        // make the picture give way.
        QVERIFY(page.minimumSizeHint().height() < full.height());
        auto *picture = page.findChild<QLabel *>(QStringLiteral("mainImage"));
        const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
        // The shown height is the full height capped by the label's contents. For example, were
        // the picture 600 px high in a 400 px label, it would be shown 400 px high; with a 900 px
        // page it would stay 600.
        QCOMPARE(shown.height(), qMin(full.height(), picture->contentsRect().height()));
        // Its proportions, to the pixel the scaling rounds to.
        QVERIFY(qAbs(shown.width() - double(full.width()) * shown.height() / full.height()) <= 1);
        for (const char *name : {"Quorlog", "versionLabel"}) {
            auto *label = page.findChild<QLabel *>(QLatin1String(name));
            // Each label must keep the height its text needs, unless its maximum height is lower.
            QVERIFY2(label->height() >= qMin(label->minimumSizeHint().height(), label->maximumHeight()), name);
        }
    }

    void aboutBox_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<QColor>("link");
        QTest::newRow("light theme") << true << QColor(54, 54, 218);
        QTest::newRow("dark theme") << false << QColor(90, 150, 250);
    }

    void aboutBox()
    {
        QFETCH(bool, light);
        QFETCH(QColor, link);
        // Set before the dialog is constructed, so the dialog picks the link colour for this
        // theme.
        g_framework->lightTheme = light;
        {
            AboutDialog about;
            QCOMPARE(about.size(), QSize(446, 546));
            // Equal minimum and maximum sizes mean the box cannot be resized.
            QCOMPARE(about.minimumSize(), about.maximumSize());
            QCOMPARE(about.windowTitle(), QStringLiteral("About Quorlog"));
            QCOMPARE(about.findChild<QLabel *>(QStringLiteral("versionLabel"))->text(), QStringLiteral("Version: 1.3.4"));
            // The toolkit the program runs on, not a fixed version.
            const QString toolkit = about.findChild<QLabel *>(QStringLiteral("label_4"))->text();
            // qVersion gives the Qt version the program runs on, so the label must show it in
            // place of the "%1" placeholder.
            QVERIFY2(toolkit.contains(QLatin1String("Qt ") + QLatin1String(qVersion())), qPrintable(toolkit));
            QVERIFY(!toolkit.contains(QLatin1String("%1")));
        }
        // Links elsewhere keep the colour after the box has closed.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(QApplication::palette().color(group, QPalette::Link), link);
    }

    void guideLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << "en" << "Quorlog user guide";
        QTest::newRow("pl") << "pl" << "Przewodnik użytkownika programu Quorlog";
        // An unknown code such as de leaves the browser empty rather than showing the English
        // guide.
        QTest::newRow("unknown language") << "de" << "";
    }

    void guideLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        storeLanguage(language);
        guidePage guide;
        QCOMPARE(guide.objectName(), QStringLiteral("guidePage"));
        // The window title is the Polish one whatever the stored language.
        QCOMPARE(guide.windowTitle(), QStringLiteral("Przewodnik użytkownika"));
        QTextBrowser *browser = guide.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        QVERIFY(browser);
        const QString text = browser->toPlainText();
        if (title.isEmpty()) {
            QVERIFY(text.trimmed().isEmpty());
        } else {
            QVERIFY2(text.contains(title), qPrintable(text.left(200)));
            QCOMPARE(browser->focusPolicy(), Qt::NoFocus);
            // This search path lets the relative img sources in the guide resolve inside the
            // resource folder.
            QCOMPARE(browser->searchPaths(), QStringList{QStringLiteral(":/guide/_resources/guide")});
        }
        // Stores en again, so later tests read English from the config file.
        storeLanguage(QStringLiteral("en"));
    }

    // Every picture the guides name is in the resources, and the browser finds it.
    void guidePictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("pl") << "pl";
    }

    void guidePictures()
    {
        QFETCH(QString, language);
        // Reads the guide's raw HTML from the resources directly, independently of the browser.
        QFile file(guidePage::guideResource(language));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // Pictures are expected to end in _PL.png for Polish and in _ENG.png for any other
        // language.
        const QString suffix = language == QLatin1String("pl") ? QStringLiteral("_PL.png") : QStringLiteral("_ENG.png");

        storeLanguage(language);
        guidePage guide;
        QTextBrowser *browser = guide.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        // Matches every double-quoted img src; captured(1) is the picture's file name.
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(html);
        int pictures = 0;
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            QVERIFY2(name.startsWith(QLatin1String("Ilustracja_")) && name.endsWith(suffix), qPrintable(name));
            QVERIFY2(QFile::exists(QStringLiteral(":/guide/_resources/guide/") + name), qPrintable(name));
            // Asks the browser's document for the image through its search path, so a picture that
            // is in the resources but not found by the browser still fails.
            const QVariant image = browser->document()->resource(QTextDocument::ImageResource, QUrl(name));
            QVERIFY2(image.isValid(), qPrintable(name));
            ++pictures;
        }
        // At least four matches are required, so an HTML file whose pictures the pattern no longer
        // finds fails instead of passing with zero checks.
        QVERIFY(pictures >= 4);
        storeLanguage(QStringLiteral("en"));
    }
};

QUORLOG_TEST_MAIN(TestWelcomePages)
#include "tst_welcomepages.moc"
