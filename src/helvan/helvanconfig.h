#pragma once

#include <QByteArray>
#include <QList>
#include <array>

class DbConnection;

// What the customer file keeps of one ZEF input module: its 32 button slots
// (HelvanConfig1, one row per slot, taken in the order of the Slot column)
// and its timers and special functions (HelvanConfig2).
struct ZefSlot
{
    QByteArray identifier;   // 8 bytes as the module holds them
    QByteArray associations; // module 1, relay 1, module 2, relay 2, module 3, relay 3
};

struct ZefModuleConfig
{
    std::array<quint16, 3> timers{}; // seconds
    quint8 config = 0;               // special-function flags
    QByteArray buttonIndices;        // cut-all 1, cut-all 2, timers 1..3
};

namespace HelvanConfig {

constexpr int SlotCount = 32;

// The Slot keys of a module's rows in slot order (the first 32). AppError
// when the module has fewer than 32 rows.
QList<int> slotKeys(DbConnection &db, int module);

// A module's 32 slots and its configuration, every cell checked before the
// first byte is sent: an identifier must be eight codes 0..255 each
// followed by a comma, every other cell a whole number that fits its byte
// (a timer its two bytes). The first bad cell raises AppError naming the
// module, the slot and the column.
QList<ZefSlot> readSlots(DbConnection &db, int module);
ZefModuleConfig readConfig(DbConnection &db, int module);

// Stores one slot (identifier as "c1,c2,...,c8,") and the module's row.
void writeSlot(DbConnection &db, int module, int slotKey, const ZefSlot &slot);
void writeConfig(DbConnection &db, int module, const ZefModuleConfig &config);

// The strict reading of an identifier cell; false when it is not eight
// codes 0..255 each followed by a comma.
bool decodeIdentifier(const QString &text, QByteArray *bytes);

} // namespace HelvanConfig
