#pragma once

#include "simbus.h"

#include <memory>

// A Torvik at bus address 1 as far as the link itself needs it: it polls
// the PC and grants programming access (command 02: the write is
// acknowledged, the read answers one byte). Devices with more commands
// register them on the same bus: bus.setHandler(1, command, handler).
class SimTorvik
{
public:
    struct State
    {
        int accessValue = -1; // last value of the access write, -1 none yet
        int accessWrites = 0;
        int accessReads = 0;
    };

    static constexpr quint8 Address = 1;
    static constexpr quint8 CommandAccess = 0x02;

    // Installs the station; periodMs 0 leaves it without polls (Helvan-like).
    explicit SimTorvik(SimBus &bus, int pollPeriodMs = 50, int listenWindowMs = 40);

    State state() const; // a copy, taken under the bus lock

private:
    SimBus &m_bus;
    std::shared_ptr<State> m_state;
};
