#pragma once

#include "simbus.h"

#include <QByteArray>
#include <QMap>
#include <array>

// QEL Audio modules on the bus: module n (1 to 16) at address n + 79. Each
// keeps 100 audio command slots, decoded from the 14-byte record of this
// file's own table, the live state of its four speaker outputs and a
// firmware version. Requests are decoded from this file's command table; a
// request of the wrong length or an unknown command gets no answer.
class SimQelAudio
{
public:
    static constexpr int SlotCount = 100;
    static constexpr int FirstAddress = 80;

    // One command slot as the module decodes it.
    struct AudioSlot
    {
        QByteArray identifier = QByteArray(8, '\xFF');
        quint8 function = 0;
        quint8 reserved = 0;
        quint8 data1 = 0;
        quint8 data2 = 0;
        quint8 data3 = 0; // record byte 12
        quint8 output = 0;
        bool operator==(const AudioSlot &) const = default;
    };
    struct Speaker
    {
        quint8 volume = 0;
        quint8 balance = 0;
        quint8 source = 0;
        quint8 mute = 0;
        bool operator==(const Speaker &) const = default;
    };
    struct Module
    {
        std::array<AudioSlot, SlotCount> commands{};
        std::array<Speaker, 4> speakers{};
        quint8 version = 0x18; // version 1, revision 8
        int writes = 0;        // records taken
    };

    explicit SimQelAudio(SimBus &bus);
    ~SimQelAudio();

    void addModule(int module, const Module &initial);
    void addModule(int module); // every slot empty
    void removeModule(int module);

    // The module keeps quiet on every request for this slot and after it.
    void silenceFromSlot(int module, int slot);
    // Read answers of the module carry only this many bytes (-1: whole).
    void shortenReads(int module, int bytes);

    Module module(int n) const; // a copy under the bus lock
    template<typename F>
    void change(int n, F &&f)
    {
        m_bus.withLock([&] {
            f(m_modules[n].module);
            return 0;
        });
    }

private:
    struct Station
    {
        Module module;
        int silentFrom = -1;
        int readBytes = -1;
    };
    SimAnswer handle(int module, const SimFrame &request);

    SimBus &m_bus;
    QMap<int, Station> m_modules;
};
