/*
 * Runs GnuPG's tools as child processes for tests. runTool starts one, waits for its end and
 * gathers its output; agentPid and endAgents use it to ask a key folder's agent for its process id
 * and to stop that folder's daemons. makeGpgFolder lays out bin and keys under a root.
 */
#include "support/GpgTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace gpgtest {

int runTool(const QString &program, const QStringList &args, QByteArray *output)
{
    QProcess process;
    process.start(program, args);
    // A start slower than 10 s or a run longer than 60 s also gives -1.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray agentPid(const QString &home)
{
    QByteArray output;
    if (runTool(QStringLiteral("gpg-connect-agent"), {QStringLiteral("--homedir"), home,
                                                      QStringLiteral("--no-autostart"), QStringLiteral("GETINFO pid"),
                                                      QStringLiteral("/bye")},
                &output)
        != 0)
        return QByteArray();
    // The agent's answer is a data line "D <pid>"; an error line, or no agent, gives an empty
    // result.
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith("D "))
            return line.mid(2).trimmed();
    return QByteArray();
}

bool makeGpgFolder(const QString &root)
{
    const QString keys = root + QStringLiteral("/keys");
    // The chain stops at the first failing step; an existing bin/gpg is kept, so calling again on
    // the same root succeeds.
    return QDir().mkpath(root + QStringLiteral("/bin")) && QDir().mkpath(keys)
           && QFile::setPermissions(keys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
           && (QFileInfo::exists(root + QStringLiteral("/bin/gpg"))
               || QFile::link(QStringLiteral("/usr/bin/gpg"), root + QStringLiteral("/bin/gpg")));
}

void endAgents(const QString &home)
{
    if (QFileInfo::exists(home))
        runTool(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home, QStringLiteral("--kill"),
                                            QStringLiteral("all")});
}

} // namespace gpgtest
