#include "link/serialcarrier.h"

#include "common/apperror.h"
#include "link/portnames.h"
#include "link/windoweventsleep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

namespace {

// While the carrier itself reads or writes, the port may announce new data;
// that is not a receive event (the reader takes the bytes itself).
struct Busy
{
    explicit Busy(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~Busy() { m_flag = m_previous; }
    bool &m_flag;
    bool m_previous;
};

bool s_busy = false;

constexpr int WriteTimeoutMs = 2000;
constexpr int LongestBlockMs = 250; // so that a failed port is noticed soon

// False when the device node of a port name is not there (nothing plugged
// in, or a by-id link whose adapter is gone): the open would fail with "no
// such device" anyway, after taking and dropping a lock file in the
// system's lock folder, which costs a flush to the disk.
bool deviceNodePresent(const QString &portName)
{
#ifdef Q_OS_UNIX
    // A bare name ("ttyUSB0") is a device of /dev, as for QSerialPort.
    const QString path = portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    return QFileInfo::exists(path);
#else
    Q_UNUSED(portName);
    return true;
#endif
}

SerialCarrier::Timing &timingStore()
{
    static SerialCarrier::Timing timing;
    return timing;
}

} // namespace

void SerialCarrier::setTiming(const Timing &timing)
{
    timingStore() = timing;
}

SerialCarrier::Timing SerialCarrier::timing()
{
    return timingStore();
}

int SerialCarrier::acknowledgementWaitMs() const
{
    return timingStore().acknowledgementMs;
}

int SerialCarrier::dataWaitMs(int) const
{
    return timingStore().dataMs;
}

int SerialCarrier::pollWindowMs() const
{
    return timingStore().pollWindowMs;
}

SerialCarrier::SerialCarrier(QObject *parent) : QObject(parent)
{
    m_port.setReadBufferSize(m_inputBufferSize);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialCarrier::onError);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialCarrier::onReadyRead);
}

SerialCarrier::~SerialCarrier()
{
    m_port.disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

void SerialCarrier::setPortNumber(int number)
{
    if (m_port.isOpen())
        throw AppError(8005, QStringLiteral("Port already open"), QStringLiteral("MSComm"));
    if (!Link::portNumberAccepted(number))
        throw AppError(8002, QStringLiteral("Invalid port number"), QStringLiteral("MSComm"));
    m_portNumber = number;
}

void SerialCarrier::setSettings(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = parts.size() == 4;
    if (ok) {
        parts.at(0).trimmed().toInt(&ok);
        ok = ok && QStringList{QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("O"), QStringLiteral("M"),
                               QStringLiteral("S")}
                       .contains(parts.at(1).trimmed().toUpper());
        const int bits = parts.at(2).trimmed().toInt();
        ok = ok && bits >= 5 && bits <= 8;
        const QString stop = parts.at(3).trimmed();
        ok = ok && (stop == QLatin1String("1") || stop == QLatin1String("1.5") || stop == QLatin1String("2"));
    }
    if (!ok)
        throw AppError(380, QStringLiteral("Invalid property value"), QStringLiteral("MSComm"));
    m_settings = settings;
    if (m_port.isOpen())
        applyLineSettings();
}

void SerialCarrier::applyLineSettings()
{
    const QStringList parts = m_settings.split(QLatin1Char(','));
    m_port.setBaudRate(parts.at(0).trimmed().toInt());
    switch (parts.at(1).trimmed().toUpper().at(0).toLatin1()) {
    case 'E': m_port.setParity(QSerialPort::EvenParity); break;
    case 'O': m_port.setParity(QSerialPort::OddParity); break;
    case 'M': m_port.setParity(QSerialPort::MarkParity); break;
    case 'S': m_port.setParity(QSerialPort::SpaceParity); break;
    default: m_port.setParity(QSerialPort::NoParity); break;
    }
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(parts.at(2).trimmed().toInt()));
    const QString stop = parts.at(3).trimmed();
    m_port.setStopBits(stop == QLatin1String("2")     ? QSerialPort::TwoStop
                       : stop == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                      : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

int SerialCarrier::inBufferCount() const
{
    return static_cast<int>(m_port.bytesAvailable());
}

bool SerialCarrier::isOpen() const
{
    return m_port.isOpen() && !m_failed;
}

bool SerialCarrier::open()
{
    if (m_port.isOpen())
        return !m_failed;
    m_failed = false;
    m_port.setPortName(Link::portDeviceName(m_portNumber));
    if (!deviceNodePresent(m_port.portName()) || !m_port.open(QIODevice::ReadWrite))
        return false;
    applyLineSettings();
    // A pseudo-terminal has no DTR line; its refusal is no failure.
    m_port.setDataTerminalReady(true);
    m_port.clearError();
    m_failed = false;
    return true;
}

void SerialCarrier::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_failed = false;
}

void SerialCarrier::closeIfFailed()
{
    if (m_failed && m_port.isOpen())
        m_port.close();
}

bool SerialCarrier::write(const QByteArray &frame)
{
    closeIfFailed();
    if (!m_port.isOpen())
        return false;
    Busy busy(s_busy);
    if (m_port.write(frame) != frame.size())
        m_failed = true;
    while (!m_failed && m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(WriteTimeoutMs))
            m_failed = true;
    }
    const bool sent = !m_failed;
    closeIfFailed();
    return sent;
}

QByteArray SerialCarrier::takeReceived()
{
    closeIfFailed();
    if (!m_port.isOpen())
        return {};
    Busy busy(s_busy);
    // One look at the device, without waiting.
    m_port.waitForReadyRead(0);
    m_port.clearError();
    QByteArray bytes = m_port.readAll();
    closeIfFailed();
    return bytes;
}

bool SerialCarrier::waitForReceived(int msecs)
{
    closeIfFailed();
    if (!m_port.isOpen())
        return false;
    if (m_port.bytesAvailable() > 0)
        return true;
    Busy busy(s_busy);
    const int slice = qBound(0, msecs, LongestBlockMs);
    bool arrived = false;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        arrived = waitRunningWindowEvents(slice);
    else
        arrived = m_port.waitForReadyRead(slice);
    m_port.clearError();
    closeIfFailed();
    return arrived && m_port.isOpen();
}

bool SerialCarrier::waitRunningWindowEvents(int msecs)
{
    // Sleeps until the port has bytes, fails or the time is up, running
    // the window system's events but no user input meanwhile.
    Link::sleepRunningWindowEvents(msecs, [this](QEventLoop &loop) {
        QObject::connect(&m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, [&loop](QSerialPort::SerialPortError error) {
            if (error != QSerialPort::NoError)
                loop.quit();
        });
    });
    return m_port.isOpen() && m_port.bytesAvailable() > 0;
}

void SerialCarrier::clearInput()
{
    if (!m_port.isOpen())
        return;
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
}

void SerialCarrier::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        // The device is gone or broken: the port is closed at the next
        // step, and no wait goes on listening to it.
        m_failed = true;
        if (!s_busy)
            closeIfFailed();
        break;
    default:
        break;
    }
}

void SerialCarrier::onReadyRead()
{
    if (s_busy)
        return;
    emit commEvent(m_port.bytesAvailable() >= m_inputBufferSize ? EvOverflow : EvReceive);
}
