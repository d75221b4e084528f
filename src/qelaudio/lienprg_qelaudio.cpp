/*
 * Turns QEL Audio operations into byte payloads for a FrameSender, and converts a module's 14-byte
 * command record to and from an AudioCommandRecord. Every request starts with a code byte; command
 * reads and writes add a direction byte and the slot (NumCommande - 1), and a write then appends
 * the record that encode builds from identifierBytes and the record's columns. Every send goes
 * through send, which addresses the module with busAddress, names the answer length it expects,
 * and stores the transport's return in Link::RetourTrame before returning it. A value that does
 * not fit in one byte throws while the payload is being built, so nothing is sent.
 */
#include "qelaudio/lienprg_qelaudio.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "link/retourtrame.h"

namespace {

constexpr quint8 Write = 0x00;
constexpr quint8 Read = 0x01;
constexpr quint8 ReglageCode = 0x03;
constexpr quint8 ReglageSetting = 0x01;
constexpr quint8 ReglageMute = 0x02;
constexpr quint8 InfoCode = 0x04;
constexpr quint8 VersionCode = 0x05;

// Gives 0 to 15 for one hexadecimal digit in either case and -1 for any other character;
// identifierBytes reads -1 as "no digit here".
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Only 0 to 255 pass: -1 or 256 throw AppError::overflow rather than wrapping round to 255 or 0.
char byteOf(int value)
{
    if (value < 0 || value > 255)
        throw AppError::overflow();
    return static_cast<char>(value);
}

// The module counts its slots from 0: command 1 goes to slot 0 and command 100 to slot 99, while
// command 0 gives -1 and throws.
quint8 slotOf(int numCommande)
{
    return quint8(byteOf(numCommande - 1));
}

} // namespace

namespace AudioCommandBytes {

// Always eight bytes, whatever the length of the text: "12AB" gives 0x12, 0xAB and six zero bytes,
// and characters past the sixteenth are never read.
QByteArray identifierBytes(const QString &byteSerialNumber)
{
    QByteArray bytes;
    for (int k = 0; k < 8; ++k) {
        // A pair whose first character is missing or not hexadecimal gives 0 even if its second is
        // a digit: "G5" gives 0.
        const int first = 2 * k < byteSerialNumber.size() ? hexDigit(byteSerialNumber.at(2 * k)) : -1;
        if (first < 0) {
            bytes.append('\0');
            continue;
        }
        const int second = 2 * k + 1 < byteSerialNumber.size() ? hexDigit(byteSerialNumber.at(2 * k + 1)) : -1;
        // A lone digit counts alone, as a hexadecimal number read from it would.
        bytes.append(static_cast<char>(second < 0 ? first : first * 16 + second));
    }
    return bytes;
}

QByteArray encode(const AudioCommandRecord &command)
{
    // Layout: bytes 0-7 identifier, 8 Function, 9 zero, 10 Data1, 11 Data2, 12 Data2 again, 13
    // Output, which is Size bytes in all.
    QByteArray record = identifierBytes(command.ByteSerialNumber);
    record.append(byteOf(command.Function));
    record.append('\0');
    record.append(byteOf(command.Data1));
    record.append(byteOf(command.Data2));
    record.append(byteOf(command.Data2)); // the module keeps Data3 here; the file's Data3 is never sent
    record.append(byteOf(command.Output));
    return record;
}

AudioCommandRecord decode(int adresseQel, int numCommande, const QByteArray &record)
{
    // A short answer, such as the 3-byte "NOK", throws instead of being read past its end; a
    // longer answer is read from its first 14 bytes only.
    if (record.size() < Size)
        throw AppError(ErrorNumber::SubscriptOutOfRange,
                       QStringLiteral("The module's answer holds %1 bytes instead of %2.").arg(record.size()).arg(Size));
    // Bytes are read unsigned, so 0xFF gives 255 and not -1.
    auto at = [&](int i) { return int(quint8(record.at(i))); };
    AudioCommandRecord c;
    c.AdresseQel = adresseQel;
    c.NumCommande = numCommande;
    c.ByteSerialNumber = Conversions::FncTxtHex(record.left(8));
    // Byte 9, always written as 0, is not read back.
    c.Function = at(8);
    c.Data1 = at(10);
    c.Data2 = at(11);
    c.Data3 = at(12);
    c.Output = at(13);
    return c;
}

} // namespace AudioCommandBytes

LienPrgQelAudio::LienPrgQelAudio(FrameSender &sender)
    : m_sender(sender)
{
}

QByteArray LienPrgQelAudio::send(int adresseQel, const QByteArray &payload, int answerLength)
{
    // The answer also lands in the shared Link::RetourTrame, so code reading that global sees the
    // last frame of whichever of these requests ran.
    Link::RetourTrame = m_sender.send(busAddress(adresseQel), AdressePC, payload, answerLength, Tries);
    return Link::RetourTrame;
}

QByteArray LienPrgQelAudio::Ecrire_CommandeAudio(int adresseQel, const AudioCommandRecord &command)
{
    QByteArray payload;
    // Code, direction, slot, then the 14-byte record: a write payload is 17 bytes.
    payload.append(char(CommandeAudioCode)).append(char(Write)).append(char(slotOf(command.NumCommande)));
    payload.append(AudioCommandBytes::encode(command));
    return send(adresseQel, payload, WriteAnswerLength);
}

QByteArray LienPrgQelAudio::Lire_CommandeAudio(int adresseQel, int numCommande)
{
    QByteArray payload;
    // A read carries only the three header bytes and asks for a whole record in return.
    payload.append(char(CommandeAudioCode)).append(char(Read)).append(char(slotOf(numCommande)));
    return send(adresseQel, payload, AudioCommandBytes::Size);
}

QByteArray LienPrgQelAudio::Ecrire_ReglageAudio(int speaker, int source, int volume, int balance)
{
    QByteArray payload;
    payload.append(char(ReglageCode)).append(char(ReglageSetting));
    payload.append(byteOf(speaker)).append(byteOf(source)).append(byteOf(volume)).append(byteOf(balance));
    return send(TestModule, payload, StateAnswerLength);
}

QByteArray LienPrgQelAudio::Ecrire_MuteAudio()
{
    QByteArray payload;
    // Mute sends a fixed four-byte tail where a setting sends speaker, source, volume and balance.
    payload.append(char(ReglageCode)).append(char(ReglageMute)).append(QByteArray::fromHex("00010000"));
    return send(TestModule, payload, StateAnswerLength);
}

QByteArray LienPrgQelAudio::Lire_InfoAudio()
{
    // Info and version requests are a single code byte; they differ only in the answer length they
    // wait for.
    return send(TestModule, QByteArray(1, char(InfoCode)), StateAnswerLength);
}

QByteArray LienPrgQelAudio::Lire_VersionAudio()
{
    return send(TestModule, QByteArray(1, char(VersionCode)), VersionAnswerLength);
}
