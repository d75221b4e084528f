#pragma once

#include "simbus.h"

#include <QByteArray>
#include <memory>

// The Ostrel IP interface module as a station of the bus (address 6): its
// network block, remote address, DNS server, dynamic-DNS settings,
// identification and test states, and the end-of-programming command.
class SimOstrel
{
public:
    struct State
    {
        QByteArray network = QByteArray(66, '\0');  // the 66-byte network block
        QByteArray remote = QByteArray(100, ' ');
        QByteArray mac = QByteArray::fromHex("0012A3B4C5D6");
        QByteArray identification = QByteArray(1, '\x01') + "OSTREL" + QByteArray("2.31", 4) + "Ostrel IP       ";
        quint8 ddnsActive = 0;
        QByteArray dnsServer = QByteArray::fromHex("08080808");
        QByteArray ddnsAccount = QByteArray(50, '\0');
        QByteArray ddnsSite = QByteArray(50, '\0');
        QByteArray dnsState = QByteArray(41, '\0');  // server 0
        QByteArray dnsState2 = QByteArray(41, '\0'); // server 1
        QByteArray silentCommands; // command characters it does not answer
        quint8 ddnsState = 1;
        int endOfProgramming = 0;
        int writes = 0;
    };

    static constexpr quint8 Address = 6;

    explicit SimOstrel(SimBus &bus);
    State state() const;
    template<typename F>
    void change(F &&f)
    {
        m_bus.withLock([&] {
            f(*m_state);
            return 0;
        });
    }

private:
    SimBus &m_bus;
    std::shared_ptr<State> m_state;
};
