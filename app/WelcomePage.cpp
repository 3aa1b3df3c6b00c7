#include "app/WelcomePage.h"

#include "app/Framework.h"
#include "app/Language.h"
#include "common/Trace.h"
#include "ui_WelcomePage.h"

#include <QEvent>
#include <QPixmap>

namespace {

// The picture gives way to a short page (a small screen, the console shown):
// drawn as high as the page lets it, its proportions kept, never larger than
// it is. Only its height follows the page, so a narrower picture never asks
// for a smaller one again.
class ShrinkingPicture : public QObject
{
public:
    explicit ShrinkingPicture(QLabel *label)
        : QObject(label)
        , m_picture(label->pixmap(Qt::ReturnByValue))
    {
        QSizePolicy policy = label->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
        label->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Resize || m_picture.isNull())
            return false;
        auto *label = static_cast<QLabel *>(watched);
        const int height = qMax(1, qMin(label->contentsRect().height(), m_picture.height()));
        if (label->pixmap(Qt::ReturnByValue).height() != height)
            label->setPixmap(height == m_picture.height() ? m_picture
                                                           : m_picture.scaledToHeight(height, Qt::SmoothTransformation));
        return false;
    }

private:
    const QPixmap m_picture;
};

} // namespace

WelcomePage::WelcomePage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WelcomePage)
{
    ui->setupUi(this);
    TRACE_FUNC();
    new ShrinkingPicture(ui->mainImage);
    // The form lets the name and version shrink to 20 pixels, under the
    // logo: once the picture no longer holds the page high, they keep the
    // height their texts need.
    ui->gridFrame2->setMinimumHeight(0);
    changeLogo();
    ui->versionLabel->setText(tr("Version ") + QStringLiteral(QUORLOG_VERSION));
}

WelcomePage::~WelcomePage()
{
    delete ui;
}

QString WelcomePage::logoStyleSheet(bool blackLogo, const QString &language)
{
    return QStringLiteral("background-image: url(:/reports/logo_") + (blackLogo ? QStringLiteral("light_") : QStringLiteral("dark_"))
        + language + QStringLiteral(");background-position: top center;background-repeat: no-repeat;");
}

void WelcomePage::changeLogo()
{
    const bool black = g_framework ? g_framework->logoColorBlack : true;
    ui->logo->setStyleSheet(logoStyleSheet(black, currentLanguage()));
}
