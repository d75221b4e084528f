/*
 * Searches a device tree for FTDI USB serial adapters and turns the names of their child nodes
 * into port numbers. The program's tree is built here from the serial ports Qt reports: each
 * numbered FTDI port becomes a child node under one device per chip. The search walks the
 * removable FTDI devices, collects the distinct port texts of their serial-port descendants, and
 * joins them with semicolons. Tests can put their own tree in place of the system's.
 */
#include "link/gestionusb.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "link/portnames.h"

#include <QHash>
#include <QMap>
#include <QSerialPortInfo>

namespace {

// The capability bit that marks a device as removable.
constexpr quint32 Removable = 4;
constexpr quint16 VendorFtdi = 0x0403;

// The tree set by tests; the pointer is not owned here, and nullptr means use the system's tree.
DeviceTree *&testTree()
{
    static DeviceTree *tree = nullptr;
    return tree;
}

// The port text of "USB Serial Port (COM5)": from the first "COM" (any
// case), without those three characters and the last one.
QString portText(const QString &friendlyName)
{
    // Example: "USB Serial Port (COM5)" gives the tail "COM5)" and the text "5". A name with no
    // COM, or one that ends in COM, raises invalid call.
    const qsizetype at = friendlyName.indexOf(QLatin1String("COM"), 0, Qt::CaseInsensitive);
    if (at < 0)
        throw AppError::invalidCall();
    const QString tail = friendlyName.mid(at);
    if (tail.size() < 4)
        throw AppError::invalidCall();
    return tail.mid(3, tail.size() - 4);
}

} // namespace

SerialPortDeviceTree::SerialPortDeviceTree(QList<Port> ports, std::function<int(const Port &)> numberOf)
{
    // Ports of one chip (same serial number) hang under one device, as a
    // dual-port chip does.
    QMap<QString, quint32> deviceOfChip;
    // Devices and children share one counter that starts at 1, so each DevInst is distinct and
    // none is 0.
    quint32 next = 1;
    for (const Port &port : ports) {
        // Ports of other vendors, and ports with no number, are skipped.
        if (!port.hasVendor || port.vendor != VendorFtdi)
            continue;
        const int number = numberOf(port);
        if (number <= 0)
            continue;
        // Without a serial number the port's system location is the chip key, so each such port
        // gets a device of its own.
        const QString chip = port.serialNumber.isEmpty() ? port.systemLocation : port.serialNumber;
        if (!deviceOfChip.contains(chip)) {
            InfoPeripherique device;
            device.DevInst = next++;
            device.Mfg = QStringLiteral("FTDI");
            device.Capabilities = Removable;
            deviceOfChip.insert(chip, device.DevInst);
            m_devices.append(device);
        }
        InfoPeripherique child;
        child.DevInst = next++;
        child.FriendlyName = QStringLiteral("USB Serial Port (COM%1)").arg(number);
        m_children[deviceOfChip.value(chip)].append(child);
    }
}

SerialPortDeviceTree SerialPortDeviceTree::system()
{
    QList<Port> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        ports.append({info.systemLocation(), info.portName(), info.hasVendorIdentifier(), info.vendorIdentifier(),
                      info.manufacturer(), info.serialNumber()});
    }
    return SerialPortDeviceTree(ports, [](const Port &port) {
#ifdef Q_OS_WIN
        // On Windows the port is numbered by its name, elsewhere by its device path.
        return Link::portNumberOfDevice(port.portName);
#else
        return Link::portNumberOfDevice(port.systemLocation);
#endif
    });
}

QList<InfoPeripherique> SerialPortDeviceTree::ListePeripheriquesPresents()
{
    return m_devices;
}

QList<InfoPeripherique> SerialPortDeviceTree::ListeEnfants(quint32 devInst, bool recursive)
{
    // An unknown device gives an empty list.
    QList<InfoPeripherique> list = m_children.value(devInst);
    if (recursive) {
        // The loop walks a copy because the list grows while it runs.
        const QList<InfoPeripherique> children = list;
        for (const InfoPeripherique &child : children)
            list += ListeEnfants(child.DevInst, true);
    }
    return list;
}

QString TrouvePortAdaptateurUSB(DeviceTree &tree)
{
    QString result;
    // The guard traps any error of the search, such as a child name with no COM part, and answers
    // false, which gives "0".
    const bool ok = ErrorTrap::guard(
        {ErrorTrap::Style::Sebrin, QStringLiteral("GestionUSB"), QStringLiteral("TrouvePortAdaptateurUSB")}, [&] {
            QStringList ports;
            for (const InfoPeripherique &device : tree.ListePeripheriquesPresents()) {
                // Only removable FTDI devices are searched.
                if (device.Mfg != QLatin1String("FTDI") || !(device.Capabilities & Removable))
                    continue;
                for (const InfoPeripherique &node : tree.ListeEnfants(device.DevInst, true)) {
                    if (!node.FriendlyName.startsWith(QLatin1String("USB Serial Port")))
                        continue;
                    const QString port = portText(node.FriendlyName);
                    // Duplicates are dropped: two nodes naming COM5 give "5" once.
                    if (!ports.contains(port))
                        ports.append(port);
                }
            }
            result = ports.isEmpty() ? QStringLiteral("0") : ports.join(QLatin1Char(';'));
        });
    return ok ? result : QStringLiteral("0");
}

QString TrouvePortAdaptateurUSB()
{
    // A tree set by tests takes the place of the system's.
    if (testTree())
        return TrouvePortAdaptateurUSB(*testTree());
    SerialPortDeviceTree tree = SerialPortDeviceTree::system();
    return TrouvePortAdaptateurUSB(tree);
}

void setDeviceTreeForTests(DeviceTree *tree)
{
    testTree() = tree;
}
