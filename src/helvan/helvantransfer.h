#pragma once

#include "helvan/progresswindow.h"
#include "link/framesender.h"

#include <QList>

// The two transfers between the listed ZEF input modules and the open
// customer file, module after module in list order, each command awaited
// before the next. Both stop at the first command without an answer
// ("NOK"): message 232, the waiting window stays open, what went before
// stays (rows written, commands sent). Any other error is reported with the
// standard report. True when everything went through.

// Reads 32 identifiers and associations (3 tries each), 3 timers and the
// configuration of each module into HelvanConfig1 (in Slot order) and
// HelvanConfig2. A slot row is written after its two reads; the module row
// once its four reads are done.
bool transferHelvanToPc(const QList<int> &modules, FrameSender &sender = TransportSender::instance(),
                     ProgressWindow &progress = ProgressWindow::none());

// Writes each module's 32 slots, 3 timers and configuration (one try each).
// A module's rows are checked before its first command: a bad row sends
// nothing for that module and is reported, and the transfer ends there.
bool transferPcToHelvan(const QList<int> &modules, FrameSender &sender = TransportSender::instance(),
                       ProgressWindow &progress = ProgressWindow::none());
