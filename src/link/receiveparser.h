#pragma once

#include <QByteArray>
#include <QtGlobal>

// The shared receive buffer of the bus with its frame parser, and what the
// parser remembers of the frames it cut.

// The last push-button identifier reported on the bus.
struct TypeIDBouton
{
    QByteArray ID;           // 8 bytes as received
    qint16 Module = 0;       // source address of the report minus 20
    qint16 Touche = 0;       // payload byte 3
    qint16 NouvelAppui = 0;  // 255 for a new press, else 0
};
inline TypeIDBouton IDBoutonRecu;

// State shared by the transport, the parser and the serial receive event.
namespace TorvikCOMRS485 {

inline QByteArray TamponReception;  // received bytes not parsed yet
inline bool AcquitRecu = false;     // acknowledgement (or any data answer) to the PC
inline bool ReponseRecue = false;   // data answer to the PC
inline bool InvitationRecue = false; // poll with nothing behind it
inline QByteArray DonneesReponse;   // payload of the last data answer
inline bool EnvoiEnCours = false;   // a send is waiting: the receive event keeps out

// Appends to the receive buffer (the serial read step and the UDP link).
void appendReceived(const QByteArray &bytes);
// Everything back to the program's start.
void reset();

constexpr int BufferLimit = 512; // a serial read empties a longer buffer first

} // namespace TorvikCOMRS485

// Moves the bytes waiting at the carrier into the receive buffer.
void LitBufferReception();
// Cuts frames from the front of the receive buffer and acts on them.
void AnalyseTrameRecue();
