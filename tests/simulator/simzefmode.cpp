/*
 * Decodes the four mode bytes sent to a ZEF module into a SimZefMode and renders it as short text.
 * decode first matches the bytes exactly against the fixed table, then tries the learning pattern,
 * and leaves anything else as Unknown. text() switches on the resulting kind.
 */
#include "simzefmode.h"

namespace {

// The module's table of its fixed modes: four bytes and what they mean.
struct FixedMode
{
    const char *hex;
    SimZefMode::Kind kind;
    int function;
};

constexpr FixedMode FixedModes[] = {
    {"00010000", SimZefMode::Kind::Use, 0},
    {"00000001", SimZefMode::Kind::Record, 1},
    {"00010002", SimZefMode::Kind::Record, 2},
    {"00010003", SimZefMode::Kind::Record, 3},
    {"00010004", SimZefMode::Kind::Record, 4},
    {"00010005", SimZefMode::Kind::Record, 5},
};

// Indexed by function number. Entry 0 is never used by text(), since only Record kinds reach this
// table and their functions run 1..5.
constexpr const char *FunctionNames[] = {"", "cut-all 1", "cut-all 2", "timer 1", "timer 2", "timer 3"};

} // namespace

SimZefMode SimZefMode::decode(const QByteArray &mode)
{
    SimZefMode m;
    // Any other length stays Unknown, with all numbers 0.
    if (mode.size() != 4)
        return m;
    for (const FixedMode &f : FixedModes) {
        if (mode == QByteArray::fromHex(f.hex)) {
            m.kind = f.kind;
            m.function = f.function;
            return m;
        }
    }
    // Learning: 1 add or 2 remove, the QEL module, its output from 0, 0.
    const quint8 action = quint8(mode.at(0));
    const quint8 module = quint8(mode.at(1));
    const quint8 output = quint8(mode.at(2));
    // Example: bytes 01 03 07 00 match no table entry and give LearnAdd, module 3, output 8,
    // because the wire counts outputs from 0.
    if ((action == 1 || action == 2) && module >= 1 && module <= 16 && output <= 7 && mode.at(3) == 0) {
        m.kind = action == 1 ? Kind::LearnAdd : Kind::LearnRemove;
        m.qelModule = module;
        m.output = output + 1;
    }
    return m;
}

QString SimZefMode::text() const
{
    switch (kind) {
    case Kind::Use:
        return QStringLiteral("use");
    case Kind::LearnAdd:
        return QStringLiteral("learn add %1/%2").arg(qelModule).arg(output);
    case Kind::LearnRemove:
        return QStringLiteral("learn remove %1/%2").arg(qelModule).arg(output);
    case Kind::Record:
        // decode sets function 1..5 for every Record, so the index stays inside the table.
        return QStringLiteral("record ") + QLatin1String(FunctionNames[function]);
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}
