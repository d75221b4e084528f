#pragma once

#include "common/linkkind.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The small interface the bus transport runs over. Two carriers exist: the
// serial port ("USB", usually a USB-RS485 adapter) and the UDP link through
// an Ostrel interface ("IP"). The transport only talks to this interface,
// so a carrier plugs in without the transport knowing it.
//
// Time: every wait of the link is measured on Link::clock(), a monotonic
// millisecond clock that tests replace with a fake one. A carrier that
// blocks must block for at most the time it is given and must never spin.
namespace Link {

// Monotonic milliseconds. The default reads a QElapsedTimer started with
// the program; tests install a fake whose time only moves when a fake
// carrier or sleep() moves it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    // A pause that lets nothing run (the Helvan pause after an answer).
    virtual void sleepMs(int ms) = 0;
    // A pause during which paints, timers and the window system's requests
    // run, user input waiting for its end (the pause after each relay mask
    // sent to the relay-group unit). A clock that runs no events pauses as
    // sleepMs() does.
    virtual void pauseRunningWindowEvents(int ms) { sleepMs(ms); }
};

Clock &clock();
void setClock(Clock *clock); // nullptr restores the monotonic clock

class Carrier
{
public:
    virtual ~Carrier() = default;

    // The value of Variables::TypeCom that selects it.
    virtual LinkKind kind() const = 0;

    virtual bool isOpen() const = 0;
    // False when the device cannot be opened; the carrier stays closed.
    virtual bool open() = 0;
    virtual void close() = 0;

    // Sends one whole frame. False when nothing could be sent (closed port,
    // write error); a carrier that meets an I/O error closes itself.
    virtual bool write(const QByteArray &frame) = 0;

    // The bytes that have arrived and were not taken yet; never blocks
    // beyond a short poll of the device. A carrier that delivers its bytes
    // by events (UDP) runs pending events here and returns nothing: its
    // event handler hands the bytes to Link::deliverReceived() itself.
    virtual QByteArray takeReceived() = 0;

    // Blocks until bytes are waiting or msecs have passed on Link::clock()
    // (or the carrier closed). True when bytes are waiting; for an
    // event-driven carrier, true when anything was delivered meanwhile.
    virtual bool waitForReceived(int msecs) = 0;

    // Whether the bytes arrive as events that the wait runs (UDP: yes, the
    // datagrams; serial: no, the wait reads the port, though it lets paints,
    // timers and the window system's requests run meanwhile).
    virtual bool waitRunsEvents() const = 0;

    // Empties what the device holds for reading (overflow, fresh start).
    virtual void clearInput() = 0;

    // --- The transport's timing on this carrier ---
    // Acknowledgement wait: serial 500 ms, UDP 1000 ms.
    virtual int acknowledgementWaitMs() const = 0;
    // Data-answer wait for a try, given the tries left before it is counted
    // off: serial always 2000 ms; UDP 4 -> 2000, 3 -> 5000, 2 -> 10000,
    // 1 -> 15000.
    virtual int dataWaitMs(int triesLeft) const = 0;
    // Number of sends that replaces the caller's count (UDP: 4); 0 keeps
    // the caller's count (serial).
    virtual int forcedTries() const = 0;
    // Whether a Torvik polls the PC on this carrier before it may send
    // (serial in the Torvik environment: yes; UDP: never).
    virtual bool torvikPollsBeforeSend() const = 0;
    // How long one wait for the Torvik's invitation to send lasts (serial:
    // 2000 ms, five of them before the send gives up).
    virtual int pollWindowMs() const { return 2000; }
    // Whether a send on a closed carrier first warns "Communication Port is
    // closed" (serial only).
    virtual bool warnsWhenClosed() const = 0;
    // Whether the transport announces its retries ("Retry 1".."Retry 3") to
    // the debug window (UDP only).
    virtual bool tracesRetries() const = 0;
};

// The carrier registry: each carrier registers itself under its kind; the
// transport picks the one that Variables::TypeCom names. Registration does not take
// ownership; nullptr removes the kind.
void registerCarrier(LinkKind kind, Carrier *carrier);
Carrier *carrierFor(LinkKind kind);
Carrier *currentCarrier(); // for Variables::TypeCom; may be nullptr

// Bus bytes that arrived outside a wait's read (the UDP link's datagrams):
// appended to the shared receive buffer, then the frame parser runs.
void deliverReceived(const QByteArray &bytes);

} // namespace Link
