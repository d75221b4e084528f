#include "link/portnames.h"

#include "common/settings.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace Link {

bool portNumberAccepted(int number)
{
    return number >= PremierPort && number <= DernierPort;
}

QString portDeviceKey(int number)
{
    return QStringLiteral("PortDevice%1").arg(number);
}

QString portDeviceName(int number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    const QString override =
        Settings::read(Settings::Sebrin, QStringLiteral("Communication"), portDeviceKey(number)).trimmed();
    if (!override.isEmpty())
        return override;

    constexpr quint16 VendorFtdi = 0x0403;
    QStringList usb;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const bool ftdi = info.hasVendorIdentifier() && info.vendorIdentifier() == VendorFtdi;
        if (ftdi || info.portName().startsWith(QLatin1String("ttyUSB"))
            || info.portName().startsWith(QLatin1String("ttyACM")))
            usb.append(info.systemLocation());
    }
    std::sort(usb.begin(), usb.end());
    if (number >= 1 && number <= usb.size())
        return usb.at(number - 1);
    return QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
#endif
}

} // namespace Link
