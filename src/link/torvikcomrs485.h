#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The bus frame, the transport that sends one frame and waits for its
// answer, and the shared receive buffer with its frame parser.
//
// Frame: "#", destination, source, N = payload length + 1, payload, check
// (XOR of the payload bytes). Nothing is escaped.

// Bus addresses.
namespace BusAddress {
constexpr quint8 AdressePC = 0;
constexpr quint8 AdresseTorvik = 1;
constexpr quint8 IdentifiantBouton = 3;  // push-button identifier reports
constexpr quint8 AdresseUniteGroupes = 5;
constexpr quint8 AdresseOstrel = 6;
constexpr quint8 AppuiBouton = 11;       // push-button press reports
constexpr quint8 DecalageAdresseZef = 19;      // ZEF module n at n + 19
constexpr quint8 DecalageAdresseQel = 59;      // QEL module n at n + 59
constexpr quint8 DecalageAdresseQelAudio = 79; // QEL Audio module n at n + 79
} // namespace BusAddress

// The PC's own address, the source byte of the command builders' frames.
inline quint8 AdressePC = 0;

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

constexpr int LimiteTampon = 512; // a serial read empties a longer buffer first

} // namespace TorvikCOMRS485

// Frame bytes for a payload of at most 254 bytes; a longer payload raises
// AppError overflow.
QByteArray TrameRS485(quint8 destination, quint8 source, const QByteArray &payload);
// XOR of the bytes, from 0.
quint8 OctetControle(const QByteArray &payload);

// Sends one frame over the carrier that Variables::TypeCom selects and
// waits for its answer. NbOctetsReponse 0: an acknowledgement is awaited
// (source 0) or nothing at all (any other source: "OK" at once). Result:
// the answer's payload, "OK" or "NOK". Errors of the carrier (a write to a
// closed port, an oversized payload) raise AppError to the caller.
QByteArray EnvoiTrameRS485(quint8 Destination, quint8 Source, const QByteArray &Donnees, quint8 NbOctetsReponse,
                           quint8 NbEssais);

// Moves the bytes waiting at the carrier into the receive buffer.
void LitBufferReception();
// Cuts frames from the front of the receive buffer and acts on them.
void AnalyseTrameRecue();
