/*
 * Builds and sends the commands of the ZEF input modules over a FrameSender. Each payload is a
 * one-character command code followed by its argument bytes. Writes ask for a one-byte answer, and
 * reads ask for their fixed length. readCommand and writeCommand turn a NOK, short or empty answer
 * into the literal "NOK". Argument checks run before the address is computed or anything is sent.
 */
#include "helvan/zeflink.h"

#include "common/apperror.h"
#include "link/busaddress.h"

namespace {

// The PC's source address, placed in every frame sent from here.
constexpr quint8 Source = 0;

void requireArgument(bool ok)
{
    if (!ok)
        throw AppError::invalidCall();
}

// Each value is cut to one byte by the char cast, so 300 would go as 44.
QByteArray command(char code, std::initializer_list<int> values)
{
    QByteArray payload(1, code);
    for (int v : values)
        payload.append(static_cast<char>(v));
    return payload;
}

} // namespace

ZefLink::ZefLink(FrameSender &sender)
    : m_sender(sender)
{
}

// Module 1 maps to address 20 and module 16 to address 35. Any number outside 1..16 raises before
// the addition.
quint8 ZefLink::zefAddress(int module)
{
    requireArgument(module >= 1 && module <= 16);
    return quint8(module + BusAddress::DecalageAdresseZef);
}

// Module 1 maps to address 60 and module 16 to address 75.
quint8 ZefLink::qelAddress(int module)
{
    requireArgument(module >= 1 && module <= 16);
    return quint8(module + BusAddress::DecalageAdresseQel);
}

// An answer counts only when it holds at least length bytes. A longer answer is returned whole.
QByteArray ZefLink::readCommand(quint8 destination, const QByteArray &payload, int length, int tries)
{
    const QByteArray answer = m_sender.send(destination, Source, payload, length, tries);
    if (FrameSender::isNok(answer) || answer.size() < length)
        return QByteArrayLiteral("NOK");
    return answer;
}

// Any answer that is not empty and not NOK counts as an acknowledgement.
QByteArray ZefLink::writeCommand(quint8 destination, const QByteArray &payload, int tries)
{
    const QByteArray answer = m_sender.send(destination, Source, payload, 1, tries);
    if (FrameSender::isNok(answer) || answer.isEmpty())
        return QByteArrayLiteral("NOK");
    return answer;
}

QByteArray ZefLink::Ecrire_ModeZef(int module, const QByteArray &mode, int tries)
{
    requireArgument(mode.size() == 4);
    return writeCommand(zefAddress(module), QByteArrayLiteral("1") + mode, tries);
}

QByteArray ZefLink::Lire_IdTouchZef(int module, int slot, int tries)
{
    requireArgument(slot >= 0 && slot < SlotCount);
    return readCommand(zefAddress(module), command('2', {slot}), IdentifierLength, tries);
}

QByteArray ZefLink::Ecrire_IdTouchZef(int module, int slot, const QByteArray &identifier, int tries)
{
    requireArgument(slot >= 0 && slot < SlotCount && identifier.size() <= IdentifierLength);
    return writeCommand(zefAddress(module), command('3', {slot}) + identifier, tries);
}

QByteArray ZefLink::Lire_AssociationZef(int module, int slot, int tries)
{
    requireArgument(slot >= 0 && slot < SlotCount);
    return readCommand(zefAddress(module), command('4', {slot}), 7, tries);
}

QByteArray ZefLink::Ecrire_AssociationZef(int module, int slot, const QByteArray &six, int tries)
{
    requireArgument(slot >= 0 && slot < SlotCount && six.size() == 6);
    return writeCommand(zefAddress(module), command('5', {slot}) + six, tries);
}

QByteArray ZefLink::Ecrire_TimerZef(int module, int timer, quint16 seconds, int tries)
{
    requireArgument(timer >= 0 && timer < TimerCount);
    // The seconds go high byte first: 65000 is sent as 253 then 232.
    return writeCommand(zefAddress(module), command('6', {timer, seconds / 256, seconds % 256}), tries);
}

QByteArray ZefLink::Lire_TimerZef(int module, int timer, int tries)
{
    requireArgument(timer >= 0 && timer < TimerCount);
    return readCommand(zefAddress(module), command('7', {timer}), 3, tries);
}

QByteArray ZefLink::Ecrire_ConfigZef(int module, quint8 flags, const QByteArray &buttonIndices, int tries)
{
    requireArgument(buttonIndices.size() == ButtonIndexCount);
    // The five indices follow the flags byte, so the payload is 7 bytes long, code included.
    return writeCommand(zefAddress(module), command('8', {flags}) + buttonIndices, tries);
}

QByteArray ZefLink::Lire_ConfigZef(int module, int tries)
{
    return readCommand(zefAddress(module), QByteArrayLiteral("9"), 7, tries);
}

QByteArray ZefLink::Ecrire_CmdBZef(int module, int tries)
{
    // The explicit length of 6 keeps the five zero bytes after the code, which a plain C-string
    // constructor would stop at.
    return writeCommand(zefAddress(module), QByteArray("B\0\0\0\0\0", 6), tries);
}

QByteArray ZefLink::Lire_IdentificationQel(int module, int tries)
{
    // Bypasses readCommand, so a short answer is returned as it is.
    return m_sender.send(qelAddress(module), Source, QByteArrayLiteral("I"), 6, tries);
}

QByteArray ZefLink::probeZef(int module)
{
    // Bypasses readCommand, so the caller sees the transport's result unchanged.
    return m_sender.send(zefAddress(module), Source, QByteArrayLiteral("9"), 7, 1);
}

quint16 ZefLink::timerDuration(const QByteArray &answer)
{
    requireArgument(answer.size() >= 3);
    // Example: an answer whose bytes 2 and 3 are 0x01 and 0x2C gives 1 × 256 + 44 = 300.
    return quint16(quint8(answer.at(1)) * 256 + quint8(answer.at(2)));
}
