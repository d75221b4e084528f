/*
 * Implements the UDP carrier over the FrmUDP link. Timing lives in one shared store that every
 * wait reads, and the carrier itself is a single instance. Opening and closing load and unload the
 * link. Frames leave as datagrams. Received data never passes through this class: it reaches the
 * receive buffer through the link's handler, so the carrier only runs events and reports whether a
 * datagram was handled.
 */
#include "link/ipcarrier.h"

#include "link/frmudp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
// A function-local static, so a setTiming call changes the waits of every later try.
IpCarrier::Timing &timingStore()
{
    static IpCarrier::Timing timing;
    return timing;
}
} // namespace

void IpCarrier::setTiming(const Timing &timing)
{
    timingStore() = timing;
}

IpCarrier::Timing IpCarrier::timing()
{
    return timingStore();
}

IpCarrier &IpCarrier::instance()
{
    static IpCarrier carrier;
    return carrier;
}

void IpCarrier::install()
{
    // Registers only when "IP" is not already mapped to this instance, so repeated installs leave
    // the registry as it is.
    if (Link::carrierFor(LinkKind::Ip) != &instance())
        Link::registerCarrier(LinkKind::Ip, &instance());
}

bool IpCarrier::isOpen() const
{
    return FrmUDP::instance() != nullptr;
}

bool IpCarrier::open()
{
    return FrmUDP::load() != nullptr;
}

void IpCarrier::close()
{
    FrmUDP::unload();
}

bool IpCarrier::write(const QByteArray &frame)
{
    QByteArray datagram = frame;
    FrmUDP::Send(datagram);
    return true;
}

QByteArray IpCarrier::takeReceived()
{
    // Datagrams reach the receive buffer through the link's own handler.
    QCoreApplication::processEvents();
    // Always empty, because the link's handler has already stored whatever arrived.
    return {};
}

bool IpCarrier::waitForReceived(int msecs)
{
    FrmUDP *link = FrmUDP::instance();
    // With no loaded link or a wait of zero or less, pending events run once and the call reports
    // that nothing was handled.
    if (!link || msecs <= 0) {
        QCoreApplication::processEvents();
        return false;
    }
    // Sleeps in the event loop until a datagram has been handled, the time
    // is up or the link goes away; every other event runs meanwhile.
    bool delivered = false;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(link, &FrmUDP::datagramHandled, &loop, [&] {
        delivered = true;
        loop.quit();
    });
    // Quits when the link object is destroyed or unloaded, so a vanished link ends the wait at
    // once instead of at the timeout.
    QObject::connect(link, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(&UdpLinkNotices::instance(), &UdpLinkNotices::linkUnloaded, &loop, &QEventLoop::quit);
    timeout.start(msecs);
    loop.exec();
    return delivered;
}

int IpCarrier::acknowledgementWaitMs() const
{
    return timingStore().acknowledgementMs;
}

int IpCarrier::dataWaitMs(int triesLeft) const
{
    const auto &waits = timingStore().dataMs;
    // The clamp keeps the index inside the array. With the defaults, 4 tries left gives index 3
    // (2000 ms) and 1 left gives index 0 (15000 ms). A count of 0 or less uses the first entry,
    // and more than 4 uses the last.
    const int index = qBound(1, triesLeft, int(waits.size())) - 1;
    return waits[std::size_t(index)];
}
