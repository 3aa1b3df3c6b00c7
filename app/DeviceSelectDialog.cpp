/*
 * Offers one tool button per instrument model and returns the model whose button was pressed. The
 * modelRows table ties each model's example folder name to its button's object name and its type.
 * Buttons are found by object name, so a row whose button is not in the form is skipped.
 * enableExampleDevices disables every button, then enables only models whose example folder holds
 * a file. Each click slot stores its type and closes the dialog, and selectDevice returns what was
 * stored.
 */
#include "app/DeviceSelectDialog.h"

#include "common/Prompts.h"
#include "common/Trace.h"
#include "common/ScreenArea.h"
#include "ui_DeviceSelectDialog.h"

#include <QDir>

// Ends in a slash so that enableExampleDevices can append a folder name and another slash
// directly.
const char *const DeviceSelectDialog::examplesFolder = ":/examples/_resources/examples/";

namespace {

// Folder name of each model's example, the button that answers to it and
// the type it returns. "QuilBIoT" is written without the blank of its label.
struct ModelButton
{
    const char *folder;
    const char *button;
    avaibleDevices_t type;
};

// Button names do not all follow one pattern (QuilAbutton, Brenabutton), so each row spells its
// button exactly; the click slots below carry the same names.
const ModelButton modelRows[] = {
    {"ZelDX", "ZelDX_button", ZelDX},       {"ZelD", "ZelD_button", ZelD},
    {"ZelC", "ZelC_button", ZelC},          {"ZelB", "ZelB_button", ZelB},
    {"Vanta", "Vanta_button", Vanta},       {"Ostra", "Ostra_button", Ostra},
    {"ZelA", "ZelA_button", ZelA},          {"QuilA", "QuilAbutton", QuilA},
    {"QuilBIoT", "QuilBIoT_button", QuilBIoT}, {"QuilC", "QuilC_button", QuilC},
    {"Brena", "Brenabutton", Brena},        {"MoxA", "MoxA_button", MoxA},
    {"MoxB", "MoxB_button", MoxB},          {"WexB", "WexB_button", WexB},
    {"WexA", "WexA_button", WexA},          {"WexC", "WexC_button", WexC},
    {"WexD", "WexD_button", WexD},          {"Ravel", "Ravel_button", Ravel},
};

} // namespace

DeviceSelectDialog::DeviceSelectDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DeviceSelectDialog)
    , selectedDevice(DEVICE_UNDEFINED)
{
    TRACE_FUNC();
    ui->setupUi(this);
    selectedDevice = DEVICE_UNDEFINED;
    screenArea::fitWindow(this);
    // The first call replaces every flag, so the second only removes the context help hint from
    // that new set.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

DeviceSelectDialog::~DeviceSelectDialog()
{
    delete ui;
}

avaibleDevices_t DeviceSelectDialog::selectDevice()
{
    // The dialog's own result says nothing: only a button press sets a type.
    Prompts::instance().exec(this);
    // Still DEVICE_UNDEFINED from the constructor when the window is closed without a press; a
    // later call without a press returns the earlier choice.
    return static_cast<avaibleDevices_t>(selectedDevice);
}

QList<QToolButton *> DeviceSelectDialog::modelButtons() const
{
    QList<QToolButton *> buttons;
    // A model whose button is not found is left out, so the list can be shorter than the table.
    for (const ModelButton &row : modelRows)
        if (QToolButton *button = findChild<QToolButton *>(QLatin1String(row.button)))
            buttons << button;
    return buttons;
}

QToolButton *DeviceSelectDialog::buttonOf(avaibleDevices_t type) const
{
    // A type found in no row, such as DEVICE_UNDEFINED, gives nullptr.
    for (const ModelButton &row : modelRows)
        if (row.type == type)
            return findChild<QToolButton *>(QLatin1String(row.button));
    return nullptr;
}

void DeviceSelectDialog::disableAllButtons()
{
    const QList<QToolButton *> buttons = modelButtons();
    for (QToolButton *button : buttons)
        button->setEnabled(false);
}

void DeviceSelectDialog::enableButtonForFolder(const QString &folderName)
{
    // Folder names must match exactly, case included. A match ends the search even when its button
    // is missing; only a name that matches no row is traced.
    for (const ModelButton &row : modelRows) {
        if (folderName == QLatin1String(row.folder)) {
            if (QToolButton *button = findChild<QToolButton *>(QLatin1String(row.button)))
                button->setEnabled(true);
            return;
        }
    }
    TRACE() << "Wrong folder name";
}

void DeviceSelectDialog::enableExampleDevices()
{
    disableAllButtons();
    const QDir root{QString::fromLatin1(examplesFolder)};
    // Only subfolders count, and a subfolder must hold at least one file. A ZelC folder with one
    // file enables ZelC_button, while an empty ZelB folder leaves ZelB_button disabled.
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : folders) {
        const QDir folder(QLatin1String(examplesFolder) + name + QLatin1Char('/'));
        if (!folder.entryList(QDir::Files, QDir::Unsorted).isEmpty())
            enableButtonForFolder(name);
    }
}

void DeviceSelectDialog::choose(avaibleDevices_t type)
{
    // The type is stored before close(), so selectDevice finds it once the dialog's run ends.
    selectedDevice = type;
    close();
}

void DeviceSelectDialog::on_ZelDX_button_clicked() { choose(ZelDX); }
void DeviceSelectDialog::on_ZelD_button_clicked() { choose(ZelD); }
void DeviceSelectDialog::on_ZelC_button_clicked() { choose(ZelC); }
void DeviceSelectDialog::on_ZelB_button_clicked() { choose(ZelB); }
void DeviceSelectDialog::on_Brenabutton_clicked() { choose(Brena); }
void DeviceSelectDialog::on_Ostra_button_clicked() { choose(Ostra); }
void DeviceSelectDialog::on_WexA_button_clicked() { choose(WexA); }
void DeviceSelectDialog::on_QuilAbutton_clicked() { choose(QuilA); }
void DeviceSelectDialog::on_WexB_button_clicked() { choose(WexB); }
void DeviceSelectDialog::on_WexD_button_clicked() { choose(WexD); }
void DeviceSelectDialog::on_WexC_button_clicked() { choose(WexC); }
void DeviceSelectDialog::on_Vanta_button_clicked() { choose(Vanta); }
void DeviceSelectDialog::on_QuilBIoT_button_clicked() { choose(QuilBIoT); }
void DeviceSelectDialog::on_QuilC_button_clicked() { choose(QuilC); }
void DeviceSelectDialog::on_Ravel_button_clicked() { choose(Ravel); }
void DeviceSelectDialog::on_ZelA_button_clicked() { choose(ZelA); }
void DeviceSelectDialog::on_MoxA_button_clicked() { choose(MoxA); }
void DeviceSelectDialog::on_MoxB_button_clicked() { choose(MoxB); }
