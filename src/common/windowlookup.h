#pragma once

#include <QList>
#include <QObject>
#include <functional>

// The program's top-level windows as logic code may ask about them (for
// TestFormChargee, which looks a loaded form up by its name). The windows
// install the source at start-up (WidgetUi::install); without one only the
// forms marked with Conversions::markAsForm are known.
namespace WindowLookup {

QList<QObject *> topLevelWindows();
void setTopLevelWindowsSource(std::function<QList<QObject *>()> source); // empty: none

} // namespace WindowLookup
