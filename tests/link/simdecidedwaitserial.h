#pragma once

// The serial carrier with answer waits taken from the simulated bus: after
// each frame it waits for the bus to decide about it, then waits long for
// an answer that is coming and hardly at all when nobody will answer. A
// silent address costs little, and a loaded machine still gets every
// answer. Likewise it waits long for a polling controller's invitation
// while the bus polls, and the wrapped carrier's time when it is silent;
// everything else is the wrapped carrier's own.

#include "link/carrier.h"
#include "link/torvikfcomrs485.h"
#include "simbus.h"

#include <functional>
#include <optional>

class SimDecidedWaitSerial : public Link::Carrier
{
public:
    // An answer the bus decided to send arrives well within this.
    static constexpr int AnswerComingMs = 10000;
    // After a frame nobody answers: the transport still reads what came.
    static constexpr int NoAnswerMs = 20;
    // A frame the bus never decided about (it never got whole).
    static constexpr int DecisionGuardMs = 10000;

    // serial is asked for the carrier at each call: the program may unload
    // the port's host, and this carrier is then a closed one.
    SimDecidedWaitSerial(std::function<Link::Carrier *()> serial, const SimBus &bus)
        : m_serial(std::move(serial))
        , m_bus(bus)
    {
    }
    SimDecidedWaitSerial(Link::Carrier &serial, const SimBus &bus)
        : SimDecidedWaitSerial([&serial] { return &serial; }, bus)
    {
    }

    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override
    {
        const Link::Carrier *c = m_serial();
        return c && c->isOpen();
    }
    bool open() override
    {
        Link::Carrier *c = m_serial();
        return c && c->open();
    }
    void close() override
    {
        if (Link::Carrier *c = m_serial())
            c->close();
    }
    bool write(const QByteArray &frame) override
    {
        Link::Carrier *c = m_serial();
        if (!c)
            return false;
        // A frame written without a wait after it (a write nobody
        // acknowledges) is decided first, so that the next decision is
        // this frame's.
        if (m_undecided)
            m_bus.waitForDecision(m_decisionsBefore, DecisionGuardMs);
        m_decisionsBefore = m_bus.decisionCount();
        m_undecided = c->write(frame);
        return m_undecided;
    }
    QByteArray takeReceived() override
    {
        Link::Carrier *c = m_serial();
        return c ? c->takeReceived() : QByteArray();
    }
    bool waitForReceived(int msecs) override
    {
        Link::Carrier *c = m_serial();
        return c && c->waitForReceived(msecs);
    }
    bool waitRunsEvents() const override { return false; }
    void clearInput() override
    {
        if (Link::Carrier *c = m_serial())
            c->clearInput();
    }
    int acknowledgementWaitMs() const override { return waitAfterFrame(); }
    int dataWaitMs(int) const override { return waitAfterFrame(); }
    int forcedTries() const override { return 0; }
    bool torvikPollsBeforeSend() const override
    {
        const Link::Carrier *c = m_serial();
        return c && c->torvikPollsBeforeSend();
    }
    int pollWindowMs() const override
    {
        if (m_bus.pollingAddress() != 0 && !m_bus.isSilent())
            return AnswerComingMs;
        const Link::Carrier *c = m_serial();
        return c ? c->pollWindowMs() : Link::Carrier::pollWindowMs();
    }
    bool warnsWhenClosed() const override { return true; }
    bool tracesRetries() const override { return false; }

private:
    // Asked by the transport after the frame is written and before its
    // wait starts, so the time the bus takes to decide is not counted.
    int waitAfterFrame() const
    {
        const std::optional<bool> answered = m_bus.waitForDecision(m_decisionsBefore, DecisionGuardMs);
        m_undecided = false;
        return answered.value_or(false) ? AnswerComingMs : NoAnswerMs;
    }

    std::function<Link::Carrier *()> m_serial;
    const SimBus &m_bus;
    int m_decisionsBefore = 0;
    mutable bool m_undecided = false; // the frame last written was not waited for
};

// The port of the program's serial host at the time of the call (none when
// no host is loaded): the program may load its host anew.
inline Link::Carrier *serialHostPort()
{
    TorvikFComRS485 *host = TorvikFComRS485::instance();
    return host ? &host->MSComm1() : nullptr;
}

// Puts a carrier in the serial link's place for as long as it lives; the
// serial host's own port goes back after (nothing when no host is loaded).
class SerialLinkReplaced
{
public:
    explicit SerialLinkReplaced(Link::Carrier &carrier) { Link::registerCarrier(LinkKind::Usb, &carrier); }
    ~SerialLinkReplaced() { Link::registerCarrier(LinkKind::Usb, serialHostPort()); }
    SerialLinkReplaced(const SerialLinkReplaced &) = delete;
    SerialLinkReplaced &operator=(const SerialLinkReplaced &) = delete;
};
