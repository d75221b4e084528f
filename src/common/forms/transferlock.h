#pragma once

class QWidget;

// The windows that write the customer file or drive the bus, locked while a
// transfer runs (TransferRunning). A locked window keeps painting but takes
// no input, its close box does nothing, and its timers (the bus polls and
// tests among them) pause. When the transfer ends each window gets back the
// enabled state it had and its paused timers start again.
//
// A tracked widget locks everything it holds, child windows included, so
// tracking the main window's area covers every window shown in it.
namespace TransferLock {

// Tracks window for as long as it lives; tracked while a transfer runs, it
// is locked at once.
void track(QWidget *window);

// Whether window is locked now (tests).
bool isLocked(const QWidget *window);

} // namespace TransferLock
