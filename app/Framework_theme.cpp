// Theme state of the Framework: style sheets, palettes, the user theme file
// and icon recolouring.
#include "app/Framework.h"

#include "chartlib/ChartTypes.h"
#include "common/StagedFiles.h"
#include "common/Trace.h"
#include "themes/ColorMarkers.h"
#include "themes/IndicatorStyle.h"
#include "themes/ThemeColors.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QTableView>

namespace {

// Sheet read first on every loadTheme; the chosen theme's sheet is appended after it, so rules in
// the theme sheet come later than the shared ones.
const char *const commonSheet = ":/styles/_resources/styles/default.qss";


QMap<int, QString> collectColors(const QString &text)
{
    return ColorMarkers::collect(text);
}

bool readSheet(const QString &path, QString *text, bool stopAtZero = false)
{
    return ColorMarkers::readSheet(path, text, stopAtZero);
}

} // namespace

// applyPalette reads this list by index, so the count of 13 and the order must stay as listed;
// adding, removing or reordering an entry moves colours into the wrong fields.
QStringList Framework::paletteColors(bool light)
{
    // additButtonColor1 to 10, buttonColor12, textColor, disabledTextColor.
    if (light) {
        // The warning colour is darker than a plain orange: warnings stay
        // readable (4.5 : 1) on the light pages the console sits on.
        return {QStringLiteral("#0a0a0a"), QStringLiteral("#212121"), QStringLiteral("#494949"),
                QStringLiteral("#bd0000"), QStringLiteral("#1c1c1c"), QStringLiteral("#ff6666"),
                QStringLiteral("#cccccc"), QStringLiteral("#3636da"), QStringLiteral("#b24e00"),
                QStringLiteral("#d10d0d"), QStringLiteral("#f0f0f0"), QStringLiteral("#1c1c1c"),
                QStringLiteral("#808080")};
    }
    return {QStringLiteral("#ffffff"), QStringLiteral("#f0f0f0"), QStringLiteral("#c8c8c8"), QStringLiteral("#c00000"),
            QStringLiteral("#f0f0f0"), QStringLiteral("#ff6666"), QStringLiteral("#585858"), QStringLiteral("#5a96fa"),
            QStringLiteral("#ffa967"), QStringLiteral("#ff6666"), QStringLiteral("#444444"), QStringLiteral("#f0f0f0"),
            QStringLiteral("#777777")};
}

// Numbers outside 1 to 10 give nullptr. Callers dereference the result directly, so they must keep
// to that range.
QString *Framework::additColorField(int number)
{
    QString *const fields[] = {&additButtonColor1, &additButtonColor2, &additButtonColor3, &additButtonColor4,
                               &additButtonColor5, &additButtonColor6, &additButtonColor7, &additButtonColor8,
                               &additButtonColor9, &additButtonColor10};
    return number >= 1 && number <= 10 ? fields[number - 1] : nullptr;
}

// Every call resets brightness to 50, so a built-in palette never keeps a brightness stored for
// the user theme.
void Framework::applyPalette(bool light)
{
    const QStringList colors = paletteColors(light);
    for (int n = 1; n <= 10; ++n)
        *additColorField(n) = colors.at(n - 1);
    buttonColor12 = colors.at(10);
    textColor = colors.at(11);
    disabledTextColor = colors.at(12);
    lightTheme = light;
    brightness = 50;
}

void Framework::loadTheme(int index)
{
    QString themePath;
    // The built-in themes are taken as one contiguous run of indices from ThemeDark to ThemeBlue.
    // Their sheet record supplies both the path and whether the theme is light.
    if (index >= ThemeDark && index <= ThemeBlue) {
        const ThemeColors::BaseSheet *sheet = ThemeColors::baseSheet(index);
        themePath = QString::fromLatin1(sheet->path);
        logoColorBlack = sheet->light;
        applyPalette(logoColorBlack);
    } else if (index == ThemeUser) {
        themePath = userThemePath;
        // A saved user theme restores its button colours, brightness and light flag from settings.
        // Then sheet markers 5, 10 and 12 override disabledTextColor, textColor and buttonColor12.
        // A missing marker leaves that field as it was before this call.
        if (themeUserCreated) {
            settings->beginGroup(QStringLiteral("ThemeStyle"));
            for (int n = 1; n <= 10; ++n)
                *additColorField(n) = settings->value(QStringLiteral("additButtonColor%1").arg(n)).toString();
            buttonColor12 = settings->value(QStringLiteral("buttonColor12")).toString();
            brightness = settings->value(QStringLiteral("brightnessPrecentage")).toInt();
            lightTheme = settings->value(QStringLiteral("logoColorBlack")).toBool();
            logoColorBlack = lightTheme;
            settings->endGroup();

            QString text;
            const QMap<int, QString> markers = readSheet(userThemePath, &text) ? collectColors(text)
                                                                                : QMap<int, QString>();
            if (markers.contains(5))
                disabledTextColor = markers.value(5);
            if (markers.contains(10))
                textColor = markers.value(10);
            if (markers.contains(12))
                buttonColor12 = markers.value(12);
        } else if (!themeEditorOpen) {
            // Nothing chosen yet: the shipped sheet's own colours decide, with
            // the editor's rule (colour 2 light or dark), so the console, the
            // logo and the icons stay readable on it.
            QString text;
            // An unreadable sheet or a missing marker 2 gives an invalid colour, which selects the
            // dark palette. As an example, #808080 has lightness 128 and stays dark, while #818181
            // reaches 129 and turns light.
            const QColor panel(readSheet(userThemePath, &text) ? collectColors(text).value(2) : QString());
            logoColorBlack = panel.isValid() && panel.lightness() >= 129;
            applyPalette(logoColorBlack);
        }
    } else {
        // Unknown indices keep the current logoColorBlack and only refresh the palette fields from
        // it.
        applyPalette(logoColorBlack);
    }

    QString styleSheet;
    QString part;
    // The stop-at-zero read is used only for the two parts that make up the application sheet.
    if (readSheet(QString::fromLatin1(commonSheet), &part, true))
        styleSheet += part;
    else
        TRACE() << "Blad: Nie mozna otworzyc pliku QSS!";
    // Chart colours follow the theme's marker 2 when it holds a valid colour. Otherwise they fall
    // back to buttonColor12, which the branches above have already set.
    if (readSheet(themePath, &part, true)) {
        styleSheet += part;
        // Charts draw their palette colours (text, and the background behind a
        // transparent chart) in the theme's chart-frame and text colours, so
        // they stay readable on the dark themes.
        const QColor chartBackground(collectColors(part).value(2));
        chartlib::Chart::setThemeColors(chartBackground.isValid() ? chartBackground : QColor(buttonColor12),
                                        QColor(textColor), QColor(textColor));
    } else {
        // A theme sheet that cannot be read discards the common part too. The application then
        // gets an empty sheet and charts go back to their default colours.
        styleSheet.clear();
        chartlib::Chart::resetThemeColors();
        TRACE() << "Blad: Nie mozna otworzyc pliku QSS!";
    }
    // Without a QApplication no style sheet is applied and tableBackgrounds keeps its previous
    // value.
    if (qApp) {
        IndicatorStyle::install();
        // Every page change applies the theme again: setting the same sheet
        // would repolish every widget of the window, seconds for a chart page
        // with a legend of hundreds of parameters.
        if (qApp->styleSheet() != styleSheet)
            qApp->setStyleSheet(styleSheet);
        // The rows' colours as the sheet gives them to every table.
        QTableView probe;
        // Polishing the unshown view applies the current sheet to its palette. Base and
        // AlternateBase then hold the row colours that tables will actually get.
        probe.ensurePolished();
        tableBackgrounds = {probe.palette().color(QPalette::Base), probe.palette().color(QPalette::AlternateBase)};
    }
}

// Only the first line is searched. A missing file, a missing tag or a number that cannot be parsed
// all give 0. Versions are compared as decimals, so "@version: 1.10" reads as 1.1 and counts as
// older than 1.9.
float Framework::readThemeVersion(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0.0f;
    const QString firstLine = QString::fromUtf8(file.readLine());
    static const QRegularExpression re(QStringLiteral("@version:\\s*(\\d+\\.?\\d*)"));
    const QRegularExpressionMatch m = re.match(firstLine);
    if (!m.hasMatch())
        return 0.0f;
    bool ok = false;
    const float version = m.captured(1).toFloat(&ok);
    return ok ? version : 0.0f;
}

// A failure to read gives an empty map, which callers treat as a sheet with no colours.
QMap<int, QString> Framework::readThemeColors(const QString &path)
{
    QString text;
    if (!readSheet(path, &text)) {
        qCWarning(lcTrace).noquote() << "BŁĄD: Nie można otworzyć pliku do pobrania kolorów:" << path;
        return {};
    }
    return collectColors(text);
}

// The source is read in text mode and decoded as UTF-8, then written back as UTF-8. Line endings
// can therefore differ from the resource file.
bool Framework::copyThemeFile(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCWarning(lcTrace).noquote() << "BŁĄD: Nie można otworzyć źródła z QRC:" << source;
        return false;
    }
    const QString text = QString::fromUtf8(in.readAll());
    in.close();
    // Written as every file of the program: the destination holds its
    // earlier file or the whole copy.
    StagedFiles::WholeFile how;
    if (!StagedFiles::writeWhole(destination, text.toUtf8(), &how)) {
        qCWarning(lcTrace).noquote()
            << "BŁĄD KRYTYCZNY: Nie można otworzyć pliku docelowego do zapisu. Odmowa dostępu do:" << destination;
        qCWarning(lcTrace).noquote() << "Opis błędu:" << how.error;
        return false;
    }
    TRACE() << "Motyw skopiowany pomyślnie do:" << destination;
    return true;
}

void Framework::upgradeUserThemeFile(const QString &resourcePath, const QString &userPath)
{
    // A first run, or a user file that was deleted, gets a plain copy with no merge.
    if (!QFile::exists(userPath)) {
        copyThemeFile(resourcePath, userPath);
        return;
    }

    const float shipped = readThemeVersion(resourcePath);
    const float user = readThemeVersion(userPath);
    TRACE() << "Wersja QRC:" << shipped << "| Wersja User:" << user;
    // Only a strictly newer shipped version triggers an upgrade. Equal versions, or a shipped file
    // whose version cannot be read (0), leave the user file untouched.
    if (!(shipped > user)) {
        TRACE() << "Style są aktualne. :)";
        return;
    }

    const QFileInfo info(userPath);
    // baseName stops at the first dot. For example, "user.theme.qss" backs up as
    // "user_2024-01-31_10_05_00.bak" in the same folder.
    const QString backupPath = info.absolutePath() + QLatin1Char('/') + info.baseName() + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh_mm_ss")) + QStringLiteral(".bak");
    // A rename that fails leaves the user file in place and skips the upgrade entirely.
    if (!QFile::rename(userPath, backupPath)) {
        qCWarning(lcTrace).noquote() << "BŁĄD: Nie udało się utworzyć backupu!";
        return;
    }
    TRACE() << "Backup utworzony:" << backupPath;
    // If the copy fails, nothing is left at userPath, so the next call takes the first-run copy
    // path.
    if (!copyThemeFile(resourcePath, userPath))
        return;

    TRACE() << "Nowa wersja skopiowana. Rozpoczynam merge...";
    const QMap<int, QString> userColors = readThemeColors(backupPath);

    QString content;
    if (!readSheet(userPath, &content, true))
        return;
    bool changed = false;
    // Each colour marker from the backup is written into the new sheet by its number. The file is
    // rewritten only if at least one replacement took place.
    for (auto it = userColors.cbegin(); it != userColors.cend(); ++it)
        changed = ColorMarkers::replace(content, it.key(), it.value()) || changed;
    if (changed) {
        QString error;
        // The user's colours are still in the backup when this fails.
        if (!ColorMarkers::writeSheet(userPath, content, &error))
            qCWarning(lcTrace).noquote() << "BŁĄD: Nie można zapisać kolorów użytkownika:" << error;
        else
            TRACE() << "Merge zakończony sukcesem.";
    }
}

QIcon Framework::createColoredIcon(const QString &path, const QColor &color, const QSize &size)
{
    QPixmap source;
    // A positive size renders through QIcon, which lets scalable sources draw sharply at that
    // size. Otherwise the file is loaded at its own pixel size.
    if (size.width() >= 1 && size.height() >= 1) {
        const QIcon icon(path);
        if (icon.isNull())
            return QIcon();
        source = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    } else {
        source = QPixmap(path);
    }
    if (source.isNull())
        return QIcon();

    // Work in device pixels so the mask lines up exactly on high-density screens.
    const qreal ratio = source.devicePixelRatio();
    // With a ratio of 1, drawPixmap at 0,0 covers the mask pixel for pixel. A 2x source drawn at
    // its logical size would cover only a quarter of it.
    source.setDevicePixelRatio(1.0);
    QPixmap colored(source.size());
    colored.fill(Qt::transparent);
    QPainter painter(&colored);
    painter.fillRect(colored.rect(), color);
    // DestinationIn keeps the fill colour and multiplies its alpha by the source's alpha,
    // discarding the source's own colours. For example, a half-transparent pixel becomes the
    // colour at half opacity.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, source);
    painter.end();
    // Restoring the source's ratio lets the icon show at the same logical size as the original.
    colored.setDevicePixelRatio(ratio);
    return QIcon(colored);
}
