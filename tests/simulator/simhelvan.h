#pragma once

#include "simbus.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <array>
#include <memory>

// A Helvan bus: ZEF input modules at 20..35 (module n at n + 19) with their
// 32 button slots, three timers, special-function flags and button indices
// and their current mode; QEL output modules at 60..75 that answer their
// identification. Requests are decoded from this file's own command table;
// a request of the wrong length or an unknown command gets no answer.
//
// Pressing a button on a module (press()) plays what a real module does in
// its current mode (learn an output, forget it, record a special function)
// and reports the press to address 11.
class SimHelvan
{
public:
    struct Slot
    {
        QByteArray id = QByteArray(8, '\xFF');
        QByteArray associations = QByteArray(6, '\0');
        bool operator==(const Slot &) const = default;
    };
    struct ZefModule
    {
        std::array<Slot, 32> buttonSlots{};
        std::array<quint16, 3> timers{};
        quint8 flags = 0;
        QByteArray indices = QByteArray(5, '\xFF');
        QByteArray mode = QByteArray::fromHex("00010000"); // use
        int eraseCount = 0; // "B" commands taken
        bool operator==(const ZefModule &o) const
        {
            return buttonSlots == o.buttonSlots && timers == o.timers && flags == o.flags && indices == o.indices;
        }
    };

    explicit SimHelvan(SimBus &bus);
    ~SimHelvan();

    // Stations.
    void addZef(int module, const ZefModule &initial);
    void addZef(int module); // an erased module
    void addQel(int module);
    void removeZef(int module);
    // Every ZEF and QEL address without a module acknowledges whatever it
    // is sent, where a real bus stays silent: a search that takes the
    // acknowledgement for no module ends at once.
    void acknowledgeAbsentModules();

    // A module that keeps quiet on one request: command character and, for
    // slot and timer commands, the index (-1: any). Cleared by clearSilences.
    void silenceOn(int module, char command, int index = -1);
    void clearSilences();

    ZefModule zef(int module) const; // a copy under the bus lock
    QMap<int, ZefModule> zefModules() const;
    template<typename F>
    void change(int module, F &&f)
    {
        m_bus.withLock([&] {
            f(m_zef[module]);
            return 0;
        });
    }

    // A push-button with this identifier pressed on input module n (button
    // slot found or taken by the module).
    void press(int module, const QByteArray &identifier);

private:
    SimAnswer handle(int module, const SimFrame &request);

    SimBus &m_bus;
    QMap<int, ZefModule> m_zef;
    QSet<QPair<int, QPair<char, int>>> m_silences;
};
