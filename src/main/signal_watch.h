#pragma once
// SIGINT and SIGTERM end a run cleanly: the handler only notes the signal, the frame loop sees it
// and leaves through the normal quit path. Whatever that path waits on, the process ends within
// kQuitGraceSeconds of the signal (exit status 128 + the signal), and at once on a second one.

inline constexpr double kQuitGraceSeconds = 2.0;

// Installs the handlers and the watchdog. Call once, before the loop.
void WatchQuitSignals();
// The signal received so far, or 0.
int ReceivedQuitSignal();
