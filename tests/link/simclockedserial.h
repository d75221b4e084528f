#pragma once

// The serial carrier on a clock the test controls. The simulated bus holds
// its answers, and this carrier is also the link's clock: time on it moves
// only while the transport waits.
// - A wait that an answer of the device ends moves the clock to the moment
//   the device sends it (the frame's write plus the answer's delays as the
//   bus decided them), releases the answer, and then waits in real time,
//   as long as a loaded machine needs, until its bytes are there.
// - A wait that ends before the held answer is due moves the clock by the
//   whole wait, at once: the answer stays held for a later wait.
// - A wait with no answer held (nothing decided, or the controller's polls,
//   which keep the real-time clock) waits in real time and moves the clock
//   by the time that passed.
// So an answer 100 ms after the end of the transport's wait is late by
// exactly that, whatever the load, and an answer within the wait always
// arrives in it.

#include "link/carrier.h"
#include "simbus.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <optional>

class SimClockedSerial : public Link::Carrier, public Link::Clock
{
public:
    // Real time within which the bus decides about a whole frame, and
    // within which a released answer reaches the port.
    static constexpr int GuardMs = 10000;

    // Installs itself as the serial carrier and as the link's clock, and
    // has the bus hold its answers, until destroyed.
    SimClockedSerial(Link::Carrier &serial, SimBus &bus)
        : m_serial(serial)
        , m_bus(bus)
    {
        m_bus.setAnswersHeld(true);
        Link::setClock(this);
        Link::registerCarrier(LinkKind::Usb, this);
    }
    ~SimClockedSerial() override
    {
        Link::registerCarrier(LinkKind::Usb, &m_serial);
        Link::setClock(nullptr);
        m_bus.setAnswersHeld(false);
        // Answers still held would keep the bus busy for good.
        for (qsizetype i = 0; i < m_held.size(); ++i)
            m_bus.releaseHeldPiece();
    }
    SimClockedSerial(const SimClockedSerial &) = delete;
    SimClockedSerial &operator=(const SimClockedSerial &) = delete;

    // Link::Clock
    qint64 nowMs() const override { return m_now; }
    void sleepMs(int ms) override { m_now += std::max(ms, 0); }

    // Link::Carrier
    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override { return m_serial.isOpen(); }
    bool open() override { return m_serial.open(); }
    void close() override { m_serial.close(); }
    bool write(const QByteArray &frame) override
    {
        takeDecision(); // of a frame written without a wait after it
        const int before = m_bus.decisionCount();
        if (!m_serial.write(frame))
            return false;
        m_pendingDecision = before;
        m_writtenAt = m_now;
        return true;
    }
    QByteArray takeReceived() override { return m_serial.takeReceived(); }
    bool waitForReceived(int msecs) override
    {
        if (m_serial.waitForReceived(0))
            return true;
        if (!m_serial.isOpen())
            return false;
        takeDecision();
        if (!m_held.isEmpty()) {
            const qint64 due = m_held.first();
            if (due > m_now + msecs) {
                m_now += msecs;
                return false;
            }
            m_now = std::max(m_now, due);
            m_held.removeFirst();
            m_bus.releaseHeldPiece();
            return released();
        }
        QElapsedTimer elapsed;
        elapsed.start();
        const bool arrived = m_serial.waitForReceived(msecs);
        m_now += std::clamp<qint64>(elapsed.elapsed(), 1, std::max(msecs, 1));
        return arrived;
    }
    bool waitRunsEvents() const override { return m_serial.waitRunsEvents(); }
    void clearInput() override { m_serial.clearInput(); }
    int acknowledgementWaitMs() const override { return m_serial.acknowledgementWaitMs(); }
    int dataWaitMs(int triesLeft) const override { return m_serial.dataWaitMs(triesLeft); }
    int forcedTries() const override { return m_serial.forcedTries(); }
    bool torvikPollsBeforeSend() const override { return m_serial.torvikPollsBeforeSend(); }
    int pollWindowMs() const override { return m_serial.pollWindowMs(); }
    bool warnsWhenClosed() const override { return m_serial.warnsWhenClosed(); }
    bool tracesRetries() const override { return m_serial.tracesRetries(); }

private:
    // The bus's decision about the frame last written: the moments, on this
    // clock, at which the pieces of its answer leave the device.
    void takeDecision()
    {
        if (!m_pendingDecision)
            return;
        const int n = *m_pendingDecision;
        m_pendingDecision.reset();
        if (!m_bus.waitForDecision(n, GuardMs).value_or(false))
            return;
        qint64 at = m_writtenAt;
        for (const SimOutgoing::Piece &piece : m_bus.decidedAnswer(n).pieces) {
            at += piece.delayMs;
            m_held.append(at);
        }
    }

    // Waits in real time until the released piece is in the port.
    bool released()
    {
        if (!m_bus.waitForReleasedPiecesSent(GuardMs))
            return false;
        const QDeadlineTimer guard(GuardMs);
        while (!guard.hasExpired()) {
            if (m_serial.waitForReceived(int(std::min<qint64>(guard.remainingTime(), 250))))
                return true;
            if (!m_serial.isOpen())
                return false;
        }
        return false;
    }

    Link::Carrier &m_serial;
    SimBus &m_bus;
    qint64 m_now = 1000;
    std::optional<int> m_pendingDecision;
    qint64 m_writtenAt = 0;
    QList<qint64> m_held; // when each held piece leaves the device, on this clock
};
