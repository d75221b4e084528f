#pragma once

// The real serial carrier against the simulated Torvik with its whole
// programming memory, behind a pseudo-terminal. The bus runs unpaced by
// default (the transfer tests send whole installations); the benchmark
// paces it at 19200 baud.

#include "common/settings.h"
#include "common/variables.h"
#include "link/carrier.h"
#include "link/receiveparser.h"
#include "link/torvikfcomrs485.h"
#include "simpty.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include <QElapsedTimer>
#include <QtTest>

// Real time for every wait of the link; the pauses it asks for (one second
// after each relay mask) are counted and, unless kept, skipped.
class PauseCountingClock : public Link::Clock
{
public:
    explicit PauseCountingClock(bool keepPauses = false, int speed = 1)
        : m_keep(keepPauses), m_speed(speed)
    {
        m_timer.start();
    }
    qint64 nowMs() const override { return m_timer.elapsed() * m_speed; }
    void sleepMs(int ms) override
    {
        pauses << ms;
        if (m_keep && ms > 0)
            QThread::msleep(ulong(ms));
    }
    QList<int> pauses;

private:
    QElapsedTimer m_timer;
    bool m_keep;
    int m_speed;
};

class TransferSimFixture
{
public:
    static constexpr int Port = 4;

    explicit TransferSimFixture(int baud = 0, int pollPeriodMs = 5, int listenWindowMs = 250)
        : torvik(bus, pollPeriodMs, listenWindowMs), program(bus), pty(bus)
    {
        pty.setBaudRate(baud);
        QString error;
        started = pty.start(&error);
        if (!started)
            qWarning("simulator: %s", qPrintable(error));
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice%1").arg(Port),
                        pty.devicePath());
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), QString::number(Port));
        TorvikCOMRS485::reset();
        Variables::TypeCom = LinkKind::Usb;
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
    }
    ~TransferSimFixture()
    {
        TorvikFComRS485::unload();
        pty.stop();
        TorvikCOMRS485::reset();
    }

    bool load() { return ConfigCom() && TorvikFComRS485::instance(); }

    SimBus bus;
    SimTorvik torvik;
    SimTorvikProgram program;
    SimPty pty;
    bool started = false;
};
