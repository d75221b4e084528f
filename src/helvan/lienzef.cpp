/*
 * Builds the payloads of the ZEF and QEL commands and sends them through a FrameSender, always
 * with source address 0. A payload is a command character followed by argument bytes. Each module
 * number 1..16 is shifted onto the bus by its kind's offset. Reads that come back short are turned
 * into NOK by lit, and writes with an empty answer by ecrit. Bad arguments raise
 * AppError::invalidCall before anything is sent.
 */
#include "helvan/lienzef.h"

#include "common/apperror.h"
#include "link/busaddress.h"

namespace {

constexpr quint8 Source = 0;

void requireArgument(bool ok)
{
    if (!ok)
        throw AppError::invalidCall();
}

// Each value is cut to one byte, for example commande('7', {2}) gives "7" followed by byte 2.
QByteArray commande(char code, std::initializer_list<int> valeurs)
{
    QByteArray payload(1, code);
    for (int v : valeurs)
        payload.append(static_cast<char>(v));
    return payload;
}

} // namespace

LienZef::LienZef(FrameSender &sender)
    : m_sender(sender)
{
}

quint8 LienZef::adresseZef(int module)
{
    // Module 0 or 17 raises an error here instead of reaching a wrong address.
    requireArgument(module >= 1 && module <= 16);
    return quint8(module + BusAddress::DecalageAdresseZef);
}

quint8 LienZef::adresseQel(int module)
{
    requireArgument(module >= 1 && module <= 16);
    return quint8(module + BusAddress::DecalageAdresseQel);
}

QByteArray LienZef::lit(quint8 destination, const QByteArray &payload, int longueur, int tries)
{
    const QByteArray reponse = m_sender.send(destination, Source, payload, longueur, tries);
    // An answer shorter than the expected length, even if it is not NOK, becomes NOK, so callers
    // can index up to longueur - 1.
    if (FrameSender::isNok(reponse) || reponse.size() < longueur)
        return QByteArrayLiteral("NOK");
    return reponse;
}

QByteArray LienZef::ecrit(quint8 destination, const QByteArray &payload, int tries)
{
    // A write expects a one-byte acknowledgement. Any non-empty answer that is not NOK is
    // accepted.
    const QByteArray reponse = m_sender.send(destination, Source, payload, 1, tries);
    if (FrameSender::isNok(reponse) || reponse.isEmpty())
        return QByteArrayLiteral("NOK");
    return reponse;
}

QByteArray LienZef::Ecrire_ModeZef(int module, const QByteArray &mode, int tries)
{
    requireArgument(mode.size() == 4);
    return ecrit(adresseZef(module), QByteArrayLiteral("1") + mode, tries);
}

QByteArray LienZef::Lire_IdTouchZef(int module, int slot, int tries)
{
    requireArgument(slot >= 0 && slot < NbSlots);
    return lit(adresseZef(module), commande('2', {slot}), LongueurIdentifiant, tries);
}

QByteArray LienZef::Ecrire_IdTouchZef(int module, int slot, const QByteArray &identifiant, int tries)
{
    // A shorter identifier is allowed and is sent as it is, without padding.
    requireArgument(slot >= 0 && slot < NbSlots && identifiant.size() <= LongueurIdentifiant);
    return ecrit(adresseZef(module), commande('3', {slot}) + identifiant, tries);
}

QByteArray LienZef::Lire_AssociationZef(int module, int slot, int tries)
{
    requireArgument(slot >= 0 && slot < NbSlots);
    return lit(adresseZef(module), commande('4', {slot}), 7, tries);
}

QByteArray LienZef::Ecrire_AssociationZef(int module, int slot, const QByteArray &six, int tries)
{
    requireArgument(slot >= 0 && slot < NbSlots && six.size() == 6);
    return ecrit(adresseZef(module), commande('5', {slot}) + six, tries);
}

QByteArray LienZef::Ecrire_TimerZef(int module, int timer, quint16 secondes, int tries)
{
    requireArgument(timer >= 0 && timer < NbTimers);
    // Big-endian, so 300 seconds is sent as bytes 1 and 44, and 65535 as 255 and 255.
    return ecrit(adresseZef(module), commande('6', {timer, secondes / 256, secondes % 256}), tries);
}

QByteArray LienZef::Lire_TimerZef(int module, int timer, int tries)
{
    requireArgument(timer >= 0 && timer < NbTimers);
    return lit(adresseZef(module), commande('7', {timer}), 3, tries);
}

QByteArray LienZef::Ecrire_ConfigZef(int module, quint8 flags, const QByteArray &indexBoutons, int tries)
{
    requireArgument(indexBoutons.size() == NbIndexBoutons);
    return ecrit(adresseZef(module), commande('8', {flags}) + indexBoutons, tries);
}

QByteArray LienZef::Lire_ConfigZef(int module, int tries)
{
    return lit(adresseZef(module), QByteArrayLiteral("9"), 7, tries);
}

QByteArray LienZef::Ecrire_CmdBZef(int module, int tries)
{
    // The explicit length 6 keeps the five zero bytes, which a plain C-string constructor would
    // cut at the first zero.
    return ecrit(adresseZef(module), QByteArray("B\0\0\0\0\0", 6), tries);
}

QByteArray LienZef::Lire_IdentificationQel(int module, int tries)
{
    // The raw answer is returned without the length check of lit, so a short reply is not turned
    // into NOK here.
    return m_sender.send(adresseQel(module), Source, QByteArrayLiteral("I"), 6, tries);
}

QByteArray LienZef::SondeZef(int module)
{
    // The same payload as the configuration read, but with a single try and no length check.
    return m_sender.send(adresseZef(module), Source, QByteArrayLiteral("9"), 7, 1);
}

quint16 LienZef::dureeTimer(const QByteArray &reponse)
{
    requireArgument(reponse.size() >= 3);
    // Bytes 1 and 2, high byte first: an answer ending in 0x01, 0x2C gives 300. The size check
    // rejects shorter answers.
    return quint16(quint8(reponse.at(1)) * 256 + quint8(reponse.at(2)));
}
