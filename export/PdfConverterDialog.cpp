/*
 * Asks for the PDF report's options (title, parameter colouring, shading of alternate rows) in a
 * modal dialog. runDialog() reports whether OK was pressed, and the getters read the widgets
 * afterwards.
 */
#include "export/PdfConverterDialog.h"

#include "common/Prompts.h"
#include "common/Trace.h"
#include "common/ScreenArea.h"
#include "ui_PdfConverterDialog.h"

PdfConverterDialog::PdfConverterDialog(QString title, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PdfConverterDialog)
{
    TRACE_FUNC();
    ui->setupUi(this);
    screenArea::fitWindow(this);
    // Only the OK button sets this, so closing the window any other way reads as a cancel.
    accepted = false;
    defaultTitle = std::move(title);
    ui->pdfReportTitle->setPlaceholderText(defaultTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

PdfConverterDialog::~PdfConverterDialog()
{
    delete ui;
}

bool PdfConverterDialog::runDialog()
{
    Prompts::instance().exec(this);
    return accepted;
}

bool PdfConverterDialog::isParamColored() const
{
    return ui->isPdfParamColored->isChecked();
}

bool PdfConverterDialog::isRowAlternateColored() const
{
    return ui->isRowAlternateColored->isChecked();
}

QString PdfConverterDialog::reportTitle() const
{
    return ui->pdfReportTitle->text();
}

void PdfConverterDialog::on_pdfExportOkButton_clicked()
{
    accepted = true;
    // An empty title takes the default shown as placeholder, so reportTitle() then returns that
    // text.
    if (ui->pdfReportTitle->text().isEmpty())
        ui->pdfReportTitle->setText(defaultTitle);
    close();
}

void PdfConverterDialog::on_pdfExportAbortButton_clicked()
{
    close();
}
