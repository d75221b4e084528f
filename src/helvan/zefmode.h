#pragma once

#include <QByteArray>
#include <QtGlobal>

// The four mode bytes that follow "1" in a ZEF input module's mode command:
// the use mode, the learning of push-buttons for one output of a QEL
// module, and the recording of the button of one special function.
namespace ZefMode {

enum class SpecialFunction { CutAll1, CutAll2, Timer1, Timer2, Timer3 };

inline QByteArray useMode() { return QByteArray::fromHex("00010000"); }
// m: QEL output module 1..16; o: its output counted from 0 (0..7).
inline QByteArray learnAdd(quint8 m, quint8 o) { return QByteArray("\x01", 1) + char(m) + char(o) + '\0'; }
inline QByteArray learnRemove(quint8 m, quint8 o) { return QByteArray("\x02", 1) + char(m) + char(o) + '\0'; }
// Cut-all 1 carries 0x00 in its second byte where the four others carry
// 0x01; the modules expect exactly these bytes.
inline QByteArray recordFunction(SpecialFunction f)
{
    switch (f) {
    case SpecialFunction::CutAll1:
        return QByteArray::fromHex("00000001");
    case SpecialFunction::CutAll2:
        return QByteArray::fromHex("00010002");
    case SpecialFunction::Timer1:
        return QByteArray::fromHex("00010003");
    case SpecialFunction::Timer2:
        return QByteArray::fromHex("00010004");
    case SpecialFunction::Timer3:
        return QByteArray::fromHex("00010005");
    }
    return {};
}

} // namespace ZefMode
