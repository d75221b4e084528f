#pragma once

// Installs what logic code reaches the screen through: the screen's wait
// pointer, the top-level windows for the window look-up and the waiting
// window of the bus searches. The program calls it at start-up, window
// tests in their set-up. The prompter is installed apart (WidgetPrompter),
// since tests answer questions with their own.
namespace WidgetUi {

void install();

// Whether windows can be made: the program runs a QApplication (a test or
// tool on a QCoreApplication has no screen).
bool widgetsAvailable();

} // namespace WidgetUi
