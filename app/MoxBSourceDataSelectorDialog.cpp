/*
 * Shows three radio buttons for the kind of source file and records the user's choice in
 * selectedSourceTypeFile, which stays Cancelled unless OK is pressed while a button is checked.
 * Every button-box click goes through on_buttonBox_clicked, which is wired by object name at the
 * end of construction.
 */
#include "app/MoxBSourceDataSelectorDialog.h"

#include "common/Prompts.h"
#include "common/ScreenArea.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MoxBSourceDataSelectorDialog::MoxBSourceDataSelectorDialog(QWidget *parent)
    : QDialog(parent)
    , selectedSourceTypeFile(Cancelled)
{
    setObjectName(QStringLiteral("MoxBSourceDataSelectorDialog"));
    resize(311, 212);
    screenArea::fitWindow(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto *mainLayout = new QHBoxLayout(this);
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *radios = new QVBoxLayout(groupBox);
    radioButton_DataSqlite3File = new QRadioButton(groupBox);
    radioButton_DataSqlite3File->setObjectName(QStringLiteral("radioButton_DataSqlite3File"));
    // Checked by default, so a plain OK yields DataKind.
    radioButton_DataSqlite3File->setChecked(true);
    radioButton_AuditCSVFile = new QRadioButton(groupBox);
    radioButton_AuditCSVFile->setObjectName(QStringLiteral("radioButton_AuditCSVFile"));
    radioButton_AlarmCSVFile = new QRadioButton(groupBox);
    radioButton_AlarmCSVFile->setObjectName(QStringLiteral("radioButton_AlarmCSVFile"));
    radios->addWidget(radioButton_DataSqlite3File);
    radios->addWidget(radioButton_AuditCSVFile);
    radios->addWidget(radioButton_AlarmCSVFile);
    mainLayout->addWidget(groupBox);

    // Only on_buttonBox_clicked handles the box: OK may refuse to close.
    buttonBox = new QDialogButtonBox(this);
    // connectSlotsByName finds on_buttonBox_clicked through this exact object name; renaming it
    // leaves OK and Cancel unhandled.
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    mainLayout->addWidget(buttonBox);

    retranslateUi();
    // Must run after every child is named, or the slot is never connected.
    QMetaObject::connectSlotsByName(this);
}

void MoxBSourceDataSelectorDialog::retranslateUi()
{
    setWindowTitle(tr("Select file type"));
    groupBox->setTitle(tr("Source file"));
    radioButton_DataSqlite3File->setText(tr("Data file "));
    radioButton_AuditCSVFile->setText(tr("Audit file "));
    radioButton_AlarmCSVFile->setText(tr("Alarm file "));
}

void MoxBSourceDataSelectorDialog::reject()
{
    // Reset on every rejection, including Escape or closing the window, so a reused dialog never
    // reports an earlier OK's choice.
    selectedSourceTypeFile = Cancelled;
    QDialog::reject();
}

void MoxBSourceDataSelectorDialog::on_buttonBox_clicked(QAbstractButton *button)
{
    if (button == buttonBox->button(QDialogButtonBox::Cancel)) {
        reject();
        return;
    }
    // Clicks on anything but OK stop here and leave the dialog open.
    if (button != buttonBox->button(QDialogButtonBox::Ok))
        return;

    if (radioButton_DataSqlite3File->isChecked()) {
        selectedSourceTypeFile = DataKind;
    } else if (radioButton_AuditCSVFile->isChecked()) {
        selectedSourceTypeFile = AuditKind;
    } else if (radioButton_AlarmCSVFile->isChecked()) {
        selectedSourceTypeFile = AlarmKind;
    } else {
        // Reached only when no radio button is checked; the dialog stays open so the user can pick
        // one.
        Prompts::instance().message(this, QMessageBox::Warning, tr("Invalid Selection"),
                                    tr("Please select a file type option."), QMessageBox::Ok);
        return;
    }
    accept();
}
