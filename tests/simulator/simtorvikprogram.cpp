/*
 * Registers one handler per memory command on address 1 and on the relay-group unit at address 5.
 * Each handler captures the same shared Memory, so tests read it back through memory() or alter it
 * through change() under the bus lock. Record data is the payload from byte 3 on and is filed
 * under the frame's index. Handlers that check a length drop other sizes without an answer;
 * accepted writes answer an acknowledge, and reads answer stored bytes or a fixed default.
 */
#include "simtorvikprogram.h"

namespace {

constexpr quint8 Torvik = 1;

// Everything after the first three payload bytes; a payload of three bytes or fewer gives an empty
// array.
QByteArray dataOf(const SimFrame &f)
{
    return f.payload.mid(3);
}

// A write of a fixed-size record at its index: kept, acknowledged; a record
// of another size is not acknowledged, as a controller ignores a bad one.
SimHandler recordWrite(std::shared_ptr<SimTorvikProgram::Memory> m,
                       QMap<int, QByteArray> SimTorvikProgram::Memory::*table, int size)
{
    // A read, as well as a write of the wrong size, returns silent; a second write to the same
    // index replaces the first.
    return [m, table, size](const SimFrame &f) {
        if (f.isRead() || dataOf(f).size() != size)
            return SimAnswer::silent();
        ((*m).*table)[f.index()] = dataOf(f);
        return SimAnswer::ack();
    };
}

} // namespace

SimTorvikProgram::SimTorvikProgram(SimBus &bus)
    : m_bus(bus)
    , m_memory(std::make_shared<Memory>())
{
    auto m = m_memory;
    // Commands 0x03, 0x09, 0x0B, 0x07 and 0x13 share recordWrite and differ only by the target map
    // and the record size.
    bus.setHandler(Torvik, 0x03, recordWrite(m, &Memory::steps, 64));
    bus.setHandler(Torvik, 0x09, recordWrite(m, &Memory::parts, 27));
    bus.setHandler(Torvik, 0x0B, recordWrite(m, &Memory::users, 37));
    bus.setHandler(Torvik, 0x07, recordWrite(m, &Memory::messages, 16));
    bus.setHandler(Torvik, 0x13, recordWrite(m, &Memory::outputs, 6));

    bus.setHandler(Torvik, 0x10, [m](const SimFrame &f) {
        // Reads answer the stored identity; a write must carry exactly 27 data bytes to replace
        // it.
        if (f.isRead())
            return SimAnswer::withData(m->identity);
        if (dataOf(f).size() != 27)
            return SimAnswer::silent();
        m->identity = dataOf(f);
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x2F, [m](const SimFrame &f) {
        // Block number as a word in payload bytes 3-4, data after it.
        if (f.payload.size() < 4)
            return SimAnswer::silent();
        // The block number is little-endian from payload bytes 2 and 3, with data from byte 4 on:
        // bytes 0x0B 0x00 give block 11, and a payload of exactly 4 bytes stores an empty block.
        const int block = quint8(f.payload.at(2)) + 256 * quint8(f.payload.at(3));
        m->stepLinks[block] = f.payload.mid(4);
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x3A, [m](const SimFrame &f) {
        // Takes any data, even none, and acknowledges without checking whether the frame is a
        // read.
        m->debounce = dataOf(f);
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x04, [m](const SimFrame &f) {
        if (dataOf(f).size() != 7)
            return SimAnswer::silent();
        m->clock = dataOf(f);
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x37, [m](const SimFrame &f) {
        if (dataOf(f).size() != 1)
            return SimAnswer::silent();
        // The year is kept as the raw byte, -1 until a one-byte write arrives.
        m->yearBcd = quint8(dataOf(f).at(0));
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x38, [m](const SimFrame &) { return SimAnswer::withData(m->clockChip); });
    bus.setHandler(Torvik, 0x36, [m](const SimFrame &) {
        // Command 0x36 only counts its frames; 0x3B and 0x3E below keep their first data byte, or
        // -1 when the data is empty.
        ++m->cmd54Count;
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x3B, [m](const SimFrame &f) {
        m->cmd59Value = dataOf(f).isEmpty() ? -1 : quint8(dataOf(f).at(0));
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x3E, [m](const SimFrame &f) {
        m->cmd62Value = dataOf(f).isEmpty() ? -1 : quint8(dataOf(f).at(0));
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x1B, [m](const SimFrame &f) {
        // Every frame appends its index, so repeated steps show up as duplicates in arrival order.
        m->scanSteps.append(f.index());
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x1C, [m](const SimFrame &f) {
        const auto it = m->moduleTypes.constFind(f.index());
        // An address with no entry answers two zero bytes; the 0x2D handler likewise answers 26
        // zero bytes for an absent module.
        return it == m->moduleTypes.constEnd() ? SimAnswer::withData(QByteArray(2, '\0')) : SimAnswer::withData(*it);
    });
    bus.setHandler(Torvik, 0x2C, [m](const SimFrame &) { return SimAnswer::withData(m->serialNumber); });
    bus.setHandler(Torvik, 0x2D, [m](const SimFrame &f) {
        const auto it = m->qelModules.constFind(f.index());
        return SimAnswer::withData(it == m->qelModules.constEnd() ? QByteArray(26, '\0') : *it);
    });
    bus.setHandler(Torvik, 0x2E, [m](const SimFrame &f) {
        if (dataOf(f).size() != 9)
            return SimAnswer::silent();
        // The 9-byte write is kept as sent; for a present module its 8 relay bytes, data from byte
        // 1, also overwrite bytes 18 to 25 of the module's 26-byte answer, so a later 0x2D read
        // reflects them.
        m->qelRelayWrites[f.index()] = dataOf(f);
        auto it = m->qelModules.find(f.index());
        if (it != m->qelModules.end())
            it->replace(18, 8, dataOf(f).mid(1));
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x30, [m](const SimFrame &) { return SimAnswer::withData(m->terminals); });
    bus.setHandler(Torvik, 0x3C, [m](const SimFrame &) { return SimAnswer::withData(QByteArray(1, char(m->jumper))); });
    bus.setHandler(Torvik, 0x3F, [m](const SimFrame &f) {
        if (f.isRead())
            return SimAnswer::withData(m->buttonRegister);
        // Any write clears the register to nine zero bytes, whatever data it carries.
        m->buttonRegister = QByteArray(9, '\0');
        return SimAnswer::ack();
    });
    bus.setHandler(Torvik, 0x41, [m](const SimFrame &) { return SimAnswer::withData(QByteArray(1, char(m->state))); });

    // The relay-group unit: command 01, write, the group's row number as
    // index and its 16 mask bytes.
    bus.setHandler(AdresseUniteGroupes, 0x01, [m](const SimFrame &f) {
        // A group mask needs exactly 16 data bytes and is stored under the frame's index,
        // replacing any earlier mask for that row.
        if (f.isRead() || dataOf(f).size() != 16)
            return SimAnswer::silent();
        m->groupMasks[f.index()] = dataOf(f);
        return SimAnswer::ack();
    });
}

SimTorvikProgram::Memory SimTorvikProgram::memory() const
{
    return m_bus.withLock([this] { return *m_memory; });
}
