#pragma once
// The program's life around its event loop, as main runs it. Tests that run
// the real window as the program does take the same steps.
namespace program {

// After the application object: the temporary folder, the handlers of
// SIGTERM and SIGHUP, the agents that copies which no longer run left, then
// Framework and its main window.
void start();
// The event loop, until File > Exit, the last window closed, or SIGTERM or
// SIGHUP once every task has stopped; returns its exit code.
int run();
// After the loop: tasks let go (a PDF layout after a Cancel) end, the
// settings are written out and GnuPG's agents of this copy end.
void finish();

} // namespace program
