#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

// Finding the serial port of the FTDI USB-RS485 adapters. The search works
// on an abstract device tree: devices with a manufacturer, a capability
// word and child nodes with friendly names such as
// "USB Serial Port (COM5)". The program's own tree is built from the
// serial ports the system reports.

struct InfoPeripherique
{
    quint32 DevInst = 0;
    quint32 Capabilities = 0; // bit value 4: removable
    QString Mfg;
    QString FriendlyName;
};

class DeviceTree
{
public:
    virtual ~DeviceTree() = default;
    virtual QList<InfoPeripherique> ListePeripheriquesPresents() = 0;
    // Children of a node, and with recursive set all its descendants:
    // children first, then the descendants of each child in turn.
    virtual QList<InfoPeripherique> ListeEnfants(quint32 devInst, bool recursive) = 0;
};

// A device tree built from the system's serial ports: every port of an
// FTDI chip (vendor 0403) becomes a removable FTDI device whose child is
// named "USB Serial Port (COMn)", n being the port number the program uses
// for that device.
class SerialPortDeviceTree : public DeviceTree
{
public:
    struct Port
    {
        QString systemLocation; // /dev/ttyUSB0, COM5
        QString portName;       // ttyUSB0, COM5
        bool hasVendor = false;
        quint16 vendor = 0;
        QString manufacturer;
        QString serialNumber;   // ports of one chip share it
    };

    // ports: what the system reports; numberOf maps a port to its number (0: none).
    SerialPortDeviceTree(QList<Port> ports, std::function<int(const Port &)> numberOf);
    // The ports QSerialPortInfo reports, numbered through the link's port names.
    static SerialPortDeviceTree system();

    QList<InfoPeripherique> ListePeripheriquesPresents() override;
    QList<InfoPeripherique> ListeEnfants(quint32 devInst, bool recursive) override;

private:
    QList<InfoPeripherique> m_devices;
    QHash<quint32, QList<InfoPeripherique>> m_children;
};

// "0" when no adapter is found, "n" for one, "n;m" for several, in the
// order found. Never raises: an error is reported and gives "0".
QString TrouvePortAdaptateurUSB(DeviceTree &tree);
QString TrouvePortAdaptateurUSB();

// Tests replace the system's device tree with their own.
void setDeviceTreeForTests(DeviceTree *tree);
