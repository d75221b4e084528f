#pragma once

#include <QString>

// Serial port numbers 1..16 (the numbers the settings and the windows use)
// and the device each one opens.
//
// Windows: "COMn".
// Elsewhere: the setting Communication\PortDevice<n> when present (this is
// also how tests point a number at a pseudo-terminal); otherwise the n-th
// FTDI or USB serial device present, by device name; otherwise
// /dev/ttyUSB<n-1>.
namespace Link {

constexpr int PremierPort = 1;
constexpr int DernierPort = 16;

bool portNumberAccepted(int number);
QString portDeviceName(int number);
QString portDeviceKey(int number); // "PortDevice<n>"

} // namespace Link
