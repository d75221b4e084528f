#pragma once

#include <QList>
#include <QString>

// Serial port numbers 1..16 (the numbers the settings and the windows use)
// and the device each one opens.
//
// Windows: "COMn".
// Elsewhere: the setting Communication\PortDevice<n> when present (this is
// also how tests point a number at a pseudo-terminal); otherwise the n-th
// FTDI or USB serial device present; otherwise /dev/ttyUSB<n-1>. The
// devices are numbered by the most stable name the system gives them (its
// /dev/serial/by-id link, which holds maker, model and serial number), in
// natural order, so that the numbers do not follow the order in which the
// adapters were plugged in; devices without such a link come after, by
// device name in natural order (ttyUSB2 before ttyUSB10). The name opened is
// the stable one, which outlives a re-plug of the adapter.
namespace Link {

constexpr int FirstPort = 1;
constexpr int LastPort = 16;

bool portNumberAccepted(int number);
QString portDeviceName(int number);

// The port number whose device is systemLocation (followed through its
// links), 0 when none of 1..16 is.
int portNumberOfDevice(const QString &systemLocation);

// One USB serial device as the system reports it.
struct SerialDevice
{
    QString systemLocation; // /dev/ttyUSB0
    QString stableName;     // /dev/serial/by-id/usb-FTDI_..._A12345-if00-port0, or ""
};

// The names of the devices in their numbering order (index 0 is port 1).
QStringList numberedDevices(QList<SerialDevice> devices);

// Natural order: runs of digits compare as numbers ("ttyUSB2" < "ttyUSB10").
bool naturalLess(const QString &a, const QString &b);

} // namespace Link
