/*
 * Two dialogs with fixed-size flags: one asks for a tariff name, the other for an extra report row
 * and, for any row but index 0, a price. Each runDialog runs its dialog through
 * Prompts::instance().exec and then returns accepted, which only the OK handlers set before close.
 * The caller reads tariffName, or selectedRow, value and costValid, afterwards.
 */
#include "reports/EnergyReportDialogs.h"

#include "common/Prompts.h"
#include "common/ScreenArea.h"
#include "ui_AddEnergyTariffDialog.h"
#include "ui_EnergyReportExtraRowSelectDialog.h"

#include <QtNumeric>

namespace {

void setFixedDialogFlags(QDialog *dialog)
{
    // Keeps the existing flags, adds the dialog and fixed-size hints, and removes the context-help
    // button.
    dialog->setWindowFlags((dialog->windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) &
                           ~Qt::WindowContextHelpButtonHint);
}

} // namespace

AddEnergyTariffDialog::AddEnergyTariffDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AddEnergyTariffDialog)
{
    ui->setupUi(this);
    setFixedDialogFlags(this);
    screenArea::fitWindow(this);
}

AddEnergyTariffDialog::~AddEnergyTariffDialog()
{
    delete ui;
}

bool AddEnergyTariffDialog::runDialog()
{
    Prompts::instance().exec(this);
    return accepted;
}

QString AddEnergyTariffDialog::tariffName() const
{
    return ui->tariffNameText->text();
}

void AddEnergyTariffDialog::on_addTariffNameOkButton_clicked()
{
    accepted = true;
    close();
}

void AddEnergyTariffDialog::on_addTarifNameAbortButton_clicked()
{
    close();
}

EnergyReportExtraRowSelectDialog::EnergyReportExtraRowSelectDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::EnergyReportExtraRowSelectDialog)
{
    ui->setupUi(this);
    setFixedDialogFlags(this);
    screenArea::fitWindow(this);
    // The price field starts disabled and is enabled only while a row other than index 0 is
    // chosen.
    ui->addExtraRowLine->setEnabled(false);
}

EnergyReportExtraRowSelectDialog::~EnergyReportExtraRowSelectDialog()
{
    delete ui;
}

bool EnergyReportExtraRowSelectDialog::runDialog()
{
    Prompts::instance().exec(this);
    return accepted;
}

int EnergyReportExtraRowSelectDialog::selectedRow() const
{
    return ui->addExtraRowComboBox->currentIndex();
}

double EnergyReportExtraRowSelectDialog::readPrice(bool *ok) const
{
    QString text = ui->addExtraRowLine->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble(ok);
}

double EnergyReportExtraRowSelectDialog::value() const
{
    bool ok = false;
    const double price = readPrice(&ok);
    // An unreadable or non-finite price yields 0.0 instead of an error.
    return ok && qIsFinite(price) ? price : 0.0;
}

void EnergyReportExtraRowSelectDialog::on_addExtraRowComboBox_currentIndexChanged(int index)
{
    ui->addExtraRowLine->setEnabled(index != 0);
}

void EnergyReportExtraRowSelectDialog::on_addExtraRowButton_clicked()
{
    // Row 0 takes no price: it is accepted without reading the field, and costValid is left as it
    // was.
    if (ui->addExtraRowComboBox->currentIndex() == 0) {
        accepted = true;
        close();
        return;
    }
    bool ok = false;
    const double price = readPrice(&ok);
    // NaN and infinity are no price either.
    if (ok && qIsFinite(price) && price >= 0.0) {
        costValid = true;
        accepted = true;
    } else {
        // A negative or unreadable price closes the dialog without setting accepted.
        costValid = false;
    }
    close();
}

void EnergyReportExtraRowSelectDialog::on_addExtraRowAbortButton_clicked()
{
    close();
}
