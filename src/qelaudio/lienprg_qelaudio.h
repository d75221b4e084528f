#pragma once

#include "link/busaddress.h"
#include "qelaudio/audiocommandrecord.h"
#include "link/framesender.h"

#include <QByteArray>
#include <QString>

// The module's 14-byte command record: identifier (8 bytes), function,
// 00, Data1, Data2, Data2 again (a read brings Data3 there), Output.
namespace AudioCommandBytes {
constexpr int Size = 14;
// Each pair of hexadecimal digits gives one byte; a pair that does not
// begin with a hexadecimal digit, or is missing, gives 0.
QByteArray identifierBytes(const QString &byteSerialNumber);
// AppError overflow when a column does not fit in one byte.
QByteArray encode(const AudioCommandRecord &command);
// The columns of a read answer (at least Size bytes; AppError otherwise)
// for the command of that module; the other fields stay empty.
AudioCommandRecord decode(int adresseQel, int numCommande, const QByteArray &record);
} // namespace AudioCommandBytes

// Builders of the QEL Audio modules' bus commands: every request goes from
// the PC (address 0) to module AdresseQel + 79 with one try. Each returns
// what the transport returned ("NOK" or the answer's bytes) and keeps it in
// Link::RetourTrame.
class LienPrgQelAudio
{
public:
    static constexpr int Tries = 1;
    static constexpr quint8 CommandeAudioCode = 0x01;
    static constexpr int WriteAnswerLength = 1;
    static constexpr int StateAnswerLength = 33;
    static constexpr int VersionAnswerLength = 2;
    // The test window always talks to the module at address 1.
    static constexpr int TestModule = 1;

    static quint8 busAddress(int adresseQel) { return quint8(adresseQel + BusAddress::DecalageAdresseQelAudio); }

    explicit LienPrgQelAudio(FrameSender &sender = TransportSender::instance());

    // Writes one command into its slot; the 1-byte answer is not examined.
    QByteArray Ecrire_CommandeAudio(int adresseQel, const AudioCommandRecord &command);
    // Reads the record of command numCommande (the answer, 14 bytes when
    // the module is well).
    QByteArray Lire_CommandeAudio(int adresseQel, int numCommande);

    // The test window's live commands; each answers the 33-byte state
    // (the version: 2 bytes). Values are sent as single bytes.
    QByteArray Ecrire_ReglageAudio(int speaker, int source, int volume, int balance);
    QByteArray Ecrire_MuteAudio();
    QByteArray Lire_InfoAudio();
    QByteArray Lire_VersionAudio();

private:
    QByteArray send(int adresseQel, const QByteArray &payload, int answerLength);

    FrameSender &m_sender;
};
