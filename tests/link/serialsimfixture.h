#pragma once

// The real serial carrier against the simulated bus: a pseudo-terminal
// stands in for the USB adapter, and port number 3 is pointed at it through
// the settings, as an installer would on a machine without COM names.

#include "common/settings.h"
#include "link/serialcarrier.h"
#include "simdecidedwaitserial.h"
#include "simpty.h"
#include "simtorvik.h"
#include "link/receiveparser.h"
#include "link/torvikfcomrs485.h"
#include "common/variables.h"

#include <QtTest>
#include <memory>

class SerialSimFixture
{
public:
    static constexpr int Port = 3;
    // Serial waits for tests of a silent device: short, yet far above an
    // answer of the simulated bus even on a loaded machine.
    static constexpr SerialCarrier::Timing ShortWaits{150, 250, 300};

    // pollPeriodMs 0: a bus without a polling controller (Helvan). The
    // controller listens long after each poll, so that a test on a loaded
    // machine still answers in time.
    explicit SerialSimFixture(int pollPeriodMs = 30, int listenWindowMs = 250)
        : torvik(std::make_unique<SimTorvik>(bus, pollPeriodMs, listenWindowMs)), pty(bus)
    {
        QString error;
        started = pty.start(&error);
        if (!started)
            qWarning("simulator: %s", qPrintable(error));
        pointPortAt(Port, pty.devicePath());
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"),
                        QString::number(Port));
        TorvikCOMRS485::reset();
        Variables::TypeCom = LinkKind::Usb;
        const bool torvik = pollPeriodMs > 0;
        Variables::GlobalMode = torvik ? ControllerKind::Torvik : ControllerKind::Helvan;
        Variables::TypeCentrale = torvik ? 1 : 0;
    }
    ~SerialSimFixture()
    {
        decidedInPlace.reset();
        decidedWaits.reset();
        TorvikFComRS485::unload();
        pty.stop();
        TorvikCOMRS485::reset();
        SerialCarrier::setTiming({});
    }

    // The transport reacts to silence within a second instead of seconds.
    static void useShortWaits() { SerialCarrier::setTiming(ShortWaits); }

    static void pointPortAt(int number, const QString &device)
    {
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice%1").arg(number),
                        device);
    }

    // Loads the serial host on the simulated port.
    bool load()
    {
        if (!ConfigCom())
            return false;
        return TorvikFComRS485::instance() && TorvikFComRS485::instance()->MSComm1().isOpen();
    }
    SerialCarrier &comm() { return TorvikFComRS485::instance()->MSComm1(); }

    // After load(): the transport waits for each answer as the bus decided
    // about its frame (SimDecidedWaitSerial), long for one that is coming,
    // hardly at all when nobody answers, so that a stall of a loaded
    // machine never makes an answer late.
    void useDecidedWaits()
    {
        decidedWaits = std::make_unique<SimDecidedWaitSerial>(serialHostPort, bus);
        decidedInPlace = std::make_unique<SerialLinkReplaced>(*decidedWaits);
    }

    SimBus bus;
    std::unique_ptr<SimTorvik> torvik;
    SimPty pty;
    bool started = false;
    std::unique_ptr<SimDecidedWaitSerial> decidedWaits;
    std::unique_ptr<SerialLinkReplaced> decidedInPlace;
};
