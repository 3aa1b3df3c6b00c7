/*
 * Shows the user guide as HTML from the program's resources, in the language saved in the
 * program's INI settings file. English is used when none is saved. A guide that cannot be opened
 * leaves the page empty.
 */
#include "app/guidePage.h"

#include "app/Framework.h"
#include "common/ScreenArea.h"
#include "ui_guidePage.h"

#include <QFile>
#include <QSettings>

guidePage::guidePage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::guidePage)
    , settings(nullptr)
{
    ui->setupUi(this);
    screenArea::fitWindow(this);
    ui->textBrowser->setHtml(QString());

    // The saved language, so a change takes effect at the next opening.
    settings = new QSettings(g_framework ? g_framework->configFilePath : QString(), QSettings::IniFormat, this);
    const QString language = settings->value(QStringLiteral("lang"), QStringLiteral("en")).toString();

    QFile file(guideResource(language));
    if (file.open(QIODevice::ReadOnly)) {
        ui->textBrowser->setFocusPolicy(Qt::NoFocus);
        // Relative image links in the guide resolve inside the guide's resource folder.
        ui->textBrowser->setSearchPaths({QStringLiteral(":/guide/_resources/guide")});
        QByteArray bytes = file.readAll();
        // The guide is cut at its first NUL byte, and anything after it is not shown.
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        ui->textBrowser->setHtml(QString::fromUtf8(bytes));
        file.close();
    }
}

guidePage::~guidePage()
{
    delete ui;
}

QString guidePage::guideResource(const QString &language)
{
    return QStringLiteral(":/guide/_resources/guide/guide_%1.html").arg(language);
}
