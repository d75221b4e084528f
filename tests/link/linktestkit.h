#pragma once

// A fake clock and a scripted carrier for the transport and parser tests:
// time only moves when the transport waits or pauses, and bytes "arrive"
// at fixed moments of that clock. Every rule about waits and tries can then
// be checked to the millisecond without any real waiting.

#include "link/carrier.h"

#include <QByteArray>
#include <QList>
#include <functional>

class FakeClock : public Link::Clock
{
public:
    qint64 nowMs() const override { return now; }
    void sleepMs(int ms) override
    {
        sleeps.append(ms);
        now += ms;
    }
    qint64 now = 1000; // not 0: a wait must not rely on the clock's origin
    QList<int> sleeps;
};

class FakeCarrier : public Link::Carrier
{
public:
    enum class Kind { Serial, Udp };
    FakeCarrier(FakeClock &clock, Kind kind);

    // Bytes that arrive at a moment of the fake clock (ms from the start of
    // the test, which is clock.now when the carrier was made).
    void arriveAt(qint64 atMs, const QByteArray &bytes);
    // Called for every frame written, at the moment of the write; it may
    // schedule answers with arriveAt().
    std::function<void(const QByteArray &frame, qint64 atMs)> onWrite;

    struct Write
    {
        qint64 atMs;
        QByteArray frame;
    };
    QList<Write> writes;
    int waits = 0;
    bool opened = true;
    bool failWrites = false;
    int closeAfterWaits = -1; // the device dies after this many waits

    qint64 elapsed() const { return m_clock.now - m_origin; }

    LinkKind kind() const override;
    bool isOpen() const override { return opened; }
    bool open() override { return opened = true; }
    void close() override { opened = false; }
    bool write(const QByteArray &frame) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int msecs) override;
    bool waitRunsEvents() const override { return m_kind == Kind::Udp; }
    void clearInput() override;
    int acknowledgementWaitMs() const override { return m_kind == Kind::Udp ? 1000 : 500; }
    int dataWaitMs(int triesLeft) const override;
    int forcedTries() const override { return m_kind == Kind::Udp ? 4 : 0; }
    bool torvikPollsBeforeSend() const override { return m_kind == Kind::Serial; }
    bool warnsWhenClosed() const override { return m_kind == Kind::Serial; }
    bool tracesRetries() const override { return m_kind == Kind::Udp; }

private:
    QByteArray due();

    FakeClock &m_clock;
    Kind m_kind;
    qint64 m_origin;
    QList<QPair<qint64, QByteArray>> m_incoming; // absolute times
};

// Installs a fake clock and carrier for one test and puts the link state
// back afterwards.
class FakeLink
{
public:
    explicit FakeLink(FakeCarrier::Kind kind = FakeCarrier::Kind::Serial);
    ~FakeLink();
    FakeClock clock;
    FakeCarrier carrier;
};

// Frame bytes built by hand for the tests (independent of the program's).
QByteArray frameBytes(quint8 destination, quint8 source, const QByteArray &payload);
QByteArray pollFrame(quint8 source = 1);
QByteArray ackFrame(quint8 source = 1);
