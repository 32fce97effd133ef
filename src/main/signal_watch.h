#pragma once
// SIGINT and SIGTERM end a run cleanly: the handler only notes the signal, the frame loop sees it
// and leaves through the normal quit path.

// Installs the handlers. Call once, before the loop.
void WatchQuitSignals();
// The signal received so far, or 0.
int ReceivedQuitSignal();
