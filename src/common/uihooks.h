#pragma once

#include <QString>
#include <functional>

// Places where code without a window writes to the main window: the status
// bar's panels and the debug window. The main window installs the sinks;
// until then (and in tests) texts are only remembered.
namespace UiHooks {

// Panels 1..5: version, controller identity, link state, time, date.
void setStatusPanel(int panel, const QString &text);
QString statusPanel(int panel);
void setStatusSink(std::function<void(int, const QString &)> sink);

} // namespace UiHooks

// Appends a line to the debug window when it is loaded.
void AfficheDebug(const QString &text);
namespace UiHooks {
void setDebugSink(std::function<void(const QString &)> sink);
}

namespace UiHooks {
// Unloads the main window from code, which ends the program (the port
// set-up does so when the user gives no port number). The main window
// installs the sink; without one nothing happens.
void unloadMainWindow();
void setUnloadMainWindowSink(std::function<void()> sink);
} // namespace UiHooks
