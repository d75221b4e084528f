#pragma once

// The real serial carrier against the simulated Helvan bus behind a
// pseudo-terminal, with a customer file: what the end-to-end tests share.

#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "link/carrier.h"
#include "link/helvanscreenhook.h"
#include "serialsimfixture.h"
#include "simhelvan.h"

#include <QtTest>
#include <memory>

// The serial carrier with a short answer wait, so that a silent address
// costs little; everything else is the carrier's own.
class ShortWaitSerial : public Link::Carrier
{
public:
    // Long enough for an answer of the simulator on a busy machine.
    static constexpr int AttenteMs = 250;

    explicit ShortWaitSerial(Link::Carrier &serial)
        : m_serial(serial)
    {
    }
    LinkKind kind() const override { return m_serial.kind(); }
    bool isOpen() const override { return m_serial.isOpen(); }
    bool open() override { return m_serial.open(); }
    void close() override { m_serial.close(); }
    bool write(const QByteArray &frame) override { return m_serial.write(frame); }
    QByteArray takeReceived() override { return m_serial.takeReceived(); }
    bool waitForReceived(int msecs) override { return m_serial.waitForReceived(msecs); }
    bool waitRunsEvents() const override { return m_serial.waitRunsEvents(); }
    void clearInput() override { m_serial.clearInput(); }
    int acknowledgementWaitMs() const override { return AttenteMs; }
    int dataWaitMs(int) const override { return AttenteMs; }
    int forcedTries() const override { return m_serial.forcedTries(); }
    bool torvikPollsBeforeSend() const override { return m_serial.torvikPollsBeforeSend(); }
    bool warnsWhenClosed() const override { return m_serial.warnsWhenClosed(); }
    bool tracesRetries() const override { return m_serial.tracesRetries(); }

private:
    Link::Carrier &m_serial;
};

class HelvanSerialBus : public HelvanBench
{
public:
    std::unique_ptr<SerialSimFixture> sim;
    std::unique_ptr<ShortWaitSerial> carrier;

    ~HelvanSerialBus() { helvan.reset(); } // before its bus

    bool start()
    {
        startEnvironment();
        sim = std::make_unique<SerialSimFixture>(0);
        if (!sim->started)
            return false;
        sim->torvik.reset(); // a Helvan bus: no Torvik
        helvan = std::make_unique<SimHelvan>(sim->bus);
        if (!sim->load())
            return false;
        carrier = std::make_unique<ShortWaitSerial>(sim->comm());
        Link::registerCarrier(LinkKind::Usb, carrier.get());
        return makeCustomerFile();
    }
    void stop()
    {
        if (sim)
            Link::registerCarrier(LinkKind::Usb, &sim->comm());
        carrier.reset();
        helvan.reset();
        sim.reset();
        stopEnvironment();
        Link::setHelvanScreen(nullptr);
    }

    // Payloads the simulated bus received, to one address (0: all).
    QList<QByteArray> received(int address = 0) const
    {
        QList<QByteArray> p;
        for (const SimFrame &f : sim->bus.framesFromPc())
            if (address == 0 || f.destination == address)
                p.append(f.payload);
        return p;
    }
    // Input modules 1 and 3, output module 2.
    void busComplet()
    {
        for (int n : {1, 3})
            helvan->addZef(n, HelvanFixture::moduleRempli(n));
        helvan->addQel(2);
    }
};
