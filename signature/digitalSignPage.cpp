/*
 * Checks a data file against its signature in one of two ways. Device pairs (eight-digit CSV
 * names, or signature paths holding "MX.SIG") are checked in-process: the data is hashed with
 * SHA-256 and the digest is verified against the built-in device public key. All other pairs go to
 * the bundled gpg, run asynchronously through the page's one QProcess; its standard error is
 * gathered as it arrives, and its status output decides the verdict when it finishes. Public keys
 * are imported by a separate, blocking gpg run. Both gpg starts note the key folder with gpgagents
 * first, and results appear in one label coloured by kind and theme.
 */
#include "signature/digitalSignPage.h"
#include "ui_digitalSignPage.h"

#include "app/Framework.h"
#include "common/Prompts.h"
#include "common/Trace.h"
#include "signature/DeviceSignature.h"
#include "signature/GpgAgents.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// Resource paths of the two button icons; updateTexts recolours them with the framework's button
// colour.
const char ImportIcon[] = ":/newIcons/_resources/newIcons/importPublicKey.svg";
const char VerifyIcon[] = ":/newIcons/_resources/newIcons/checkSignature.svg";
// One limit for the whole import, start and finish together; importPublicKey gives the finish only
// what the start left of it.
constexpr int ImportTimeoutMs = 15000;

// GnuPG's text in the local 8-bit encoding, up to the first zero byte.
QString decodeGpgText(const QByteArray &bytes)
{
    // Anything after a zero byte is dropped, so the text stops at the first one.
    const int zero = bytes.indexOf('\0');
    return QString::fromLocal8Bit(zero >= 0 ? bytes.left(zero) : bytes);
}

// A line counts only if it is exactly the "[GNUPG:] " prefix plus the keyword, or that followed by
// a space, so "GOODSIG" matches "[GNUPG:] GOODSIG 1234 name" but not a line of a longer keyword
// that starts with it.
bool hasStatusLine(const QList<QByteArray> &lines, const char *keyword)
{
    const QByteArray prefix = QByteArray("[GNUPG:] ") + keyword;
    for (const QByteArray &line : lines) {
        if (line == prefix || line.startsWith(prefix + ' '))
            return true;
    }
    return false;
}

} // namespace

// The "gpg" folder beside the executable holds both bin/gpg and the key folder "keys"; gpgProgram
// and gpgHome derive from it.
digitalSignPage::digitalSignPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::digitalSignPage)
    , gpgProcess(nullptr)
    , gpgFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/gpg"))
    , devicePublicKey(DeviceSignature::builtInPublicKey())
{
    TRACE_FUNC();
    ui->setupUi(this);
    ui->resultLabel->setAttribute(Qt::WA_StyledBackground, true);
    updateTexts();
    // Parented to the page, so it is deleted with it; the signals can only be connected once it
    // exists.
    gpgProcess = new QProcess(this);
    connectProcessSignals();
    // The program's end outlives the page: a gpg still starting then could
    // start an agent after the program's own were ended.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() { stopVerification(); });
}

digitalSignPage::~digitalSignPage()
{
    // A verification still running goes with the page.
    stopVerification();
    delete ui;
}

// Does nothing when no check runs. The page is disconnected first, so the killed process's
// finished signal no longer reaches onGpgProcessFinished or changes the label; the kill is then
// waited for up to 3 seconds.
void digitalSignPage::stopVerification()
{
    if (gpgProcess->state() == QProcess::NotRunning)
        return;
    gpgProcess->disconnect(this);
    gpgProcess->kill();
    gpgProcess->waitForFinished(3000);
}

QString digitalSignPage::gpgProgram() const
{
    return gpgFolder + QStringLiteral("/bin/gpg");
}

QString digitalSignPage::gpgHome() const
{
    return gpgFolder + QStringLiteral("/keys");
}

// Called just before each gpg start, so any agent that run may leave behind is known to gpgagents
// for the program's end or the next start.
void digitalSignPage::noteGpgRun() const
{
    gpgagents::note(gpgProgram(), gpgHome());
}

void digitalSignPage::connectProcessSignals()
{
    // Standard error is collected as it arrives; standard output, with the status lines, is read
    // only once the process has finished.
    connect(gpgProcess, &QProcess::readyReadStandardError, this, &digitalSignPage::readGpgOutput);
    connect(gpgProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &digitalSignPage::onGpgProcessFinished);
    // Without it a program that cannot start would leave "Checking
    // signature..." in the label for good.
    connect(gpgProcess, &QProcess::errorOccurred, this, &digitalSignPage::onGpgProcessError);
}

QString digitalSignPage::instructionText() const
{
    return tr("To verify the signature, you must have the corresponding public key in your keychain.\n\n"
              "You can import a key at any time by clicking 'Import Public Key' and selecting the file "
              "(for MoxB, you will find it in the 'MoxB\\DigitalSign\\' folder).\n\n"
              "!!! In case of error, try running Quorlog with administrator privileges. !!!\n\n"
              "Next, select the signed data file and the corresponding signature file.\n\n"
              "Finally, click 'Check signature'. The verification result will be displayed here.");
}

void digitalSignPage::updateTexts()
{
    // Fixed colours stand in while no framework exists.
    const QString textColor = g_framework ? g_framework->additButtonColor2 : QStringLiteral("#212121");
    ui->resultLabel->setText(instructionText());
    ui->resultLabel->setStyleSheet(QStringLiteral("color: ") + textColor + QStringLiteral(";"));

    const QColor iconColor(g_framework ? g_framework->additButtonColor1 : QStringLiteral("#ffffff"));
    ui->importKeyButton->setIcon(Framework::createColoredIcon(QLatin1String(ImportIcon), iconColor, QSize()));
    ui->verifyButton->setIcon(Framework::createColoredIcon(QLatin1String(VerifyIcon), iconColor, QSize()));
}

// Light colours are used when no framework exists; ResultInfo falls through to the neutral text
// colour of the theme.
QString digitalSignPage::resultStyle(ResultKind kind)
{
    const bool light = g_framework ? g_framework->lightTheme : true;
    switch (kind) {
    case ResultSuccess:
        return light ? QStringLiteral("color: green;") : QStringLiteral("color: #4dc04d;");
    case ResultError:
        return light ? QStringLiteral("color: #d10d0d;") : QStringLiteral("color: #ff6666;");
    case ResultWarning:
        return light ? QStringLiteral("color: #ff7911;") : QStringLiteral("color: #ffa967;");
    case ResultInfo:
        break;
    }
    return light ? QStringLiteral("color: #212121;") : QStringLiteral("color: #f0f0f0;");
}

void digitalSignPage::showResult(const QString &text, ResultKind kind)
{
    ui->resultLabel->setText(text);
    ui->resultLabel->setStyleSheet(resultStyle(kind));
}

// baseName is the part before the first dot and suffix the part after the last, compared
// case-sensitively: "12345678.CSV" matches, while "12345678.csv" and "1234567.CSV" do not.
bool digitalSignPage::isDeviceDataFile(const QString &dataPath)
{
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    const QFileInfo info(dataPath);
    return eightDigits.match(info.baseName()).hasMatch() && info.suffix() == QLatin1String("CSV");
}

bool digitalSignPage::isDevicePair(const QString &dataPath, const QString &signaturePath)
{
    // Either side alone makes a device pair; the signature test looks for "MX.SIG" anywhere in the
    // path, case-sensitively.
    return isDeviceDataFile(dataPath) || signaturePath.contains(QLatin1String("MX.SIG"));
}

QString digitalSignPage::findSignatureBeside(const QString &dataPath)
{
    const QFileInfo info(dataPath);
    // Names are compared as text rather than as wildcards, so a data file
    // named with '[' or '*' cannot widen the match.
    std::function<bool(const QString &)> matches;
    // For these data paths the signature is any file whose name ends with the data file's whole
    // name plus ".sig", case-insensitively: "a.csv" is matched by "a.csv.sig" and also by
    // "xa.csv.SIG".
    if (dataPath.contains(QLatin1String("MoxBArch"))) {
        const QString tail = info.fileName() + QStringLiteral(".sig");
        matches = [tail](const QString &name) { return name.endsWith(tail, Qt::CaseInsensitive); };
    } else if (isDeviceDataFile(dataPath)) {
        // Device files pair with the first six characters of the name plus "MX.SIG", compared
        // whole and case-insensitively: "12345678.CSV" pairs with "123456MX.SIG".
        const QString wanted = info.baseName().left(6) + QStringLiteral("MX.SIG");
        matches = [wanted](const QString &name) { return name.compare(wanted, Qt::CaseInsensitive) == 0; };
    } else {
        return QString();
    }
    const QDir dir = info.absoluteDir();
    // Names come sorted, so the first matching name in that order is taken.
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (matches(name))
            return dir.filePath(name);
    }
    return QString();
}

void digitalSignPage::on_dataButton_clicked()
{
    const QString path = Prompts::instance().getOpenFileName(
        this, tr("Select data file"), QString(),
        tr("Data files (*.MoxBArch.csv *.MoxBArch.sqlite3 ????????.CSV)"));
    if (path.isEmpty())
        return;
    ui->filePathLineEdit->setText(path);
    // An empty result clears a signature path chosen before.
    ui->signaturePathLineEdit->setText(findSignatureBeside(path));
}

void digitalSignPage::on_signatureButton_clicked()
{
    const QString path = Prompts::instance().getOpenFileName(this, tr("Select signature file"), QString(),
                                                             tr("Signature files (*.sig *.asc *.SIG)"));
    if (!path.isEmpty())
        ui->signaturePathLineEdit->setText(path);
}

void digitalSignPage::on_verifyButton_clicked()
{
    const QString dataPath = ui->filePathLineEdit->text();
    const QString signaturePath = ui->signaturePathLineEdit->text();
    if (dataPath.isEmpty() || signaturePath.isEmpty()) {
        showResult(tr("At least one label is empty!!!"), ResultError);
        return;
    }
    // Device pairs are checked at once, without gpg; a pass shows deviceMac, which
    // verifyDeviceSignature has just set.
    if (isDevicePair(dataPath, signaturePath)) {
        if (verifyDeviceSignature(dataPath, signaturePath, devicePublicKey))
            showResult(tr("VERIFICATION PASS: The file is authentic and has not been modified. \n Device MAC: ")
                           + deviceMac,
                       ResultSuccess);
        else
            showResult(tr("NEGATIVE VERIFICATION: Signature does not match or file has been modified."),
                       ResultError);
        return;
    }
    startGpgVerification(dataPath, signaturePath);
}

void digitalSignPage::startGpgVerification(const QString &dataPath, const QString &signaturePath)
{
    // One check at a time: the label already says one is under way.
    if (gpgProcess->state() != QProcess::NotRunning)
        return;
    // Output of an earlier check must not mix into this one's verdict.
    gpgErrorOutput.clear();
    showResult(tr("Checking signature..."), ResultInfo);
    // Lets the label repaint before gpg is started.
    QCoreApplication::processEvents();
    noteGpgRun();
    // Status lines on standard output decide the outcome, in any language;
    // "--" keeps a path that begins with '-' from being read as an option.
    gpgProcess->start(gpgProgram(),
                      {QStringLiteral("--homedir"), gpgHome(), QStringLiteral("--status-fd"), QStringLiteral("1"),
                       QStringLiteral("--verify"), QStringLiteral("--"), signaturePath, dataPath},
                      QIODevice::ReadWrite);
}

void digitalSignPage::readGpgOutput()
{
    // Appended chunk by chunk; onGpgProcessFinished adds whatever is still unread.
    gpgErrorOutput += gpgProcess->readAllStandardError();
}

void digitalSignPage::onGpgProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    gpgErrorOutput += gpgProcess->readAllStandardError();
    // Status lines arrive on standard output because the check was started with "--status-fd 1".
    const QByteArray status = gpgProcess->readAllStandardOutput();
    if (exitCode != 0 || exitStatus != QProcess::NormalExit)
        TRACE() << "GPG process finished with error: " << gpgProcess->errorString();
    const Verdict verdict = classifyVerification(gpgErrorOutput, status, exitCode, exitStatus);
    // Cleared so the next check begins with no old text.
    gpgErrorOutput.clear();
    showResult(verdict.text, verdict.kind);
}

void digitalSignPage::onGpgProcessError(QProcess::ProcessError error)
{
    // Crashes and ends arrive through finished; only a failed start has no end.
    if (error != QProcess::FailedToStart)
        return;
    // A missing program is told apart from any other failure to start.
    if (!QFileInfo::exists(gpgProgram()))
        showResult(tr("Error: The gpg.exe file was not found. Make sure it is in the 'gpg/bin' folder."),
                   ResultError);
    else
        showResult(tr("GnuPG could not be started: %1").arg(gpgProcess->errorString()), ResultError);
}

// An abnormal exit is an error, showing gpg's text followed by the note. Success needs exit code
// 0, a GOODSIG line, and no BADSIG or ERRSIG line. Anything else is an error if BADSIG appeared,
// otherwise a warning: an exit code of 2 with empty standard error gives the warning "GnuPG ended
// with exit code 2.".
digitalSignPage::Verdict digitalSignPage::classifyVerification(const QByteArray &errorOutput,
                                                               const QByteArray &statusOutput, int exitCode,
                                                               QProcess::ExitStatus exitStatus)
{
    // Matches gpg's English two-line warning for an uncertified key, with any whitespace after
    // each line; on success it is cut from the text shown, while other wordings of it stay in.
    static const QRegularExpression trustWarning(
        QStringLiteral("gpg: WARNING: This key is not certified with a trusted signature!\\s*"
                       "gpg: *There is no indication that the signature belongs to the owner.\\s*"));
    const QString text = decodeGpgText(errorOutput);
    const QList<QByteArray> status = statusOutput.split('\n');
    const bool bad = hasStatusLine(status, "BADSIG");

    if (exitStatus != QProcess::NormalExit) {
        const QString ended = tr("GnuPG ended abnormally.");
        return {text.trimmed().isEmpty() ? ended : text.trimmed() + QLatin1Char('\n') + ended, ResultError};
    }
    if (exitCode == 0 && hasStatusLine(status, "GOODSIG") && !bad && !hasStatusLine(status, "ERRSIG")) {
        QString shown = text;
        shown.remove(trustWarning);
        return {shown.trimmed(), ResultSuccess};
    }
    const QString shown = text.trimmed().isEmpty() ? tr("GnuPG ended with exit code %1.").arg(exitCode) : text;
    return {shown, bad ? ResultError : ResultWarning};
}

void digitalSignPage::on_importKeyButton_clicked()
{
    const QString path = Prompts::instance().getOpenFileName(this, tr("Select public key file"), QString(),
                                                             tr("Public keys (*.asc *.pub)"));
    if (path.isEmpty())
        return;
    importPublicKey(path);
}

void digitalSignPage::importPublicKey(const QString &path)
{
    showResult(tr("Importing public key..."), ResultInfo);
    QCoreApplication::processEvents();

    // Checked before any process starts, since a missing program gives no output of its own to
    // show.
    const QString program = gpgProgram();
    if (!QFileInfo::exists(program)) {
        showResult(tr("Error: The gpg.exe file was not found. Make sure it is in the 'gpg/bin' folder."),
                   ResultError);
        return;
    }
    const QString home = gpgHome();
    // Created only when missing; a folder that already exists keeps its permissions.
    if (!QFileInfo::exists(home)) {
        // GnuPG wants its key folder readable by the owner alone.
        QDir().mkpath(home);
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcess process;
    QElapsedTimer clock;
    clock.start();
    noteGpgRun();
    process.start(program, {QStringLiteral("--homedir"), home, QStringLiteral("--import"), QStringLiteral("--"), path},
                  QIODevice::ReadWrite);
    // A start that fails outright is told apart from one that merely takes longer than the limit.
    if (!process.waitForStarted(ImportTimeoutMs)) {
        if (process.error() == QProcess::FailedToStart)
            showResult(tr("GnuPG could not be started: %1").arg(process.errorString()), ResultError);
        else
            showResult(tr("The GnuPG import process did not finish within the expected time."), ResultWarning);
        return;
    }
    // If the start took 2000 ms, the finish gets the remaining 13000 ms; a start that used up the
    // limit leaves 0.
    const int left = int(qMax<qint64>(0, ImportTimeoutMs - clock.elapsed()));
    // On timeout the import is killed and waited for up to 3 seconds, and the label reports a
    // warning, not an error.
    if (!process.waitForFinished(left)) {
        process.kill();
        process.waitForFinished(3000);
        showResult(tr("The GnuPG import process did not finish within the expected time."), ResultWarning);
        return;
    }
    const QString errorText = decodeGpgText(process.readAllStandardError());
    // An abnormal exit is reported before the exit code is looked at.
    if (process.exitStatus() != QProcess::NormalExit) {
        showResult(tr("Failed to import the key.\n") + tr("GnuPG ended abnormally.") + QLatin1Char('\n') + errorText,
                   ResultError);
        return;
    }
    if (process.exitCode() != 0) {
        showResult(tr("Failed to import the key.\n") + errorText, ResultError);
        return;
    }
    showResult(tr("The public key was successfully imported."), ResultSuccess);
}

// Returns false if either file cannot be opened, the signature has the wrong size, the data cannot
// be read, or the digest does not verify.
bool digitalSignPage::verifyDeviceSignature(QString dataPath, QString signaturePath, QByteArray publicKey)
{
    // The data file is hashed as it is read: the same digest as hashing it
    // whole, without holding a large file in memory.
    QFile data(dataPath);
    if (!data.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A failed read is noted here but acted on only after the signature has been read.
    const bool dataRead = hash.addData(&data);
    data.close();

    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray signature = signatureFile.readAll();
    signatureFile.close();
    // The signature file must be exactly DeviceSignature::FileSize bytes; the MAC is taken from
    // it, and its last SignatureSize bytes are the signature proper.
    if (signature.size() != DeviceSignature::FileSize) {
        TRACE() << "Błąd: Podpis musi mieć dokładnie 64 bajty!";
        return false;
    }
    // deviceMac is set before the data read is judged, so it holds this signature's MAC even when
    // the check fails.
    deviceMac = DeviceSignature::macText(signature);
    if (!dataRead)
        return false;
    // The digest is checked directly rather than the data, so the file never has to be held in
    // memory.
    return DeviceSignature::verifyDigest(publicKey, hash.result(), signature.right(DeviceSignature::SignatureSize));
}
