// The import lock of an application database: a file beside the database
// (beside the file a link names), named to fit any valid database name, that
// stays; a second holder waits (told once) until the first lets go, and a
// cancel ends the wait; a name that is no plain file is refused and said.
// Holders here are open files of one process, which exclude each other as
// two processes do (the processes themselves: tests/app/tst_importcopies).
#include "support/TestMain.h"

#include "database/ImportLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>

#include <thread>

namespace {

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

class TestImportLock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int serial = 0;

    QString freshFolder()
    {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(++serial));
        return QDir().mkpath(folder) ? folder : QString();
    }

private slots:
    void lockFileBesideTheDatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("a plain name") << "site.qdb" << false;
        QTest::newRow("through a link") << "site.qdb" << true;
        QTest::newRow("250 bytes") << (QString(246, QLatin1Char('s')) + QStringLiteral(".qdb")) << false;
        // Two bytes a character: the name is cut between characters.
        QTest::newRow("250 bytes of Polish letters")
            << (QString(123, QChar(0x0105)) + QStringLiteral(".qdb")) << false;
        QTest::newRow("a letter beyond the first plane")
            << (QString::fromUcs4(U"\U0001F600").repeated(61) + QStringLiteral(".qdb")) << false;
    }
    void lockFileBesideTheDatabase()
    {
        QFETCH(QString, name);
        QFETCH(bool, throughLink);
        const QString folder = freshFolder();
        QVERIFY(!folder.isEmpty());
        const QString database = QDir(folder).filePath(name);
        QVERIFY(touch(database));
        QString opened = database;
        if (throughLink) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("links"))));
            opened = dir.filePath(QStringLiteral("links/alias%1.qdb").arg(serial));
            QVERIFY(QFile::link(database, opened));
        }

        const QString lock = ImportLock::lockFilePath(opened);
        const QFileInfo info(lock);
        QCOMPARE(info.absolutePath(), QFileInfo(folder).canonicalFilePath());
        QVERIFY(info.fileName().startsWith(QLatin1Char('.')));
        QVERIFY(info.fileName().endsWith(QLatin1String(".import-lock")));
        QVERIFY(QFile::encodeName(info.fileName()).size() <= 255);
        // Whole characters only.
        QCOMPARE(QFile::decodeName(QFile::encodeName(info.fileName())), info.fileName());
        if (QFile::encodeName(name).size() + 13 <= 255) {
            QCOMPARE(info.fileName(), QStringLiteral(".") + name + QStringLiteral(".import-lock"));
        } else {
            // Another long name with the same start has a lock of its own.
            const QString twin =
                QDir(folder).filePath(QString(name).replace(QStringLiteral(".qdb"), QStringLiteral(".qdc")));
            QVERIFY(touch(twin));
            QVERIFY(ImportLock::lockFilePath(twin) != lock);
        }

        ImportLock holder;
        QCOMPARE(holder.take(opened, nullptr, {}), ImportLock::Result::Taken);
        QVERIFY(holder.isHeld());
        QVERIFY(QFileInfo(lock).isFile());
        holder.release();
        QVERIFY(!holder.isHeld());
        // It stays for the next holder.
        QVERIFY(QFileInfo(lock).isFile());
        QCOMPARE(QFileInfo(lock).size(), qint64(0));
    }

    // A second holder is told once that it waits; a cancel ends its wait with
    // the first still holding; once the first lets go, the second holds.
    void secondHolderWaits()
    {
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        ImportLock first;
        QCOMPARE(first.take(database, nullptr, {}), ImportLock::Result::Taken);

        for (const bool cancel : {true, false}) {
            QAtomicInteger<char> flag(0);
            QSemaphore waits;
            int told = 0;
            ImportLock second;
            ImportLock::Result result = ImportLock::Result::Failed;
            std::thread other([&]() {
                result = second.take(database, &flag, [&]() {
                    ++told;
                    waits.release();
                });
            });
            waits.acquire();
            if (cancel)
                flag.storeRelease(1);
            else
                first.release();
            other.join();
            QCOMPARE(told, 1);
            if (cancel) {
                QCOMPARE(result, ImportLock::Result::Cancelled);
                QVERIFY(!second.isHeld());
                QVERIFY(first.isHeld());
            } else {
                QCOMPARE(result, ImportLock::Result::Taken);
                QVERIFY(second.isHeld());
                // Now the first one would wait.
                QAtomicInteger<char> stop(1);
                QCOMPARE(first.take(database, &stop, {}), ImportLock::Result::Cancelled);
            }
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".site.qdb.import-lock"), QStringLiteral("site.qdb")}));
    }

    // A name that is no plain file is not followed or made: the take fails
    // and says which file.
    void refusedName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file elsewhere") << "link";
    }
    void refusedName()
    {
        QFETCH(QString, what);
        const QString folder = freshFolder();
        const QString database = QDir(folder).filePath(QStringLiteral("site.qdb"));
        QVERIFY(touch(database));
        const QString lock = ImportLock::lockFilePath(database);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere%1").arg(serial));
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(lock));
        else
            QVERIFY(QFile::link(elsewhere, lock));
        ImportLock holder;
        QCOMPARE(holder.take(database, nullptr, {}), ImportLock::Result::Failed);
        QVERIFY(!holder.isHeld());
        QVERIFY2(holder.errorText().contains(QDir::toNativeSeparators(lock)), qPrintable(holder.errorText()));
        QVERIFY(!QFileInfo::exists(elsewhere));
    }
};

QUORLOG_TEST_MAIN(TestImportLock)
#include "tst_importlock.moc"
