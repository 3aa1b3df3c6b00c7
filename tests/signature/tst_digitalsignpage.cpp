// The signature page: its form and texts, the files it finds beside a data
// file, which check a pair goes to, and the real GnuPG (keys generated in a
// throwaway home) for verification and key import.
#include "support/GpgTestUtil.h"
#include "support/TestMain.h"

#include "app/Framework.h"
#include "app/MainWindow.h"
#include "common/Prompts.h"
#include "signature/EcdsaTestKey.h"
#include "signature/GpgAgents.h"
#include "signature/digitalSignPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

using gpgtest::agentPid;
using gpgtest::runTool;

// The instruction the page shows while no result is pending. Tests compare the result label
// against this text through fromLatin1, so it must match the page's English source character for
// character. Each doubled backslash is one backslash in the text, and the four paragraph breaks
// must stay four.
const char Instruction[] =
    "To verify the signature, you must have the corresponding public key in your keychain.\n\n"
    "You can import a key at any time by clicking 'Import Public Key' and selecting the file "
    "(for MoxB, you will find it in the 'MoxB\\DigitalSign\\' folder).\n\n"
    "!!! In case of error, try running Quorlog with administrator privileges. !!!\n\n"
    "Next, select the signed data file and the corresponding signature file.\n\n"
    "Finally, click 'Check signature'. The verification result will be displayed here.";

// Finds the result label by object name. It returns null if the page renames the label, and every
// caller dereferences the result without a check.
QLabel *resultLabel(digitalSignPage &page)
{
    return page.findChild<QLabel *>(QStringLiteral("resultLabel"));
}

} // namespace

// Drives the page through its real widgets, and uses real GnuPG for verification and import. The
// key material is created once in initTestCase and shared by every test function; cleanupTestCase
// stops the GnuPG agents that this material leaves behind.
class TestDigitalSignPage : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // GnuPG home where the test keys are generated and data is signed. It is separate from the
    // page's key folder, so the page knows a key only after importing it.
    QString signerHome;
    QString gpgRoot; // bin/gpg linked to the real program, keys beside it
    QString data;    // a signed data file
    // Armored public-key exports in the temporary folder. strangerKey is never imported, so its
    // signatures stay unverifiable. The user ID behind trickKey contains the good-signature
    // phrase.
    QString signerKey, trickKey, strangerKey;

    // Every fixture lives in the one temporary folder, so it is all removed with the test object.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Runs gpg on signerHome in batch mode, with loopback pinentry and an empty passphrase, so
    // generating and signing never prompt. The extra arguments follow these options. It returns
    // true only when runTool reports exit code 0.
    bool gpgSigner(const QStringList &args, QByteArray *output = nullptr)
    {
        return runTool(QStringLiteral("gpg"), QStringList{QStringLiteral("--homedir"), signerHome,
                                                           QStringLiteral("--batch"),
                                                           QStringLiteral("--pinentry-mode"),
                                                           QStringLiteral("loopback"),
                                                           QStringLiteral("--passphrase"), QString("")}
                                                   + args,
                       output)
               == 0;
    }

    // Creates a sign-only ed25519 key that never expires, then exports it in armored form. The &&
    // skips the export when generation fails, so a false result can mean either step failed.
    bool makeKey(const QString &userId, const QString &exportTo)
    {
        return gpgSigner({QStringLiteral("--quick-gen-key"), userId, QStringLiteral("ed25519"),
                          QStringLiteral("sign"), QStringLiteral("never")})
               && gpgSigner({QStringLiteral("--armor"), QStringLiteral("--output"), exportTo,
                             QStringLiteral("--export"), userId});
    }

    // Deletes any earlier signature first, so that a signature left by an earlier run or row never
    // stands in for the one made here.
    bool detachSign(const QString &user, const QString &file, const QString &signature)
    {
        QFile::remove(signature);
        return gpgSigner({QStringLiteral("--local-user"), user, QStringLiteral("--output"), signature,
                          QStringLiteral("--detach-sign"), file});
    }

    // Fills the two fields and clicks the check; waits for GnuPG when it runs.
    void verify(digitalSignPage &page, const QString &dataPath, const QString &signaturePath)
    {
        // The fields and the button are found by object name. The check runs through the page's
        // own click handler, not through a direct call.
        page.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->setText(dataPath);
        page.findChild<QLineEdit *>(QStringLiteral("signaturePathLineEdit"))->setText(signaturePath);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        // The page's only QProcess child, which already exists before any check. Device pairs and
        // empty fields never start it, so the wait below passes at once for those.
        QProcess *gpg = page.findChild<QProcess *>();
        QTRY_VERIFY_WITH_TIMEOUT(gpg->state() == QProcess::NotRunning, 30000);
        // The label changes when the page handles the end of the process, and that can come after
        // the state already reads NotRunning. Without this wait a test could read the old
        // "Checking signature..." text.
        QTRY_VERIFY(resultLabel(page)->text() != QLatin1String("Checking signature..."));
    }

    void importThroughButton(digitalSignPage &page, const QString &keyFile)
    {
        // The prompts object answers each file dialog with the next queued path and records the
        // dialog's title and filter. A dialog asked with an empty queue behaves as cancelled.
        ScriptedPrompts prompts;
        prompts.fileAnswers << keyFile;
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("importKeyButton")), Qt::LeftButton);
        // The import button must ask for exactly one file, with this title and this filter.
        QCOMPARE(prompts.calls.size(), 1);
        QCOMPARE(prompts.calls.first().title, QStringLiteral("Select public key file"));
        QCOMPARE(prompts.calls.first().text, QStringLiteral("Public keys (*.asc *.pub)"));
    }

    // A gpg folder whose bin/gpg is the given script.
    QString fakeGpgRoot(const QString &name, const QByteArray &script, bool executable)
    {
        // Builds <root>/bin/gpg from the script, to pass to setGpgFolder. Without the executable
        // flag only owner read is set, so starting the program fails instead of running the
        // script.
        const QString root = path(name);
        QDir().mkpath(root + QStringLiteral("/bin"));
        writeTestFile(root + QStringLiteral("/bin/gpg"), script);
        QFile::setPermissions(root + QStringLiteral("/bin/gpg"),
                              executable ? QFileDevice::ReadOwner | QFileDevice::ExeOwner : QFileDevice::ReadOwner);
        return root;
    }

private slots:
    void initTestCase()
    {
        // GnuPG's own texts in English, for the assertions below; the page
        // decides by status lines in any language.
        qputenv("LC_ALL", "C");
        // Both variables are set, so that neither leaves GnuPG printing another language.
        qputenv("LANGUAGE", "C");
        // The page reads theme colours from this global, so it must exist before any page is
        // built. It is deleted only after the agents are stopped.
        g_framework = new Framework();
        QVERIFY(dir.isValid());

        signerHome = path(QStringLiteral("signer"));
        QVERIFY(QDir().mkpath(signerHome));
        // Owner-only access to the home, because GnuPG warns about a home that others can read.
        QFile::setPermissions(signerHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        signerKey = path(QStringLiteral("signer.asc"));
        trickKey = path(QStringLiteral("trick.asc"));
        strangerKey = path(QStringLiteral("stranger.asc"));
        QVERIFY(makeKey(QStringLiteral("Test Signer <signer@example.org>"), signerKey));
        // A user ID that carries the very phrase a naive check looks for.
        QVERIFY(makeKey(QStringLiteral("gpg: Good signature from <trick@example.org>"), trickKey));
        QVERIFY(makeKey(QStringLiteral("Stranger <stranger@example.org>"), strangerKey));

        // A signed data file with CRLF line ends. importKeys also feeds this same file to the
        // import as a file that is not a key.
        data = path(QStringLiteral("archive.MoxBArch.csv"));
        QVERIFY(writeTestFile(data, "date;time;P\r\n2026-01-15;10:00:00;1.5\r\n"));
        QVERIFY(detachSign(QStringLiteral("signer@example.org"), data, data + QStringLiteral(".sig")));

        gpgRoot = path(QStringLiteral("gpg"));
        QVERIFY(QDir().mkpath(gpgRoot + QStringLiteral("/bin")));
        // The page runs <folder>/bin/gpg. This link makes that the real program, while its keys
        // folder stays inside the temporary directory; cleanupTestCase later stops the agent
        // there.
        QVERIFY(QFile::link(QStringLiteral("/usr/bin/gpg"), gpgRoot + QStringLiteral("/bin/gpg")));
    }

    void cleanupTestCase()
    {
        // No agent of a throwaway home outlives the test.
        for (const QString &home : {signerHome, gpgRoot + QStringLiteral("/keys")}) {
            // The keys folder exists only once a test has imported through gpgRoot. "--kill all"
            // stops every GnuPG daemon of that home, including its agent.
            if (QFileInfo::exists(home))
                runTool(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"),
                                                    QStringLiteral("all")});
        }
        delete g_framework;
        g_framework = nullptr;
    }

    void cleanup()
    {
        // Several tests switch themes, and later tests expect the light colours, for example
        // #d10d0d for errors. So each test function ends back on the light theme.
        g_framework->loadTheme(Framework::ThemeLight);
    }

    void formAndInstruction()
    {
        // A page built on its own, without the main window, with the default gpg folder.
        digitalSignPage page;
        QCOMPARE(page.objectName(), QStringLiteral("digitalSignPage"));
        QCOMPARE(page.windowTitle(), QStringLiteral("Weryfikacja podpisu cyfrowego"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("headerLabel"))->text(),
                 QStringLiteral("Digital signature verification"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("dataLabel"))->text(), QStringLiteral("Data file:"));
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("signatureLabel"))->text(), QStringLiteral("Signature file:"));
        // The stylesheet selects these buttons by the "class" property, so a missing value leaves
        // a button unstyled. Each button must also start enabled.
        for (const char *name : {"dataButton", "signatureButton", "importKeyButton", "verifyButton"}) {
            QPushButton *button = page.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(button, name);
            QCOMPARE(button->property("class").toString(), QStringLiteral("commonMenuButton"));
            QVERIFY(button->isEnabled());
        }
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("importKeyButton"))->text(),
                 QStringLiteral("Import public key"));
        QCOMPARE(page.findChild<QPushButton *>(QStringLiteral("verifyButton"))->text(),
                 QStringLiteral("Check signature"));
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("verifyButton"))->icon().isNull());
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("importKeyButton"))->icon().isNull());

        QLabel *label = resultLabel(page);
        // With WA_StyledBackground set, a stylesheet background is painted on the plain QLabel.
        // Word wrap keeps the long instruction inside the page.
        QVERIFY(label->testAttribute(Qt::WA_StyledBackground));
        QVERIFY(label->wordWrap());
        QCOMPARE(label->text(), QString::fromLatin1(Instruction));
        QCOMPARE(label->styleSheet(), QStringLiteral("color: #212121;"));
        // Loading a theme alone does not recolour the label. The colour is recomputed only when
        // updateTexts runs.
        g_framework->loadTheme(Framework::ThemeDark);
        page.updateTexts();
        QCOMPARE(label->styleSheet(), QStringLiteral("color: #f0f0f0;"));

        // The program and key folder sit beside the program; the build links gpg there.
        QCOMPARE(page.gpgProgram(), QCoreApplication::applicationDirPath() + QStringLiteral("/gpg/bin/gpg"));
        // With no setGpgFolder call, the keys folder is <program dir>/gpg/keys.
        QCOMPARE(page.gpgHome(), QCoreApplication::applicationDirPath() + QStringLiteral("/gpg/keys"));
        // This passes only when the build has placed an executable gpg at that path.
        QVERIFY(QFileInfo(page.gpgProgram()).isExecutable());
    }

    void resultColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        // The information colours equal the instruction colours checked in formAndInstruction.
        // Kinds travel as int and are cast back in resultColours.
        QTest::newRow("information") << int(digitalSignPage::ResultInfo) << "color: #212121;" << "color: #f0f0f0;";
        QTest::newRow("success") << int(digitalSignPage::ResultSuccess) << "color: green;" << "color: #4dc04d;";
        QTest::newRow("error") << int(digitalSignPage::ResultError) << "color: #d10d0d;" << "color: #ff6666;";
        QTest::newRow("warning") << int(digitalSignPage::ResultWarning) << "color: #ff7911;" << "color: #ffa967;";
    }

    void resultColours()
    {
        QFETCH(int, kind);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        // resultStyle is static and reads the current theme from g_framework. The gold theme must
        // give the light colours and the red theme the dark ones, so the choice is not made per
        // theme name.
        g_framework->loadTheme(Framework::ThemeGold);
        QCOMPARE(digitalSignPage::resultStyle(digitalSignPage::ResultKind(kind)), light);
        g_framework->loadTheme(Framework::ThemeRed);
        QCOMPARE(digitalSignPage::resultStyle(digitalSignPage::ResultKind(kind)), dark);
    }

    void emptyField_data()
    {
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("signaturePath");
        // Any one empty field is enough to stop the check.
        QTest::newRow("both empty") << "" << "";
        QTest::newRow("no signature") << "a.csv" << "";
        QTest::newRow("no data") << "" << "a.sig";
    }

    void emptyField()
    {
        QFETCH(QString, dataPath);
        QFETCH(QString, signaturePath);
        digitalSignPage page;
        page.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->setText(dataPath);
        page.findChild<QLineEdit *>(QStringLiteral("signaturePathLineEdit"))->setText(signaturePath);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        // The message appears at once on the click, with no event-loop wait, in the error colour.
        QCOMPARE(resultLabel(page)->text(), QStringLiteral("At least one label is empty!!!"));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: #d10d0d;"));
        // GnuPG is never started for an empty field.
        QCOMPARE(page.findChild<QProcess *>()->state(), QProcess::NotRunning);
    }

    // Choosing a data file fills the signature field with the file found
    // beside it, or empties it.
    void signatureFoundBeside_data()
    {
        // Archive data names match any file in the same folder whose name ends with "<data
        // name>.sig", ignoring case, with or without a prefix. Device names match only when the
        // data name is eight digits plus an upper-case ".CSV". Their signature is the data name's
        // first six characters plus "MX.SIG" in either case. The bracket row checks that the data
        // name is taken literally and not as a wildcard pattern.
        QTest::addColumn<QString>("dataName");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QString>("expected");
        QTest::newRow("archive, prefixed signature")
            << "a.MoxBArch.csv" << QStringList{"x_a.MoxBArch.csv.sig"} << "x_a.MoxBArch.csv.sig";
        QTest::newRow("archive, case ignored")
            << "a.MoxBArch.csv" << QStringList{"A.MOXBARCH.CSV.SIG"} << "A.MOXBARCH.CSV.SIG";
        QTest::newRow("archive database") << "b.MoxBArch.sqlite3" << QStringList{"b.MoxBArch.sqlite3.sig"}
                                          << "b.MoxBArch.sqlite3.sig";
        QTest::newRow("archive, none") << "a.MoxBArch.csv" << QStringList{"other.sig"} << "";
        QTest::newRow("archive, bracket in name") << "[ab].MoxBArch.csv" << QStringList{"a.MoxBArch.csv.sig"} << "";
        QTest::newRow("device file") << "20260115.CSV" << QStringList{"202601MX.SIG"} << "202601MX.SIG";
        QTest::newRow("device file, lower-case signature")
            << "20260115.CSV" << QStringList{"202601mx.sig"} << "202601mx.sig";
        QTest::newRow("device file, other month") << "20260115.CSV" << QStringList{"202602MX.SIG"} << "";
        QTest::newRow("lower-case suffix") << "20260115.csv" << QStringList{"202601MX.SIG"} << "";
        QTest::newRow("seven digits") << "2026011.CSV" << QStringList{"202601MX.SIG"} << "";
        QTest::newRow("other file") << "notes.txt" << QStringList{"notes.txt.sig"} << "";
    }

    void signatureFoundBeside()
    {
        QFETCH(QString, dataName);
        QFETCH(QStringList, beside);
        QFETCH(QString, expected);
        // A fresh folder for each row, inside the shared directory and removed at the end of the
        // row, so the files of one row never meet another row's.
        QTemporaryDir folder(path(QStringLiteral("beside-XXXXXX")));
        for (const QString &name : beside)
            QVERIFY(writeTestFile(folder.filePath(name), "x"));
        // The folder name begins with the data name, so a lookup that does not check for regular
        // files could pick it.
        QVERIFY(QDir().mkpath(folder.filePath(dataName + QStringLiteral(".sig.d")))); // folders never count

        digitalSignPage page;
        QLineEdit *signature = page.findChild<QLineEdit *>(QStringLiteral("signaturePathLineEdit"));
        // Ensures a choice of data file replaces or clears the signature field and never keeps
        // what was there.
        signature->setText(QStringLiteral("left over"));
        ScriptedPrompts prompts;
        prompts.fileAnswers << folder.filePath(dataName);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("dataButton")), Qt::LeftButton);
        QCOMPARE(prompts.calls.first().title, QStringLiteral("Select data file"));
        QCOMPARE(prompts.calls.first().text,
                 QStringLiteral("Data files (*.MoxBArch.csv *.MoxBArch.sqlite3 ????????.CSV)"));
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text(), folder.filePath(dataName));
        // An empty expectation means the field is cleared to an empty string.
        QCOMPARE(signature->text(), expected.isEmpty() ? QString() : folder.filePath(expected));

        // Cancelling a dialog changes nothing.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("dataButton")), Qt::LeftButton);
        // The queue is empty now, so this dialog was cancelled and the data path stands.
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text(), folder.filePath(dataName));
        // A hand-chosen signature is taken as given, even a path that does not exist.
        prompts.fileAnswers << QStringLiteral("/chosen/by/hand.asc");
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("signatureButton")), Qt::LeftButton);
        QCOMPARE(prompts.calls.last().title, QStringLiteral("Select signature file"));
        QCOMPARE(prompts.calls.last().text, QStringLiteral("Signature files (*.sig *.asc *.SIG)"));
        QCOMPARE(signature->text(), QStringLiteral("/chosen/by/hand.asc"));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("signatureButton")), Qt::LeftButton);
        QCOMPARE(signature->text(), QStringLiteral("/chosen/by/hand.asc"));
    }

    void routing_data()
    {
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("signaturePath");
        QTest::addColumn<bool>("device");
        // isDevicePair is true when either name has the device form. The data name needs eight
        // digits and an upper-case ".CSV"; the signature name must be upper-case "MX.SIG". So a
        // lower-case signature name does not route to the device check here, although the lookup
        // beside the data file accepts it.
        QTest::newRow("device data name") << "/x/20260115.CSV" << "/x/a.sig" << true;
        QTest::newRow("device signature name") << "/x/20260115.csv" << "/x/202601MX.SIG" << true;
        QTest::newRow("lower-case suffix, other signature") << "/x/20260115.csv" << "/x/a.sig" << false;
        QTest::newRow("signature name in lower case") << "/x/20260115.csv" << "/x/202601mx.sig" << false;
        QTest::newRow("archive") << "/x/a.MoxBArch.csv" << "/x/a.MoxBArch.csv.sig" << false;
    }

    void routing()
    {
        QFETCH(QString, dataPath);
        QFETCH(QString, signaturePath);
        QFETCH(bool, device);
        // Static, so routing is checked without a page or any files.
        QCOMPARE(digitalSignPage::isDevicePair(dataPath, signaturePath), device);
    }

    // The device check from the button: an injected key passes, the built-in
    // key verifies nothing.
    void deviceCheckFromButton()
    {
        // The test key signs the CSV content and embeds the given MAC in the signature file. The
        // page's built-in device key cannot verify it.
        EcdsaTestKey key;
        const QByteArray content("2026-01-15;10:00:00;230.1\r\n");
        const QString csv = path(QStringLiteral("20260115.CSV"));
        QVERIFY(writeTestFile(csv, content));
        // The signature name follows the device pattern, so choosing the data file fills in the
        // signature field.
        QVERIFY(writeTestFile(path(QStringLiteral("202601MX.SIG")), key.signatureFile(content, "00:1A:2B:3C:4D:5E")));

        digitalSignPage page;
        ScriptedPrompts prompts;
        prompts.fileAnswers << csv;
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("dataButton")), Qt::LeftButton);
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("signaturePathLineEdit"))->text(),
                 path(QStringLiteral("202601MX.SIG")));

        // The page's own device key fails this signature, so the result is the negative message in
        // the error colour.
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        QCOMPARE(resultLabel(page)->text(),
                 QStringLiteral("NEGATIVE VERIFICATION: Signature does not match or file has been modified."));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: #d10d0d;"));

        // Once the test key is set, the same files pass, and the result shows the MAC from the
        // signature file.
        page.setDevicePublicKey(key.publicKey());
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        QCOMPARE(resultLabel(page)->text(),
                 QStringLiteral("VERIFICATION PASS: The file is authentic and has not been modified. \n Device MAC: "
                                "00:1A:2B:3C:4D:5E"));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: green;"));
        // The device check runs inside the page, so GnuPG is never started.
        QCOMPARE(page.findChild<QProcess *>()->state(), QProcess::NotRunning);

        // Showing the page again (a theme applied) brings the instruction back; the paths stay.
        page.updateTexts();
        QCOMPARE(resultLabel(page)->text(), QString::fromLatin1(Instruction));
        QCOMPARE(page.findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text(), csv);
    }

    void importKeys_data()
    {
        QTest::addColumn<QString>("keyFile");
        // Each key file is resolved inside the temporary folder. "nothing.asc" is never written.
        QTest::addColumn<QString>("expected"); // start of the result text
        QTest::addColumn<QString>("style");
        QTest::newRow("public key") << "signer.asc" << "The public key was successfully imported." << "color: green;";
        QTest::newRow("not a key") << "archive.MoxBArch.csv" << "Failed to import the key.\n" << "color: #d10d0d;";
        QTest::newRow("missing file") << "nothing.asc" << "Failed to import the key.\n" << "color: #d10d0d;";
    }

    void importKeys()
    {
        QFETCH(QString, keyFile);
        QFETCH(QString, expected);
        QFETCH(QString, style);
        digitalSignPage page;
        // The real gpg, with the keys folder under gpgRoot, which is shared by the test functions
        // that import.
        page.setGpgFolder(gpgRoot);
        importThroughButton(page, path(keyFile));
        QVERIFY2(resultLabel(page)->text().startsWith(expected), qPrintable(resultLabel(page)->text()));
        QCOMPARE(resultLabel(page)->styleSheet(), style);
        if (expected.startsWith(QLatin1String("Failed")))
            QVERIFY(resultLabel(page)->text().size() > expected.size()); // GnuPG's own words follow
        // The key folder was made for GnuPG, owner only.
        const QFileDevice::Permissions permissions = QFileInfo(page.gpgHome()).permissions();
        // Checked on every row, including the failed ones. The page creates the keys folder before
        // running the import, whatever the import's outcome.
        QVERIFY(permissions.testFlag(QFileDevice::ReadOwner) && permissions.testFlag(QFileDevice::WriteOwner)
                && permissions.testFlag(QFileDevice::ExeOwner));
        // GnuPG warns about a home that group or others can read, so none of those bits may be
        // set.
        QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
    }

    // An import leaves GnuPG's agent of the program's key folder running; the
    // program's exit ends it, and only it: an agent of another folder (the
    // user's) keeps running.
    void agentEndsWithTheProgram()
    {
        digitalSignPage page;
        page.setGpgFolder(gpgRoot);
        importThroughButton(page, signerKey);
        QCOMPARE(resultLabel(page)->text(), QStringLiteral("The public key was successfully imported."));
        // agentPid is empty when no agent runs for that home. The import must have started one for
        // the page's key folder.
        const QByteArray started = agentPid(page.gpgHome());
        QVERIFY2(!started.isEmpty(), "the import started no agent");
        // gpg-connect-agent starts an agent for the signer home if none runs, which gives a second
        // agent that belongs to a folder the page does not own.
        QCOMPARE(runTool(QStringLiteral("gpg-connect-agent"), {QStringLiteral("--homedir"), signerHome,
                                                               QStringLiteral("/bye")}),
                 0);
        const QByteArray users = agentPid(signerHome);
        QVERIFY(!users.isEmpty());
        // Two separate agents, so the checks below can tell which one was ended.
        QVERIFY(users != started);

        // endOwn must stop the agent of the page's key folder and leave the signer home's agent
        // alone.
        gpgagents::endOwn();
        QCOMPARE(agentPid(page.gpgHome()), QByteArray());
        QCOMPARE(agentPid(signerHome), users);
        // Nothing is left to end at a second call; the user's agent stays.
        gpgagents::endOwn();
        QCOMPARE(agentPid(signerHome), users);
    }

    // Real GnuPG: the outcome is decided from the whole output at the end.
    void gpgVerification_data()
    {
        QTest::addColumn<QString>("dataName");
        // Each row writes "content of <name>", signs it with the given key, then optionally
        // appends changedData or deletes the file before the check. The signer column is never
        // empty in the rows below, and an empty "contains" matches any text.
        QTest::addColumn<QString>("signer"); // empty: signature copied from the good pair
        QTest::addColumn<QByteArray>("changedData");
        QTest::addColumn<bool>("removeData");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("contains");
        QTest::newRow("good") << "good.txt" << "signer@example.org" << QByteArray() << false << "color: green;"
                              << "Good signature";
        QTest::newRow("flipped data byte") << "flipped.txt" << "signer@example.org" << QByteArray("x") << false
                                           << "color: #d10d0d;" << "BAD signature";
        // The stranger key is never imported, so GnuPG cannot check the signature. The result is a
        // warning, not an error.
        QTest::newRow("unknown key") << "stranger.txt" << "stranger@example.org" << QByteArray() << false
                                     << "color: #ff7911;" << "No public key";
        // The two trick rows show that the good phrase inside a user ID does not decide the
        // result: a changed file is still an error, and an intact one is still green.
        QTest::newRow("bad, user ID holds the good phrase")
            << "trick.txt" << "trick@example.org" << QByteArray("x") << false << "color: #d10d0d;" << "BAD signature";
        QTest::newRow("good, user ID holds the good phrase")
            << "trick2.txt" << "trick@example.org" << QByteArray() << false << "color: green;" << "Good signature";
        QTest::newRow("missing data file") << "missing.txt" << "signer@example.org" << QByteArray() << true
                                           << "color: #ff7911;" << "missing.txt";
        // The good phrase in the data path must not turn the missing file into a success. Only the
        // warning colour is checked here.
        QTest::newRow("missing data file, good phrase in path")
            << "gpg: Good signature from x.txt" << "signer@example.org" << QByteArray() << true << "color: #ff7911;"
            << "";
    }

    void gpgVerification()
    {
        QFETCH(QString, dataName);
        QFETCH(QString, signer);
        QFETCH(QByteArray, changedData);
        QFETCH(bool, removeData);
        QFETCH(QString, style);
        QFETCH(QString, contains);

        digitalSignPage page;
        page.setGpgFolder(gpgRoot);
        // Both imports run on every row. Only the second result stays on the label, so the green
        // check confirms the trick key import.
        importThroughButton(page, signerKey);
        importThroughButton(page, trickKey);
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: green;"));

        const QString file = path(dataName);
        const QString signature = file + QStringLiteral(".sig");
        QVERIFY(writeTestFile(file, "content of " + dataName.toUtf8()));
        QVERIFY(detachSign(signer, file, signature));
        // Bytes are appended after signing, so the signature no longer matches the data.
        if (!changedData.isEmpty())
            QVERIFY(writeTestFile(file, "content of " + dataName.toUtf8() + changedData));
        if (removeData)
            QVERIFY(QFile::remove(file));

        verify(page, file, signature);
        const QString text = resultLabel(page)->text();
        QCOMPARE(resultLabel(page)->styleSheet(), style);
        QVERIFY2(text.contains(contains), qPrintable(text));
        QVERIFY2(!text.isEmpty(), "a result is always shown");
        // The imported keys carry no trust, so GnuPG prints its not-certified warning. A success
        // must drop it, and must leave no leading or trailing whitespace.
        if (style == QLatin1String("color: green;")) {
            QVERIFY(!text.contains(QLatin1String("This key is not certified")));
            QCOMPARE(text, text.trimmed());
        }
    }

    // A typed path that begins with '-' is a file, never an option.
    void pathsBeginningWithDash()
    {
        digitalSignPage page;
        page.setGpgFolder(gpgRoot);
        importThroughButton(page, signerKey);
        const QString file = path(QStringLiteral("-dash.txt"));
        QVERIFY(writeTestFile(file, "dash"));
        QVERIFY(detachSign(QStringLiteral("signer@example.org"), file, path(QStringLiteral("-dash.txt.sig"))));
        // QTest macros return early on failure, and this destructor still restores the working
        // folder, so later tests keep their relative paths.
        struct WorkingFolder
        {
            const QString previous = QDir::currentPath();
            ~WorkingFolder() { QDir::setCurrent(previous); }
        } restore;
        // The two relative names are resolved in the test folder, where the files starting with
        // '-' were written.
        QDir::setCurrent(dir.path());
        verify(page, QStringLiteral("-dash.txt"), QStringLiteral("-dash.txt.sig"));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: green;"));
        QVERIFY(resultLabel(page)->text().contains(QLatin1String("Good signature")));
    }

    // A program that is missing, cannot start or crashes is always reported.
    void brokenProgram_data()
    {
        // The missing row creates only an empty root folder, with no bin/gpg. The crash row writes
        // the good phrase to stderr and a GOODSIG status to stdout, then kills itself with
        // SIGSEGV. The page must still report an error, because the process ended abnormally.
        QTest::addColumn<QByteArray>("script"); // empty: no program file
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("verifyText");
        QTest::addColumn<QString>("importText");
        const QString notFound =
            QStringLiteral("Error: The gpg.exe file was not found. Make sure it is in the 'gpg/bin' folder.");
        QTest::newRow("missing") << QByteArray() << false << notFound << notFound;
        QTest::newRow("not executable") << QByteArray("#!/bin/sh\nexit 0\n") << false
                                        << "GnuPG could not be started: " << "GnuPG could not be started: ";
        QTest::newRow("crashes") << QByteArray("#!/bin/sh\necho 'gpg: Good signature from \"x\"' >&2\n"
                                               "echo '[GNUPG:] GOODSIG 0 x'\nkill -SEGV $$\n")
                                 << true << "gpg: Good signature from \"x\"\nGnuPG ended abnormally."
                                 << "Failed to import the key.\nGnuPG ended abnormally.";
    }

    void brokenProgram()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, executable);
        QFETCH(QString, verifyText);
        QFETCH(QString, importText);
        // Each row gets its own folder, named after the data tag with spaces replaced by dashes.
        const QString root = path(QStringLiteral("fake-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        if (script.isEmpty())
            QDir().mkpath(root);
        else
            fakeGpgRoot(QFileInfo(root).fileName(), script, executable);

        digitalSignPage page;
        page.setGpgFolder(root);
        // Neither file exists. The program's state decides the result before the files matter.
        verify(page, path(QStringLiteral("a.txt")), path(QStringLiteral("a.txt.sig")));
        QVERIFY2(resultLabel(page)->text().startsWith(verifyText), qPrintable(resultLabel(page)->text()));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: #d10d0d;"));

        importThroughButton(page, signerKey);
        QVERIFY2(resultLabel(page)->text().startsWith(importText), qPrintable(resultLabel(page)->text()));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: #d10d0d;"));
        // Without a program no key folder is made.
        QCOMPARE(QFileInfo::exists(root + QStringLiteral("/keys")), !script.isEmpty());
    }

    // An import that hangs is stopped after 15 seconds, and its process with it.
    void importTimesOut()
    {
        const QString pidFile = path(QStringLiteral("hanging.pid"));
        // The script writes its own PID and then execs sleep. The sleeping process therefore keeps
        // the PID the page started, and the check below can find it.
        const QString root = fakeGpgRoot(QStringLiteral("fake-hanging"),
                                         "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n", true);
        digitalSignPage page;
        page.setGpgFolder(root);
        QElapsedTimer clock;
        clock.start();
        // A direct call that blocks until the page gives up, so the elapsed time covers the whole
        // wait.
        page.importPublicKey(signerKey);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(resultLabel(page)->text(),
                 QStringLiteral("The GnuPG import process did not finish within the expected time."));
        QCOMPARE(resultLabel(page)->styleSheet(), QStringLiteral("color: #ff7911;"));
        // Not given up before its 15 seconds (a slower machine only waits longer).
        QVERIFY2(elapsed >= 14500, qPrintable(QString::number(elapsed)));
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const QByteArray number = pid.readAll().trimmed();
        QVERIFY(!number.isEmpty());
        // No /proc entry for the PID means the hung process was killed and reaped, not left
        // behind. This check depends on Linux's /proc.
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(number)), number.constData());
    }

    void polishTexts()
    {
        QTranslator translator;
        // The .qm file comes from the build folder, and the Polish texts rely on it.
        QVERIFY(translator.load(QStringLiteral(QUORLOG_BIN_DIR "/qrlg_pl.qm")));
        QCoreApplication::installTranslator(&translator);
        digitalSignPage page;
        const QString instruction = resultLabel(page)->text();
        const QString header = page.findChild<QLabel *>(QStringLiteral("headerLabel"))->text();
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        const QString empty = resultLabel(page)->text();
        // The translator is removed before any comparison. A failing QCOMPARE returns early, which
        // would otherwise leave Polish texts installed for the later tests.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(header, QStringLiteral("Weryfikacja podpisu cyfrowego"));
        QVERIFY2(instruction.startsWith(QStringLiteral("Aby zweryfikować podpis")), qPrintable(instruction));
        QVERIFY(instruction.contains(QStringLiteral("'MoxB\\DigitalSign\\'")));
        // The translated instruction keeps the same four paragraph breaks as the English one.
        QCOMPARE(instruction.count(QStringLiteral("\n\n")), 4);
        QCOMPARE(empty, QStringLiteral("Co najmniej jedno pole jest puste!!!"));
    }

    // While a check runs a second click starts nothing; a page dropped
    // meanwhile ends its GnuPG process and goes quietly.
    void checkStillRunning()
    {
        const QString pidFile = path(QStringLiteral("slow.pid"));
        // With ">>" each start adds a line, so the file records every process the page launched.
        const QString root = fakeGpgRoot(QStringLiteral("fake-slow"),
                                         "#!/bin/sh\necho $$ >> '" + pidFile.toUtf8() + "'\nexec sleep 60\n", true);
        auto *page = new digitalSignPage;
        page->setGpgFolder(root);
        page->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->setText(path(QStringLiteral("a.txt")));
        page->findChild<QLineEdit *>(QStringLiteral("signaturePathLineEdit"))->setText(path(QStringLiteral("a.sig")));
        QPushButton *verifyButton = page->findChild<QPushButton *>(QStringLiteral("verifyButton"));
        QTest::mouseClick(verifyButton, Qt::LeftButton);
        QProcess *gpg = page->findChild<QProcess *>();
        // Waits until the script has written its PID, so GnuPG is known to be running before the
        // second click.
        QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
        QTest::mouseClick(verifyButton, Qt::LeftButton);
        // Gives a second start, if any, time to write its PID line before the checks.
        QTest::qWait(200);
        QCOMPARE(resultLabel(*page)->text(), QStringLiteral("Checking signature..."));
        QCOMPARE(gpg->state(), QProcess::Running);

        // The page is deleted while its check runs. Its teardown must end the process and must not
        // show a result.
        delete page;
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        const QList<QByteArray> started = pid.readAll().trimmed().split('\n');
        // Exactly one line means the second click started no second process.
        QCOMPARE(started.size(), 1);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(started.first())));
    }

    // The decision on GnuPG's whole output.
    void classification_data()
    {
        QTest::addColumn<QByteArray>("errorText");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("crashed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        // GnuPG's usual human-readable lines for a good signature from a key without trust. The
        // warning below is the block that a success drops.
        const QByteArray good = "gpg: Signature made today\ngpg: Good signature from \"A <a@x>\" [unknown]\n";
        const QByteArray warning = "gpg: WARNING: This key is not certified with a trusted signature!\n"
                                   "gpg:          There is no indication that the signature belongs to the owner.\n"
                                   "Primary key fingerprint: 0000\n";
        // Success drops both warning lines but keeps the fingerprint line. The final newline is
        // trimmed away.
        QTest::newRow("good, warning dropped")
            << good + warning << QByteArray("[GNUPG:] GOODSIG 1 A\n[GNUPG:] VALIDSIG 1\n") << 0 << false
            << int(digitalSignPage::ResultSuccess)
            << "gpg: Signature made today\ngpg: Good signature from \"A <a@x>\" [unknown]\nPrimary key fingerprint: 0000";
        // The words alone give only a warning. So do a GOODSIG status with exit code 1, a GOODSIG
        // beside an ERRSIG, and an exit code with no output, which is reported by its number.
        QTest::newRow("good words, no status") << good << QByteArray() << 0 << false
                                                << int(digitalSignPage::ResultWarning) << QString::fromLatin1(good);
        QTest::newRow("good status, exit code 1") << good << QByteArray("[GNUPG:] GOODSIG 1 A\n") << 1 << false
                                                  << int(digitalSignPage::ResultWarning) << QString::fromLatin1(good);
        // One BADSIG among good results makes the whole result an error. Only the stderr text is
        // shown; status lines never are.
        QTest::newRow("one good, one bad")
            << QByteArray("gpg: BAD signature from \"B\"\n")
            << QByteArray("[GNUPG:] GOODSIG 1 A\n[GNUPG:] BADSIG 2 B\n") << 0 << false
            << int(digitalSignPage::ResultError) << "gpg: BAD signature from \"B\"\n";
        QTest::newRow("good status, failed one")
            << QByteArray("gpg: Can't check signature\n") << QByteArray("[GNUPG:] GOODSIG 1 A\n[GNUPG:] ERRSIG 2\n")
            << 0 << false << int(digitalSignPage::ResultWarning) << "gpg: Can't check signature\n";
        // Only the keyword that opens a status line counts. A GOODSIG inside the user ID after
        // BADSIG is ignored, so the result stays an error.
        QTest::newRow("status keyword inside a user ID")
            << QByteArray("gpg: BAD signature from \"[GNUPG:] GOODSIG\"\n")
            << QByteArray("[GNUPG:] BADSIG 2 [GNUPG:] GOODSIG\n") << 1 << false << int(digitalSignPage::ResultError)
            << "gpg: BAD signature from \"[GNUPG:] GOODSIG\"\n";
        // A crash is an error even with GOODSIG and exit code 0. The abnormal-end sentence follows
        // the output.
        QTest::newRow("crash") << good << QByteArray("[GNUPG:] GOODSIG 1 A\n") << 0 << true
                               << int(digitalSignPage::ResultError)
                               << "gpg: Signature made today\ngpg: Good signature from \"A <a@x>\" [unknown]\n"
                                  "GnuPG ended abnormally.";
        QTest::newRow("silent failure") << QByteArray() << QByteArray() << 2 << false
                                        << int(digitalSignPage::ResultWarning) << "GnuPG ended with exit code 2.";
        // Thirteen bytes with a zero byte after "gpg: no". The shown text stops at the zero byte.
        QTest::newRow("text ends at a zero byte") << QByteArray("gpg: no\0 more", 13) << QByteArray() << 2 << false
                                                  << int(digitalSignPage::ResultWarning) << "gpg: no";
    }

    void classification()
    {
        QFETCH(QByteArray, errorText);
        QFETCH(QByteArray, status);
        QFETCH(int, exitCode);
        QFETCH(bool, crashed);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // Static, so each combination of output, exit code and exit status is checked without
        // starting a process.
        const digitalSignPage::Verdict verdict = digitalSignPage::classifyVerification(
            errorText, status, exitCode, crashed ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(int(verdict.kind), kind);
        QCOMPARE(verdict.text, shown);
    }

    // Page 7 of the main window; the instruction returns whenever it is shown again.
    void mainWindowPage()
    {
        MainWindow window;
        window.changePage(MainWindow::DIGITAL_SIGN_PAGE);
        // The main window builds the page on first use and caches it.
        auto *page = qobject_cast<digitalSignPage *>(window.cachedPages().value(MainWindow::DIGITAL_SIGN_PAGE));
        QVERIFY(page);
        QCOMPARE(window.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget(), page);
        page->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->setText(QStringLiteral("kept.csv"));
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        QCOMPARE(resultLabel(*page)->text(), QStringLiteral("At least one label is empty!!!"));

        window.changePage(MainWindow::WELCOME_PAGE);
        window.changePage(MainWindow::DIGITAL_SIGN_PAGE);
        // Switching away and back reuses the same page. So the typed path survives while the
        // result text resets.
        QCOMPARE(window.cachedPages().value(MainWindow::DIGITAL_SIGN_PAGE), page);
        QCOMPARE(resultLabel(*page)->text(), QString::fromLatin1(Instruction));
        QCOMPARE(resultLabel(*page)->styleSheet(),
                 QStringLiteral("color: ") + g_framework->additButtonColor2 + QStringLiteral(";"));
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("filePathLineEdit"))->text(), QStringLiteral("kept.csv"));

        // The signature field is still empty, so this click leaves the empty-field error for
        // applyTheme to replace.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("verifyButton")), Qt::LeftButton);
        window.applyTheme(Framework::ThemeDark);
        QCOMPARE(resultLabel(*page)->text(), QString::fromLatin1(Instruction));
        QCOMPARE(resultLabel(*page)->styleSheet(), QStringLiteral("color: #f0f0f0;"));
    }
};

QUORLOG_TEST_MAIN(TestDigitalSignPage)
#include "tst_digitalsignpage.moc"
