#include "link/portnames.h"

#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#endif

namespace Link {

namespace {

// The character devices of /dev named ttyUSB<n> or ttyACM<n> (any case).
// Read straight from the folder: Qt's listing would make file information
// for each of the hundred-odd entries of /dev at every scan.
QStringList usbSerialNodes()
{
    QStringList nodes;
#ifdef Q_OS_UNIX
    DIR *dev = ::opendir("/dev");
    if (!dev)
        return nodes;
    while (const dirent *entry = ::readdir(dev)) {
        if (::strncasecmp(entry->d_name, "ttyUSB", 6) != 0 && ::strncasecmp(entry->d_name, "ttyACM", 6) != 0)
            continue;
        const QByteArray path = QByteArrayLiteral("/dev/") + entry->d_name;
        bool device = entry->d_type == DT_CHR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat status;
            device = ::stat(path.constData(), &status) == 0 && S_ISCHR(status.st_mode);
        }
        if (device)
            nodes.append(QFile::decodeName(path));
    }
    ::closedir(dev);
#endif
    return nodes;
}

// The system's USB serial devices with their by-id names. FTDI adapters
// and other USB serial chips appear as ttyUSB<n> or ttyACM<n>; the device
// folder is listed directly, which costs far less than asking the device
// manager for every serial port at each start.
QList<SerialDevice> systemSerialDevices()
{
    QHash<QString, QString> byId; // device -> its by-id link
    const QDir links(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &link : links.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty())
            byId.insert(target, link.absoluteFilePath());
    }
    QList<SerialDevice> devices;
    for (const QString &location : usbSerialNodes())
        devices.append({location, byId.value(location)});
    return devices;
}

QString canonicalOrSelf(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

bool portNumberAccepted(int number)
{
    return number >= FirstPort && number <= LastPort;
}

bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Compare the runs as numbers without converting them: leading
            // zeros off, then the longer run is the bigger number.
            QStringView x = QStringView(a).mid(i, ei - i);
            QStringView y = QStringView(b).mid(j, ej - j);
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y); c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

QStringList numberedDevices(QList<SerialDevice> devices)
{
    std::sort(devices.begin(), devices.end(), [](const SerialDevice &x, const SerialDevice &y) {
        const bool xStable = !x.stableName.isEmpty();
        const bool yStable = !y.stableName.isEmpty();
        if (xStable != yStable)
            return xStable;
        if (xStable && x.stableName != y.stableName)
            return naturalLess(x.stableName, y.stableName);
        return naturalLess(x.systemLocation, y.systemLocation);
    });
    QStringList names;
    for (const SerialDevice &device : devices)
        names.append(device.stableName.isEmpty() ? device.systemLocation : device.stableName);
    return names;
}

QString portDeviceName(int number)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    const QString override = Settings::read(SettingsKeys::portDevice(number)).trimmed();
    if (!override.isEmpty())
        return override;

    const QStringList devices = numberedDevices(systemSerialDevices());
    if (number >= 1 && number <= devices.size())
        return devices.at(number - 1);
    return QStringLiteral("/dev/ttyUSB%1").arg(number - 1);
#endif
}

int portNumberOfDevice(const QString &systemLocation)
{
#ifdef Q_OS_WIN
    return systemLocation.startsWith(QLatin1String("COM")) ? systemLocation.mid(3).toInt() : 0;
#else
    const QString wanted = canonicalOrSelf(systemLocation);
    for (int n = FirstPort; n <= LastPort; ++n) {
        if (canonicalOrSelf(portDeviceName(n)) == wanted)
            return n;
    }
    return 0;
#endif
}

} // namespace Link
