#pragma once

#include <QtGlobal>

// The link gate, taken before a piece of bus work (Acces non-zero) and
// released afterwards (0). Torvik: asks the controller for programming
// access and checks that it answers, offering the user a retry when it does
// not; the serial port is opened for the take and closed after the release
// (not on the IP link). Helvan: only opens or closes the serial port.
// Torvik result: whether the controller answered (take) or acknowledged
// (release). Helvan result: true for a take, false for a release.
bool AccesRS485(qint16 Acces);
