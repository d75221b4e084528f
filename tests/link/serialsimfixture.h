#pragma once

// The real serial carrier against the simulated bus: a pseudo-terminal
// stands in for the USB adapter, and port number 3 is pointed at it through
// the settings, as an installer would on a machine without COM names.

#include "common/settings.h"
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
        Variables::TypeCom = QStringLiteral("USB");
        const bool torvik = pollPeriodMs > 0;
        Variables::GlobalMode = torvik ? QStringLiteral("Torvik") : QStringLiteral("Helvan");
        Variables::TypeCentrale = torvik ? 1 : 0;
    }
    ~SerialSimFixture()
    {
        TorvikFComRS485::unload();
        pty.stop();
        TorvikCOMRS485::reset();
    }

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

    SimBus bus;
    std::unique_ptr<SimTorvik> torvik;
    SimPty pty;
    bool started = false;
};
