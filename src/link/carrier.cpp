/*
 * Holds the link's process-wide clock and carrier registry. Also hands bytes received outside a
 * wait to the shared receive buffer and the frame parser. clock() returns the installed clock when
 * one is set; otherwise it returns a monotonic clock built on first use.
 */
#include "link/carrier.h"

#include "link/receiveparser.h"
#include "link/windoweventsleep.h"
#include "common/variables.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

namespace Link {

namespace {

class MonotonicClock : public Clock
{
public:
    MonotonicClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    void sleepMs(int ms) override
    {
        // A pause of zero or a negative length returns at once.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
    void pauseRunningWindowEvents(int ms) override { sleepRunningWindowEvents(ms); }

private:
    QElapsedTimer m_timer; // monotonic: never jumps, never wraps at midnight
};

Clock *&installedClock()
{
    static Clock *c = nullptr;
    return c;
}

QHash<LinkKind, Carrier *> &registry()
{
    static QHash<LinkKind, Carrier *> r;
    return r;
}

} // namespace

Clock &clock()
{
    static MonotonicClock monotonic;
    Clock *c = installedClock();
    return c ? *c : monotonic;
}

void setClock(Clock *c)
{
    installedClock() = c;
}

void registerCarrier(LinkKind kind, Carrier *carrier)
{
    // A second registration for the same kind replaces the first.
    if (carrier)
        registry().insert(kind, carrier);
    else
        registry().remove(kind);
}

Carrier *carrierFor(LinkKind kind)
{
    // A kind that was never registered gives nullptr.
    return registry().value(kind);
}

Carrier *currentCarrier()
{
    return carrierFor(Variables::TypeCom);
}

void deliverReceived(const QByteArray &bytes)
{
    // The bytes are appended before the parser runs, so it sees them together with anything
    // already waiting in the buffer.
    TorvikCOMRS485::appendReceived(bytes);
    AnalyseTrameRecue();
}

} // namespace Link
