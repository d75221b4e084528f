/*
 * Implements the scripted carrier and fake link used by the transport tests. Bytes given to
 * arriveAt wait in a queue sorted by time and are handed out only once the fake clock reaches
 * them; waitForReceived moves that clock to the next arrival or to the end of the wait. FakeLink
 * registers its clock and carrier with the link and resets the link state on both construction and
 * destruction.
 */
#include "linktestkit.h"

#include "link/receiveparser.h"
#include "common/variables.h"

FakeCarrier::FakeCarrier(FakeClock &clock, Kind kind) : m_clock(clock), m_kind(kind), m_origin(clock.now) {}

LinkKind FakeCarrier::kind() const
{
    return m_kind == Kind::Udp ? LinkKind::Ip : LinkKind::Usb;
}

void FakeCarrier::arriveAt(qint64 atMs, const QByteArray &bytes)
{
    const qint64 at = m_origin + atMs;
    // Skips every entry at the same moment or earlier, so bytes scheduled for one moment keep the
    // order in which they were scheduled.
    qsizetype i = 0;
    while (i < m_incoming.size() && m_incoming.at(i).first <= at)
        ++i;
    m_incoming.insert(i, {at, bytes});
}

bool FakeCarrier::write(const QByteArray &frame)
{
    // A write on a closed carrier, or while failWrites is set, leaves the carrier closed and
    // fails.
    if (!opened || failWrites) {
        opened = false;
        return false;
    }
    writes.append({elapsed(), frame});
    if (onWrite)
        onWrite(frame, elapsed());
    return true;
}

QByteArray FakeCarrier::due()
{
    QByteArray bytes;
    while (!m_incoming.isEmpty() && m_incoming.first().first <= m_clock.now)
        bytes += m_incoming.takeFirst().second;
    return bytes;
}

QByteArray FakeCarrier::takeReceived()
{
    if (!opened)
        return {};
    const QByteArray bytes = due();
    if (m_kind == Kind::Udp) {
        // Datagrams come as events that hand themselves to the parser.
        if (!bytes.isEmpty())
            Link::deliverReceived(bytes);
        return {};
    }
    return bytes;
}

bool FakeCarrier::waitForReceived(int msecs)
{
    ++waits;
    // With closeAfterWaits 2, the third wait closes the carrier and returns false.
    if (closeAfterWaits >= 0 && waits > closeAfterWaits)
        opened = false;
    if (!opened)
        return false;
    if (!m_incoming.isEmpty() && m_incoming.first().first <= m_clock.now)
        return true;
    const qint64 limit = m_clock.now + msecs;
    // An arrival within the wait sets the clock exactly to it; otherwise the whole wait passes,
    // e.g. now 1000 and msecs 500 gives 1500.
    if (!m_incoming.isEmpty() && m_incoming.first().first <= limit) {
        m_clock.now = m_incoming.first().first;
        if (m_kind == Kind::Udp)
            takeReceived();
        return true;
    }
    m_clock.now = limit;
    return false;
}

void FakeCarrier::clearInput()
{
    // Drops only bytes already due; later arrivals stay scheduled.
    m_incoming.erase(std::remove_if(m_incoming.begin(), m_incoming.end(),
                                    [&](const auto &p) { return p.first <= m_clock.now; }),
                     m_incoming.end());
}

int FakeCarrier::dataWaitMs(int triesLeft) const
{
    if (m_kind == Kind::Serial)
        return 2000;
    switch (triesLeft) {
    case 4: return 2000;
    case 3: return 5000;
    case 2: return 10000;
    default: return 15000;
    }
}

FakeLink::FakeLink(FakeCarrier::Kind kind) : carrier(clock, kind)
{
    TorvikCOMRS485::reset();
    Link::setClock(&clock);
    Link::registerCarrier(carrier.kind(), &carrier);
    Variables::TypeCom = carrier.kind();
}

FakeLink::~FakeLink()
{
    Link::registerCarrier(carrier.kind(), nullptr);
    Link::setClock(nullptr);
    TorvikCOMRS485::reset();
}

QByteArray frameBytes(quint8 destination, quint8 source, const QByteArray &payload)
{
    QByteArray frame("#");
    // For pollFrame(1): '#', 0, 1, length 2, '?', then the XOR of the payload, which for a single
    // byte is '?' again.
    frame.append(char(destination)).append(char(source)).append(char(payload.size() + 1)).append(payload);
    char x = 0;
    for (char c : payload)
        x ^= c;
    return frame.append(x);
}

QByteArray pollFrame(quint8 source)
{
    return frameBytes(0, source, "?");
}

QByteArray ackFrame(quint8 source)
{
    return frameBytes(0, source, "!");
}
