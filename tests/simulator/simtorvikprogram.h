#pragma once

#include "simbus.h"

#include <QByteArray>
#include <QMap>
#include <memory>

// The Torvik's programmable memory and the commands that fill and read it:
// program steps, groups, users, messages, outputs, identity, clock,
// terminals, the step-to-command table, jumper, button register and state
// byte; and the relay-group unit at address 5 that takes the group masks.
// Installed on a bus that already has a SimTorvik (which answers access).
// Every write is kept as the raw record it carried, so that a test can
// compare the memory with the customer database it was programmed from.
class SimTorvikProgram
{
public:
    struct Memory
    {
        QMap<int, QByteArray> steps;      // 64-byte records by step number
        QMap<int, QByteArray> parts;      // 27-byte records by index 0..7
        QMap<int, QByteArray> users;      // 37-byte records
        QMap<int, QByteArray> messages;   // 16 bytes
        QMap<int, QByteArray> outputs;    // 6 bytes
        QMap<int, QByteArray> stepLinks;  // data by block number 11..21
        QMap<int, QByteArray> groupMasks; // 16 bytes by group row number (address 5)
        QByteArray identity = QByteArray(1, '\x01') + "REF001" + QByteArray("3.10", 4) + "Torvik simule   ";
        QByteArray debounce;
        QByteArray clock;                 // last 7-byte clock record
        int yearBcd = -1;
        QByteArray clockChip = QByteArray::fromHex("6385"); // answers "8563"
        int cmd54Count = 0;
        int cmd59Value = -1;
        int cmd62Value = -1;
        QList<int> scanSteps;
        QByteArray serialNumber = "TVK-2026-0000000000000042"; // 25 characters
        QByteArray terminals = QByteArray(56, '\0');
        quint8 jumper = 0;
        quint8 state = 0;
        QByteArray buttonRegister = QByteArray(9, '\0');
        QMap<int, QByteArray> qelModules;   // 26-byte answers of present modules by number
        QMap<int, QByteArray> qelRelayWrites; // mode + 8 relay bytes by module
        QMap<int, QByteArray> moduleTypes;  // 2-byte answers by bus address
    };

    explicit SimTorvikProgram(SimBus &bus);

    Memory memory() const; // a copy taken under the bus lock
    template<typename F>
    void change(F &&f) // changes the memory under the bus lock
    {
        m_bus.withLock([&] {
            f(*m_memory);
            return 0;
        });
    }

    static constexpr quint8 AdresseUniteGroupes = 5;

private:
    SimBus &m_bus;
    std::shared_ptr<Memory> m_memory;
};
