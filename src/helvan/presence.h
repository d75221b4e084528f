#pragma once

#include "helvan/progresswindow.h"
#include "link/framesender.h"

#include <QList>

// The presence probe of the Helvan bus, the reset of its input modules and
// the record of the modules found in the customer file.

enum class PresenceVerdict {
    OK,      // input and output modules, none numbered above 8
    Sup8,    // both kinds, one of them numbered above 8
    Partiel, // only one kind answered
    NOK,     // nothing answered, or the probe failed
};

// Asks input addresses 20..35 ("9") then output addresses 60..75 ("I"),
// one try each, and rebuilds HelvanBus::ListeModuleIn/Out. An error is
// reported and gives NOK.
PresenceVerdict TestPresenceHardHelvan(FrameSender &sender = TransportSender::instance(),
                                       ProgressWindow &progress = ProgressWindow::none());

// Erases every listed input module: "B", the 32 identifiers, the 32
// associations and the configuration. Stops at the first "NOK" and shows
// message 232; an error is reported and sends nothing more. Every result is
// kept in Link::RetourTrame.
void ResetHelvan(FrameSender &sender = TransportSender::instance(),
                 ProgressWindow &progress = ProgressWindow::none());

// Marks in both Helvan tables of the open customer file which input
// modules are listed (Present 1) and which are not (0), for numbers 1..16.
// An error is reported; the rows written before stay written.
void MAJ_ZefCentPresent(const QList<int> &listedModules);
