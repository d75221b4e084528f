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

// How many times the gate was taken or released since the program started.
// Work that kept the gate after a failure compares it before it releases
// the gate later: once another take or release came in between (a test, a
// transfer), the gate is no longer its own to release.
quint64 AccesRS485Count();
