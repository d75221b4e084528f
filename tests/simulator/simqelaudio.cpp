/*
 * Simulates QEL Audio stations on a SimBus: each module number is registered as a station at that
 * number plus 79, and its handler decodes the request payload against the command table below.
 * Module state lives in a QMap of Station entries, which the public setters change under the bus
 * lock and handle reads and writes when the bus calls it. A write stores a 14-byte record in a
 * slot and answers one acknowledge byte, while reads, settings, info and version answer data built
 * from the module's slots or speakers. Anything malformed or unknown gets SimAnswer::silent().
 */
#include "simqelaudio.h"

namespace {

// The module's command table: request length with the command byte, and
// the length of the answer.
struct AudioCommand
{
    quint8 code;
    int requestLength;
    int answerLength;
};

// A record is the 14 bytes laid out by RecordByte; a state answer is the command byte followed by
// four 8-byte speaker blocks, 1 + 4 * 8 = 33 bytes.
constexpr int RecordLength = 14;
constexpr int StateLength = 33;

// Write and read share code 0x01 and differ by the second payload byte, 0 for write and 1 for
// read; a write is 3 header bytes plus the record, 17 bytes in all.
constexpr AudioCommand WriteCommand{0x01, 3 + RecordLength, 1}; // 01 00 slot record
constexpr AudioCommand ReadCommand{0x01, 3, RecordLength};      // 01 01 slot
constexpr AudioCommand SettingCommand{0x03, 6, StateLength};    // 03 kind speaker source volume balance
constexpr AudioCommand InfoCommand{0x04, 1, StateLength};
constexpr AudioCommand VersionCommand{0x05, 1, 2};

// Record layout as the module reads it.
enum RecordByte { Identifier = 0, Function = 8, Reserved = 9, Data1 = 10, Data2 = 11, Data3 = 12, Output = 13 };

// Module n sits at bus address n + 79, so module 1 answers at address 80.
constexpr quint8 AddressOffset = 79;
constexpr char Acknowledge = '\x06';

quint8 at(const QByteArray &b, int i)
{
    return static_cast<quint8>(b.at(i));
}

// Expects at least RecordLength bytes: the identifier is bytes 0 to 7 and each following byte
// lands in its own field.
SimQelAudio::AudioSlot decodeRecord(const QByteArray &r)
{
    SimQelAudio::AudioSlot s;
    s.identifier = r.mid(Identifier, 8);
    s.function = at(r, Function);
    s.reserved = at(r, Reserved);
    s.data1 = at(r, Data1);
    s.data2 = at(r, Data2);
    s.data3 = at(r, Data3);
    s.output = at(r, Output);
    return s;
}

// Starts from 14 zero bytes and overwrites the identifier and each field, so the result reads back
// through decodeRecord to the same slot.
QByteArray encodeRecord(const SimQelAudio::AudioSlot &s)
{
    QByteArray r(RecordLength, '\0');
    r.replace(Identifier, 8, s.identifier);
    r[Function] = char(s.function);
    r[Reserved] = char(s.reserved);
    r[Data1] = char(s.data1);
    r[Data2] = char(s.data2);
    r[Data3] = char(s.data3);
    r[Output] = char(s.output);
    return r;
}

// Speaker i fills bytes 1 + 8i to 4 + 8i with volume, balance, source and mute, and the other four
// bytes of its block stay zero; speaker 2 (i = 1) takes bytes 9 to 12.
QByteArray stateOf(quint8 command, const std::array<SimQelAudio::Speaker, 4> &speakers)
{
    QByteArray state(StateLength, '\0');
    state[0] = char(command);
    for (int i = 0; i < 4; ++i) {
        const SimQelAudio::Speaker &s = speakers[size_t(i)];
        state[1 + 8 * i] = char(s.volume);
        state[2 + 8 * i] = char(s.balance);
        state[3 + 8 * i] = char(s.source);
        state[4 + 8 * i] = char(s.mute);
    }
    return state;
}

} // namespace

SimQelAudio::SimQelAudio(SimBus &bus)
    : m_bus(bus)
{
}

SimQelAudio::~SimQelAudio()
{
    // Unregisters every station still in the map, so the bus no longer calls handle on this object
    // once it is gone.
    for (int n : m_modules.keys())
        m_bus.removeStation(quint8(n + AddressOffset));
}

void SimQelAudio::addModule(int module, const Module &initial)
{
    // Adding a module number that already exists replaces its whole state; silentFrom and
    // readBytes start at -1, which turns both off.
    m_bus.withLock([&] {
        m_modules[module] = Station{initial, -1, -1};
        return 0;
    });
    m_bus.setStationHandler(quint8(module + AddressOffset),
                            [this, module](const SimFrame &f) { return handle(module, f); });
}

void SimQelAudio::addModule(int module)
{
    addModule(module, Module());
}

void SimQelAudio::removeModule(int module)
{
    // The station is unregistered before its entry is dropped, because handle uses operator[] and
    // a request arriving in between would recreate a default entry.
    m_bus.removeStation(quint8(module + AddressOffset));
    m_bus.withLock([&] { return m_modules.remove(module); });
}

void SimQelAudio::silenceFromSlot(int module, int slot)
{
    // Uses operator[], so naming an unknown module adds a default entry that has no station
    // handler.
    m_bus.withLock([&] { return m_modules[module].silentFrom = slot; });
}

void SimQelAudio::shortenReads(int module, int bytes)
{
    m_bus.withLock([&] { return m_modules[module].readBytes = bytes; });
}

SimQelAudio::Module SimQelAudio::module(int n) const
{
    // An unknown module number yields a default Station, hence a default Module.
    return m_bus.withLock([&] { return m_modules.value(n).module; });
}

SimAnswer SimQelAudio::handle(int module, const SimFrame &request)
{
    const QByteArray &p = request.payload;
    // Only requests whose source address is 0 are served; an empty payload is dropped as well.
    if (p.isEmpty() || request.source != 0)
        return SimAnswer::silent();
    Station &station = m_modules[module];
    Module &m = station.module;
    const quint8 code = at(p, 0);
    if (code == WriteCommand.code) {
        if (p.size() < 3)
            return SimAnswer::silent();
        const bool write = at(p, 1) == 0;
        const int slot = at(p, 2);
        const AudioCommand &c = write ? WriteCommand : ReadCommand;
        // A read needs exactly 3 bytes and a write exactly 17, slots run from 0 to 99, and a
        // second byte other than 0 or 1 is dropped.
        if ((!write && at(p, 1) != 1) || p.size() != c.requestLength || slot >= SlotCount)
            return SimAnswer::silent();
        // With silentFrom at 40, slots 40 to 99 get no answer for reads or writes, while 0 to 39
        // are served.
        if (station.silentFrom >= 0 && slot >= station.silentFrom)
            return SimAnswer::silent();
        if (write) {
            m.commands[size_t(slot)] = decodeRecord(p.mid(3, RecordLength));
            ++m.writes;
            return SimAnswer::withData(QByteArray(c.answerLength, Acknowledge));
        }
        QByteArray record = encodeRecord(m.commands[size_t(slot)]);
        // With readBytes at 5 a read answers only the first 5 record bytes; a value beyond 14
        // leaves the record whole.
        if (station.readBytes >= 0)
            record.truncate(station.readBytes);
        return SimAnswer::withData(record);
    }
    if (code == SettingCommand.code) {
        if (p.size() != SettingCommand.requestLength)
            return SimAnswer::silent();
        const quint8 kind = at(p, 1);
        // Kind 1 sets one speaker, numbered 1 to 4, from the payload order source, volume,
        // balance, and unmutes it; kind 2 mutes all four and keeps their other values.
        if (kind == 1) {
            const int speaker = at(p, 2);
            if (speaker < 1 || speaker > 4)
                return SimAnswer::silent();
            Speaker &s = m.speakers[size_t(speaker - 1)];
            s.source = at(p, 3);
            s.volume = at(p, 4);
            s.balance = at(p, 5);
            s.mute = 0;
        } else if (kind == 2) {
            for (Speaker &s : m.speakers)
                s.mute = 1;
        } else {
            return SimAnswer::silent();
        }
        // The answer carries the setting code 0x03 and the state of all four speakers after the
        // change.
        return SimAnswer::withData(stateOf(code, m.speakers));
    }
    if (code == InfoCommand.code && p.size() == InfoCommand.requestLength)
        return SimAnswer::withData(stateOf(code, m.speakers));
    // Version answers two bytes: the command byte and the version byte, 0x18 by default.
    if (code == VersionCommand.code && p.size() == VersionCommand.requestLength)
        return SimAnswer::withData(QByteArray(1, char(code)) + char(m.version));
    return SimAnswer::silent();
}
