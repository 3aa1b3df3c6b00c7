#pragma once
// The real GnuPG in tests: its tools run to their end, and the agent that
// serves a key folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace gpgtest {

// Runs gpg (or gpgconf, gpg-connect-agent) to its end; returns the exit
// code, -1 when it did not run or did not end normally.
int runTool(const QString &program, const QStringList &args, QByteArray *output = nullptr);

// The process id of the agent serving a key folder; empty when none runs
// (the question never starts one).
QByteArray agentPid(const QString &home);

// A gpg folder for the program ("bin/gpg" linked to the system's gpg, the
// key folder "keys" made for GnuPG, owner only) under root; false when it
// cannot be made.
bool makeGpgFolder(const QString &root);

// Ends every daemon of a throwaway key folder.
void endAgents(const QString &home);

} // namespace gpgtest
