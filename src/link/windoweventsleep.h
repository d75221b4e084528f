#pragma once

#include <functional>

class QEventLoop;

namespace Link {

// Sleeps in an event loop for at most msecs. Paints, timers and the window
// system's requests run meanwhile, so the desktop never sees a program that
// stopped answering during a long exchange; clicks and keys wait for the end
// of the sleep, so nothing the user does can start another exchange inside
// this one. wakeUps may connect signals that end the sleep early to the
// loop's quit(). Only for the thread of the application object; elsewhere
// (or without one) it sleeps without running anything.
void sleepRunningWindowEvents(int msecs, const std::function<void(QEventLoop &)> &wakeUps = {});

} // namespace Link
