#pragma once

#include "link/framesender.h"

#include <QByteArray>
#include <QtGlobal>

// The commands of the ZEF input modules of a Helvan bus (module n at bus
// address n + 19) and the presence probe of its QEL output modules (n + 59).
// Each sends one payload from the PC (source 0) and returns the module's
// answer or "NOK". A read whose answer is shorter than the bytes it reads
// answers "NOK" (the transport compares no length). A slot above 31, a
// timer above 2, a module outside 1..16 or a mode that is not four bytes
// raises AppError before anything is sent.
class ZefLink
{
public:
    static constexpr int SlotCount = 32;
    static constexpr int TimerCount = 3;
    static constexpr int IdentifierLength = 8;
    static constexpr int ButtonIndexCount = 5;

    explicit ZefLink(FrameSender &sender = TransportSender::instance());

    static quint8 zefAddress(int module);
    static quint8 qelAddress(int module);

    QByteArray Ecrire_ModeZef(int module, const QByteArray &mode, int tries = 1);
    QByteArray Lire_IdTouchZef(int module, int slot, int tries);             // 8 bytes
    QByteArray Ecrire_IdTouchZef(int module, int slot, const QByteArray &identifier, int tries = 1);
    QByteArray Lire_AssociationZef(int module, int slot, int tries);         // 7 bytes
    QByteArray Ecrire_AssociationZef(int module, int slot, const QByteArray &six, int tries = 1);
    QByteArray Ecrire_TimerZef(int module, int timer, quint16 seconds, int tries = 1);
    QByteArray Lire_TimerZef(int module, int timer, int tries);              // 3 bytes
    QByteArray Ecrire_ConfigZef(int module, quint8 flags, const QByteArray &buttonIndices, int tries = 1);
    QByteArray Lire_ConfigZef(int module, int tries);                        // 7 bytes
    QByteArray Ecrire_CmdBZef(int module, int tries = 1);
    // The presence probes: any answer means the module is there, so both
    // return the transport's result as it is.
    QByteArray Lire_IdentificationQel(int module, int tries = 1);            // 6 bytes
    QByteArray probeZef(int module); // the configuration read, one try

    // The duration a timer answer carries (bytes 2 and 3, high first).
    static quint16 timerDuration(const QByteArray &answer);

private:
    QByteArray readCommand(quint8 destination, const QByteArray &payload, int length, int tries);
    QByteArray writeCommand(quint8 destination, const QByteArray &payload, int tries);

    FrameSender &m_sender;
};
