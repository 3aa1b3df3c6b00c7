#pragma once
// Transactions left open. Every SQLite connection the process opens after
// watch() is followed (SQLite's auto-extension hook) until it closes (a
// function registered on it, whose end SQLite tells at the close), so a
// test asks, once a task has ended, which open connection is still inside
// a transaction it began: a cancelled task whose rollback was interrupted
// leaves one, on a thread of the pool that keeps its connections, and the
// next writer to the file waits for it and fails.
//
//   opentransactions::watch();        // before the first connection
//   ... run the task to its end ...
//   QVERIFY2(opentransactions::held().isEmpty(), ...);
#include <QString>
#include <QStringList>

namespace opentransactions {

// Follows the connections opened from now on (those open already are not
// seen). Called more than once, it follows them once.
void watch();

// Each followed connection that is open now and inside a transaction, as
// "file (thread)".
QStringList held();

// Whether a write can begin on the file at once: a connection of its own
// begins one (BEGIN IMMEDIATE, no wait) and takes it back. Empty when it
// began; otherwise SQLite's reason (another connection, of any process,
// holds the file's write lock: a write transaction left open).
QString writeRefused(const QString &path);

} // namespace opentransactions
