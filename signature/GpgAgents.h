#pragma once
// The agents GnuPG starts for the program. gpg leaves an agent of its key
// folder running after an import or a check; it would outlive the program.
// Each key folder gpg runs in is noted, in memory and in a small file of the
// per-user application data folder ("gpg-agents": this copy's process mark
// and the folder), before gpg starts. The program's end ends the agents of
// the folders it noted; the next start ends those that a copy which no
// longer runs (killed, or its session lost) left. An agent whose folder a
// running copy also noted is that copy's to end. No other agent of the user
// is ever reached.
#include <QString>

namespace gpgagents {

// Before gpg (program) runs with the key folder home.
void note(const QString &program, const QString &home);
// The program's end: ends the agents of the folders this copy noted, unless
// another running copy noted the same folder, and takes this copy's notes
// out of the file.
void endOwn();
// At start: ends the agents that copies which no longer run noted, unless a
// running copy noted the same folder, and takes their notes out of the file.
void endLeftOver();

// The file of the notes.
QString notesPath();

} // namespace gpgagents
