/*
 * Simulates the ZEF input modules and QEL output modules of a Helvan bus as SimBus stations.
 * addZef stores a module's state in m_zef and installs a handler at the module's address. The
 * handler passes each request to handle(), which checks it against the command table and the
 * silences, then reads or changes that state and answers. press() changes the same state the way a
 * button press in the current mode would, then sends an unprompted report. The setters, readers
 * and press() take the bus lock. The destructor removes the ZEF stations because their handlers
 * capture this.
 */
#include "simhelvan.h"

namespace {

// The ZEF command table as the module knows it: request length with the
// command character, answer length (1 for a write's acknowledgement).
struct ZefCommand
{
    char code;
    // This length includes the command character, and handle() drops a request of any other
    // length. For example, '3' is 10 bytes: the command, the slot and 8 identifier bytes.
    int requestLength;
    int answerLength;
    bool indexed; // byte 2 is a slot (0..31) or a timer (0..2)
};

constexpr ZefCommand ZefCommands[] = {
    {'1', 5, 1, false},  // mode: 4 mode bytes
    {'2', 2, 8, true},   // read identifier of slot j
    {'3', 10, 1, true},  // write identifier: j, 8 bytes
    {'4', 2, 7, true},   // read associations of slot j
    {'5', 8, 1, true},   // write associations: j, 6 bytes
    {'6', 4, 1, true},   // write timer: k, high, low
    {'7', 2, 3, true},   // read timer k
    {'8', 7, 1, false},  // write configuration: flags, 5 indices
    {'9', 1, 7, false},  // read configuration
    {'B', 6, 1, false},  // erase: 5 bytes 0x00
};

const ZefCommand *findCommand(char code)
{
    for (const ZefCommand &c : ZefCommands)
        if (c.code == code)
            return &c;
    return nullptr;
}

constexpr quint8 ZefOffset = 19;
constexpr quint8 QelOffset = 59;
constexpr quint8 PressReportAddress = 11;
constexpr char Acknowledge = '\x06';

quint8 at(const QByteArray &b, int i)
{
    return static_cast<quint8>(b.at(i));
}

} // namespace

SimHelvan::SimHelvan(SimBus &bus)
    : m_bus(bus)
{
}

SimHelvan::~SimHelvan()
{
    // Only the ZEF handlers capture this; the QEL and acknowledging handlers capture nothing of
    // the object.
    for (int n : m_zef.keys())
        m_bus.removeStation(quint8(n + ZefOffset));
}

void SimHelvan::addZef(int module, const ZefModule &initial)
{
    // The state is stored before the handler is installed, so the first request the handler sees
    // finds this module's initial state.
    m_bus.withLock([&] {
        m_zef[module] = initial;
        return 0;
    });
    m_bus.setStationHandler(quint8(module + ZefOffset), [this, module](const SimFrame &f) { return handle(module, f); });
}

void SimHelvan::addZef(int module)
{
    addZef(module, ZefModule());
}

void SimHelvan::removeZef(int module)
{
    // The station is removed first because handle() would recreate the entry through m_zef[module]
    // if a request came in after the state was gone.
    m_bus.removeStation(quint8(module + ZefOffset));
    m_bus.withLock([&] { return m_zef.remove(module); });
}

void SimHelvan::addQel(int module)
{
    m_bus.setStationHandler(quint8(module + QelOffset), [module](const SimFrame &f) {
        // Only the one-byte payload "I" is answered, and the answer carries the module number as
        // one byte after "IQ".
        if (f.payload != QByteArrayLiteral("I"))
            return SimAnswer::silent();
        // "I", the module type and a version.
        return SimAnswer::withData(QByteArray("IQ") + char(module) + QByteArray("\x01\x02\x03", 3));
    });
}

void SimHelvan::acknowledgeAbsentModules()
{
    for (int n = 1; n <= 16; ++n) {
        // Only addresses that have no station yet get the acknowledging handler, so this must be
        // called after the modules are added.
        for (const quint8 address : {quint8(n + ZefOffset), quint8(n + QelOffset)}) {
            if (!m_bus.hasStation(address))
                m_bus.setStationHandler(address, [](const SimFrame &) { return SimAnswer::ack(); });
        }
    }
}

void SimHelvan::silenceOn(int module, char command, int index)
{
    m_bus.withLock([&] {
        m_silences.insert({module, {command, index}});
        return 0;
    });
}

void SimHelvan::clearSilences()
{
    m_bus.withLock([&] {
        m_silences.clear();
        return 0;
    });
}

SimHelvan::ZefModule SimHelvan::zef(int module) const
{
    return m_bus.withLock([&] { return m_zef.value(module); });
}

QMap<int, SimHelvan::ZefModule> SimHelvan::zefModules() const
{
    return m_bus.withLock([&] { return m_zef; });
}

SimAnswer SimHelvan::handle(int module, const SimFrame &request)
{
    const QByteArray &p = request.payload;
    if (p.isEmpty() || request.source != 0)
        return SimAnswer::silent();
    const ZefCommand *command = findCommand(p.at(0));
    if (!command || p.size() != command->requestLength)
        return SimAnswer::silent();
    // The index is byte 1 read as unsigned (0..255), so the cases below check only the upper
    // bound. Unindexed commands use -1, and both silence lookups then use -1 as well.
    const int index = command->indexed ? at(p, 1) : -1;
    if (m_silences.contains({module, {command->code, -1}}) || m_silences.contains({module, {command->code, index}}))
        return SimAnswer::silent();
    ZefModule &m = m_zef[module];
    const QByteArray ack(1, Acknowledge);
    switch (command->code) {
    case '1':
        m.mode = p.mid(1, 4);
        return SimAnswer::withData(ack);
    case '2':
        // The identifier comes back bare. The '4', '7' and '9' answers start with the command
        // character: '4' gives 1 + 6 bytes and '7' gives 1 + 2.
        return index < 32 ? SimAnswer::withData(m.buttonSlots[size_t(index)].id) : SimAnswer::silent();
    case '3':
        if (index >= 32)
            return SimAnswer::silent();
        m.buttonSlots[size_t(index)].id = p.mid(2, 8);
        return SimAnswer::withData(ack);
    case '4':
        return index < 32 ? SimAnswer::withData(QByteArray(1, '4') + m.buttonSlots[size_t(index)].associations)
                          : SimAnswer::silent();
    case '5':
        if (index >= 32)
            return SimAnswer::silent();
        m.buttonSlots[size_t(index)].associations = p.mid(2, 6);
        return SimAnswer::withData(ack);
    case '6':
        if (index >= 3)
            return SimAnswer::silent();
        // The high byte comes first, so 0x01, 0x2C stores 300.
        m.timers[size_t(index)] = quint16(at(p, 2) * 256 + at(p, 3));
        return SimAnswer::withData(ack);
    case '7':
        if (index >= 3)
            return SimAnswer::silent();
        return SimAnswer::withData(QByteArray(1, '7') + char(m.timers[size_t(index)] >> 8)
                                   + char(m.timers[size_t(index)] & 0xFF));
    case '8':
        m.flags = at(p, 1);
        m.indices = p.mid(2, 5);
        return SimAnswer::withData(ack);
    case '9':
        return SimAnswer::withData(QByteArray(1, '9') + char(m.flags) + m.indices);
    case 'B':
        // Only exactly five zero bytes are accepted. The erase is counted and resets the mode to
        // the use-mode value ZefModule starts with; slots, timers, flags and indices stay as they
        // were.
        if (p.mid(1) != QByteArray(5, '\0'))
            return SimAnswer::silent();
        ++m.eraseCount;
        m.mode = QByteArray::fromHex("00010000");
        return SimAnswer::withData(ack);
    }
    return SimAnswer::silent();
}

void SimHelvan::press(int module, const QByteArray &identifier)
{
    const int slot = m_bus.withLock([&]() -> int {
        ZefModule &m = m_zef[module];
        int found = -1;
        for (int j = 0; j < 32 && found < 0; ++j)
            if (m.buttonSlots[size_t(j)].id == identifier)
                found = j;
        const quint8 kind = at(m.mode, 0);
        // The module is learning when mode byte 0 is 1 (add) or 2 (remove), or when mode byte 3
        // names a special function. Mode bytes 1 and 2 form the output pair that is added or
        // removed.
        const bool learning = kind == 1 || kind == 2 || at(m.mode, 3) != 0;
        if (found < 0 && learning) {
            for (int j = 0; j < 32 && found < 0; ++j)
                if (m.buttonSlots[size_t(j)].id == QByteArray(8, '\xFF')) {
                    found = j;
                    m.buttonSlots[size_t(j)].id = identifier;
                }
        }
        if (found < 0)
            return 0; // an unknown button in the use mode: slot 0 is reported
        Slot &s = m.buttonSlots[size_t(found)];
        const QByteArray pair = QByteArray(1, m.mode.at(1)) + m.mode.at(2);
        if (kind == 1) { // learn add: the first free pair takes the output
            bool known = false;
            // A pair already present is never added twice. If all three pairs are taken and this
            // pair is absent, nothing changes. For example, 03 04 00 00 00 00 with pair 05 06
            // becomes 03 04 05 06 00 00.
            for (int i = 0; i < 3; ++i)
                known = known || s.associations.mid(2 * i, 2) == pair;
            for (int i = 0; i < 3 && !known; ++i)
                if (s.associations.mid(2 * i, 2) == QByteArray(2, '\0')) {
                    s.associations.replace(2 * i, 2, pair);
                    known = true;
                }
        } else if (kind == 2) { // learn remove
            for (int i = 0; i < 3; ++i)
                if (s.associations.mid(2 * i, 2) == pair)
                    s.associations.replace(2 * i, 2, QByteArray(2, '\0'));
        } else if (at(m.mode, 3) >= 1 && at(m.mode, 3) <= 5) { // record a special function
            // A mode byte 3 of 1..5 stores the slot in indices[byte 3 - 1]. For example, byte 3 =
            // 2 with slot 7 sets indices[1] to 7.
            m.indices[at(m.mode, 3) - 1] = char(found);
        }
        return found;
    });
    // Sent after the lock is released, from the module's address to 11. For example, module 2 with
    // slot 5 sends payload '1', 0x02, 0x05 from source 21.
    m_bus.sendSpontaneous({PressReportAddress, quint8(module + ZefOffset),
                           QByteArray(1, '1') + char(module) + char(slot)});
}
