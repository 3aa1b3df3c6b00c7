/*
 * Lets the user add a device or edit an existing one, checks the entered fields and hands the
 * result to the framework's archive manager. The constructor builds the form, disables the SFTP
 * entry and sets up an IPv4 validator; when editing, setDeviceData then fills the fields. Each
 * change of device type decides again whether Save is allowed, through saveAllowedFor and
 * setSaveAllowed, using the Mox device flags given to the constructor. On Save,
 * on_buttonBox_accepted validates the fields, then calls editDevice, addDevice or addBrena, and
 * closes the dialog only when that call reports success.
 */
#include "acquisition/DeviceEditDialog.h"

#include "acquisition/DataFilterPage.h"

#include "app/Framework.h"
#include "common/Prompts.h"
#include "common/Trace.h"
#include "common/ScreenArea.h"
#include "ui_DeviceEditDialog.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>

namespace {
// Row of the protocol combo box that is disabled here and refused on save; the other two rows are
// stored as protocolType 0 and 1.
constexpr int SftpItem = 2;
// QSettings key in the framework's configuration file under which addBrena remembers the folder of
// the last chosen configuration file.
const char *LastBrenaConfigDirKey = "lastBrenaConfigDir";
} // namespace

DeviceEditDialog::DeviceEditDialog(EditType editType, bool moxbDeviceExists, bool moxaDeviceExists, int deviceCount,
                                   QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_DeviceEditDialog)
    , editType(editType)
    , moxbDeviceExists(moxbDeviceExists)
    , moxaDeviceExists(moxaDeviceExists)
    , deviceCount(deviceCount)
{
    ui->setupUi(this);
    TRACE_FUNC();
    screenArea::fitWindow(this);
    // Stays zero for a new device; setDeviceData replaces it when editing.
    deviceId = 0;
    setWindowFlags((Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    ui->lineEditIP->setPlaceholderText(QStringLiteral("192.168.1.1"));
    if (editType == EditDevice) {
        setWindowTitle(tr("Editing device"));
        // An existing device keeps its type; the type can be chosen only when adding.
        ui->deviceType->setEnabled(false);
    } else {
        setWindowTitle(tr("Adding new device"));
    }
    // label_8 carries the warning that setSaveAllowed shows when saving is blocked.
    ui->label_8->hide();

    // SFTP access does not exist: a device saved with it would silently get
    // plain FTP and send its password in clear.
    if (auto *items = qobject_cast<QStandardItemModel *>(ui->comboBoxProtocol->model()))
        if (QStandardItem *sftp = items->item(SftpItem))
            sftp->setEnabled(false);

    fillDeviceTypes();
    fitProtocolNames();

    const QString octet = QStringLiteral("([0-9]|[1-9]\\d{1}|1\\d{0,2}|2[0-4][0-9]|25[0-5])");
    const QString dot = QStringLiteral("\\.");
    QRegExp ipPattern(octet + dot + octet + dot + octet + dot + octet, Qt::CaseSensitive, QRegExp::RegExp);
    ipValidator = new QRegExpValidator(ipPattern, this);
    ui->lineEditIP->setValidator(ipValidator);
}

void DeviceEditDialog::fitProtocolNames()
{
    // The protocol names are long in some languages; the form stands at a
    // fixed place, so the dialog widens by what the names need beyond it.
    ui->comboBoxProtocol->setMinimumWidth(ui->comboBoxProtocol->sizeHint().width());
    // Example: if the form needs 420 pixels but is 380 wide, grow is 40; the form and the dialog
    // widen by 40 and the warning label shifts right by 20, half the growth.
    const int grow = ui->formLayoutWidget->minimumSizeHint().width() - ui->formLayoutWidget->width();
    if (grow <= 0)
        return;
    ui->formLayoutWidget->resize(ui->formLayoutWidget->width() + grow, ui->formLayoutWidget->height());
    ui->label_8->move(ui->label_8->x() + grow / 2, ui->label_8->y());
    resize(width() + grow, height());
}

DeviceEditDialog::~DeviceEditDialog()
{
    // ui is created with new in the constructor and has no parent, so it is deleted here.
    delete ui;
}

void DeviceEditDialog::fillDeviceTypes()
{
    // The names are kept so that on_deviceType_currentIndexChanged can map a combo index back to a
    // type name.
    deviceTypeNames = AvailableDevices::getDeviceNames();
    ui->deviceType->addItems(deviceTypeNames);
    TRACE() << "ui->deviceType: " << ui->deviceType->currentIndex();
    // Saving starts blocked when devices exist and either Mox device is among them, whatever type
    // is shown; a later change of type decides again through saveAllowedFor.
    setSaveAllowed(!(deviceCount > 0 && (moxbDeviceExists || moxaDeviceExists)));
}

bool DeviceEditDialog::saveAllowedFor(const QString &typeName) const
{
    // With no devices yet, any type may be saved; otherwise a Mox type is allowed only where its
    // own device already exists, and any other type only where neither exists. Example:
    // deviceCount 3 with only moxbDeviceExists allows MoxB and blocks MoxA and every other type.
    if (deviceCount <= 0)
        return true;
    if (typeName == AvailableDevices::getDeviceName(MoxB))
        return moxbDeviceExists;
    if (typeName == AvailableDevices::getDeviceName(MoxA))
        return moxaDeviceExists;
    return !moxbDeviceExists && !moxaDeviceExists;
}

void DeviceEditDialog::setSaveAllowed(bool allowed)
{
    // The warning label is updated even when the box has no Save button.
    QPushButton *save = ui->buttonBox->button(QDialogButtonBox::Save);
    if (allowed) {
        ui->label_8->hide();
    } else {
        ui->label_8->setText(tr("This device cannot be added\n because of incompatible files in the database."));
        ui->label_8->setStyleSheet(QStringLiteral("color: red;"));
        ui->label_8->show();
    }
    if (!save)
        return;
    DataFilterPage::reserveDisabledTextWidth(save);
    save->setEnabled(allowed);
    // Re-polishing makes style sheet rules that select on the grayed property apply to its new
    // value.
    save->setProperty("grayed", !allowed);
    save->style()->unpolish(save);
    save->style()->polish(save);
}

void DeviceEditDialog::on_deviceType_currentIndexChanged(int index)
{
    // value() returns an empty name for an index outside the list, such as -1, and saveAllowedFor
    // treats that as a type other than the two Mox types.
    setSaveAllowed(saveAllowedFor(deviceTypeNames.value(index)));
}

void DeviceEditDialog::on_onlineEnableConfig_clicked(bool checked)
{
    ui->lineEditIP->setEnabled(checked);
    ui->comboBoxProtocol->setEnabled(checked);
    ui->lineEditUser->setEnabled(checked);
    ui->lineEditPass->setEnabled(checked);
}

void DeviceEditDialog::setDeviceData(int id, const QString &name, int type, const QString &filesPath,
                                     bool onlineEnabled, const QString &ipAddress, int protocolType,
                                     const QString &user, const QString &password)
{
    deviceId = id;
    ui->deviceName->setText(name);
    ui->localFilePath->setText(filesPath);
    ui->onlineEnableConfig->setChecked(onlineEnabled);
    ui->lineEditIP->setText(ipAddress);
    // Any protocol value other than 1 selects row 0, so stored data never selects the disabled
    // SFTP row.
    ui->comboBoxProtocol->setCurrentIndex(protocolType == 1 ? 1 : 0);
    ui->lineEditUser->setText(user);
    // Kept so that a password field emptied while editing still saves the stored password.
    keptPassword = password;
    ui->lineEditPass->setText(password);
    ui->lineEditPass->setEchoMode(QLineEdit::Password);
    // setChecked does not emit clicked, so the slot is called directly to enable the online
    // fields.
    if (ui->onlineEnableConfig->isChecked())
        on_onlineEnableConfig_clicked(true);
    // Set last: the type change fires on_deviceType_currentIndexChanged, which decides Save for
    // the device's type; a negative type selects the first entry.
    ui->deviceType->setCurrentIndex(type < 0 ? 0 : AvailableDevices::getDeviceIndex(avaibleDevices_t(type)));
}

void DeviceEditDialog::on_pushButtonBrowse_clicked()
{
    const QString folder = Prompts::instance().getExistingDirectory(nullptr, QString(), QString(),
                                                                    QFileDialog::ShowDirsOnly);
    // A cancelled folder dialog returns an empty string and leaves the path unchanged.
    if (!folder.isEmpty())
        ui->localFilePath->setText(folder);
}

void DeviceEditDialog::inform(const QString &text)
{
    Prompts::instance().message(nullptr, QMessageBox::Information, QString(), text);
}

void DeviceEditDialog::on_buttonBox_accepted()
{
    // Each failed check returns without accept(), so the dialog stays open for correction.
    if (ui->deviceName->text().isEmpty()) {
        inform(tr("Please enter device name."));
        return;
    }
    const bool online = ui->onlineEnableConfig->isChecked();
    if (online) {
        const QString path = ui->localFilePath->text();
        if (path.isEmpty()) {
            inform(tr("Path to local files is empty."));
            return;
        }
        if (path.size() > 500) {
            inform(tr("Path to long!."));
            return;
        }
        QString ip = ui->lineEditIP->text();
        int pos = 0;
        QHostAddress address;
        // Both checks must pass: a full match of the pattern and a successful QHostAddress parse.
        if (ipValidator->validate(ip, pos) != QValidator::Acceptable || !address.setAddress(ip)) {
            inform(tr("Invalid IP address."));
            return;
        }
        if (ui->lineEditUser->text().isEmpty()) {
            inform(tr("User name not exits."));
            return;
        }
        // When editing, keptPassword lets the field stay empty; when adding it is normally empty
        // as well, so a password must be typed.
        if (ui->lineEditPass->text().isEmpty() && keptPassword.isEmpty()) {
            inform(tr("Password empty."));
            return;
        }
    }
    // Checked even without online access, because the protocol index is saved either way.
    if (ui->comboBoxProtocol->currentIndex() == SftpItem) {
        inform(tr("SFTP is not supported. Please choose FTP or FTPS."));
        return;
    }

    const QString name = ui->deviceName->text();
    const avaibleDevices_t type = AvailableDevices::getDeviceTypeByIndex(ui->deviceType->currentIndex());
    const QString filesPath = ui->localFilePath->text();
    const QString ipAddress = ui->lineEditIP->text();
    const int protocolType = ui->comboBoxProtocol->currentIndex() == 1 ? 1 : 0;
    const QString user = ui->lineEditUser->text();
    QString password = ui->lineEditPass->text();
    // Only when editing does an empty field fall back to the stored password.
    if (editType == EditDevice && password.isEmpty())
        password = keptPassword;
    // Without the framework nothing is saved and the dialog stays open.
    if (!g_framework)
        return;
    ArchiveManager &archive = g_framework->archiveManager;

    bool saved = false;
    // Editing updates the device under deviceId; a new Brena device also needs its configuration
    // files, which addBrena asks for; other new types are added with an empty file list.
    if (editType == EditDevice)
        saved = archive.editDevice(deviceId, name, type, filesPath, online, ipAddress, protocolType, user,
                                   password);
    else if (type == Brena)
        saved = addBrena(name, filesPath, online, ipAddress, protocolType, user, password);
    else
        saved = archive.addDevice(name, type, filesPath, online, ipAddress, protocolType, user, password, {});
    // A failed save leaves the dialog open with the entered values.
    if (saved)
        accept();
}

bool DeviceEditDialog::addBrena(const QString &name, const QString &filesPath, bool onlineEnabled,
                                const QString &ipAddress, int protocolType, const QString &user,
                                const QString &password)
{
    const QString question = tr("Please choose Brena's configuration files.") + QStringLiteral("\n\n")
                             + tr("File mbd_m_rs.xml is required, units.xml is optional");
    // Any answer but Ok returns false, and nothing is added.
    if (Prompts::instance().message(nullptr, QMessageBox::Information, QString(), question,
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return false;

    QSettings settings(g_framework->configFilePath, QSettings::IniFormat);
    QString folder;
    // Without a stored folder, the file dialog opens at its default place.
    if (settings.contains(QLatin1String(LastBrenaConfigDirKey)))
        folder = settings.value(QLatin1String(LastBrenaConfigDirKey)).toString();
    const QStringList configFiles = Prompts::instance().getOpenFileNames(
        this, QString(), folder, QStringLiteral("(MBD_M_RS.XML UNITS.XML)"));
    if (configFiles.isEmpty())
        return false;
    // The folder of the first chosen file becomes the starting folder next time.
    settings.setValue(QLatin1String(LastBrenaConfigDirKey), QFileInfo(configFiles.first()).absolutePath());
    settings.sync();
    return g_framework->archiveManager.addDevice(name, Brena, filesPath, onlineEnabled, ipAddress, protocolType,
                                                 user, password, configFiles);
}

void DeviceEditDialog::on_buttonBox_rejected()
{
    reject();
}
