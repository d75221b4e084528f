/*
 * Builds and sends the Torvik's commands. Every payload is command, direction (0 write, 1 read),
 * index and data, sent through the FrameSender from the PC to the Torvik with 3 tries.
 * TorvikRecords packs the fixed-length records that the writes carry. The reads take fields from
 * 1-based byte positions of the answer. The clock write depends on two pieces of state shared by
 * all instances: the chip type, learnt on first use, and a PC clock that can be replaced.
 */
#include "link/lienprg_rs485.h"

#include "common/apperror.h"
#include "common/codepage.h"
#include "link/fieldencoding.h"
#include "link/busaddress.h"

using namespace FieldEncoding;

namespace {

// Command numbers of the Torvik, each named after the Ecrire_/Lire_ routine
// that sends it (Ecrire_Horloge: CmdHorloge, Lire_EtatCentrale: CmdEtatCentrale).
enum Command : quint8 {
    CmdAcces = 0x02,
    CmdPasPrg = 0x03,
    CmdHorloge = 0x04,
    CmdTexteMessage = 0x07,
    CmdPart = 0x09,
    CmdUser = 0x0B,
    CmdBlocDivers = 0x10,
    CmdSortie = 0x13,
    CmdScanBus = 0x1B,
    CmdTypeModule = 0x1C,
    CmdNumSerie = 0x2C,
    CmdEtatQel = 0x2D,
    CmdRelaisQel = 0x2E,
    CmdLienPasPrgCommande = 0x2F,
    CmdEtatEntrees = 0x30,
    Cmd54 = 0x36,
    CmdAnnee = 0x37,
    CmdTypeHorloge = 0x38,
    CmdDebounce = 0x3A,
    Cmd59 = 0x3B,
    CmdEtatJumper = 0x3C,
    Cmd62 = 0x3E,
    CmdIdBouton = 0x3F,
    CmdEtatCentrale = 0x41,
};

constexpr quint8 Write = 0x00;
constexpr quint8 Read = 0x01;

std::function<QDateTime()> &pcClock()
{
    // Empty until setClock installs a function. While empty, pcNow uses the system time.
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime pcNow()
{
    return pcClock() ? pcClock()() : QDateTime::currentDateTime();
}

quint8 checkedIndex(qint64 index)
{
    // Routing the index through appendByte subjects it to the same range check as a byte field.
    QByteArray b;
    appendByte(b, index);
    return static_cast<quint8>(b.at(0));
}

} // namespace

namespace TorvikRecords {

QByteArray pasPrg(const BlocPasPrg &s)
{
    QByteArray r;
    // The 64 bytes are two bytes, a 16-byte name, three bytes, three words, a byte and a word, two
    // bytes, then the day group and the night group of 12 bytes each, 8 partition bytes and 2
    // final bytes. This assumes a word takes 2 bytes. The order must match the controller's
    // record.
    r.reserve(64);
    appendByte(r, s.Type);
    appendByte(r, s.Fonction);
    appendText(r, s.Nom, 16, Space);
    appendByte(r, s.AdrEx);
    appendByte(r, s.ZoneEx);
    appendByte(r, s.ZoneType);
    appendWord(r, s.Delai);
    appendWord(r, s.Analyse);
    appendByte(r, s.Confirm);
    appendWord(r, s.Eject);
    appendByte(r, s.Rearm);
    appendByte(r, s.Domotique);
    for (int v : {s.JourSireneExt, s.JourFlash, s.JourSireneInt, s.Jourteleph, s.JourCodeurBuzzer, s.JourSortieQel,
                  s.JourSortieZoneQel})
        appendByte(r, v);
    appendWord(r, s.JourSortieDuree);
    appendByte(r, s.JourRelClav);
    appendWord(r, s.JourRelClavDuree);
    for (int v : {s.NuitSireneExt, s.NuitFlash, s.NuitSireneInt, s.nuitteleph, s.NuitCodeurBuzzer, s.NuitSortieQel,
                  s.NuitSortieZoneQel})
        appendByte(r, v);
    appendWord(r, s.NuitSortieDuree);
    appendByte(r, s.NuitRelClav);
    appendWord(r, s.NuitRelClavDuree);
    for (int v : s.ActivePart)
        appendByte(r, v);
    appendByte(r, s.SuppDef);
    appendByte(r, s.SuppTemp);
    return r;
}

QByteArray user(const BlocUser &u)
{
    QByteArray r;
    // The 37 bytes are: 1 byte, a 16-byte name, 8 partitions, 2 attribute bytes, an 8-byte keypad
    // code, then 2 more bytes.
    r.reserve(37);
    appendByte(r, u.Active);
    appendText(r, u.Nom, 16, Space);
    for (int v : u.Part)
        appendByte(r, v);
    appendByte(r, u.Attribut);
    appendByte(r, u.MAttribut);
    appendKeypadCode(r, u.Password);
    appendByte(r, u.Up_Dl_Nr);
    appendByte(r, u.KeyboardAccess);
    return r;
}

QByteArray part(const QString &nom, const QString &pZone, qint32 pTempsSortie, int prog)
{
    QByteArray r;
    // The 27 bytes are a 16-byte name, an 8-byte zone text padded with the Ff fill, a 2-byte word
    // and 1 byte.
    appendText(r, nom, 16, Space);
    appendText(r, pZone, 8, Ff);
    appendWord(r, pTempsSortie);
    appendByte(r, prog);
    return r;
}

QByteArray sortie(qint32 delai, qint32 duree, int fAlarme, int confirm)
{
    QByteArray r;
    appendWord(r, delai);
    appendWord(r, duree);
    appendByte(r, fAlarme);
    appendByte(r, confirm);
    return r;
}

QByteArray divers(int language, const QString &refClient, const QString &version, const QString &nomCentrale)
{
    // The 27 bytes are 1 language byte, a 6-byte reference, a 4-byte version padded with Nul and a
    // 16-byte name.
    QByteArray r;
    appendByte(r, language);
    appendText(r, refClient, 6, Space);
    appendText(r, version, 4, Nul);
    appendText(r, nomCentrale, 16, Space);
    return r;
}

quint8 yearByte(int twoDigitYear, const QString &typeHorloge)
{
    // For "8563" only the BCD year modulo 4 is kept. Year 24 is 0x24 (36), giving 0, and year 25
    // is 0x25 (37), giving 1. A type that is unknown or not yet learnt gives 0.
    if (typeHorloge == QLatin1String("8563"))
        return bcd(twoDigitYear) % 4;
    if (typeHorloge == QLatin1String("8593"))
        return bcd(twoDigitYear);
    return 0;
}

QByteArray horloge(const QDateTime &now, const QString &typeHorloge)
{
    QByteArray r;
    r.append(char(bcd(now.time().minute())));
    r.append(char(bcd(now.time().hour())));
    r.append(char(bcd(now.date().day())));
    r.append(char(now.date().dayOfWeek() - 1)); // Qt: Monday 1 .. Sunday 7
    r.append(char(bcd(now.date().month())));
    // The two-digit year: 2025 gives 25.
    r.append(char(yearByte(now.date().year() % 100, typeHorloge)));
    // A trailing zero byte ends the 7-byte record.
    r.append('\0');
    return r;
}

} // namespace TorvikRecords

LienPrgRS485::LienPrgRS485(FrameSender &sender)
    : m_sender(sender)
{
}

QString &LienPrgRS485::TypeHorloge()
{
    // Empty until a type read succeeds. After that it is kept for the rest of the run and shared
    // by every instance.
    static QString type;
    return type;
}

void LienPrgRS485::setClock(std::function<QDateTime()> clock)
{
    pcClock() = std::move(clock);
}

QString LienPrgRS485::write(quint8 command, quint8 index, const QByteArray &data)
{
    QByteArray payload;
    payload.reserve(3 + data.size());
    payload.append(char(command)).append(char(Write)).append(char(index)).append(data);
    // Writes expect no answer data, hence an answer length of 0.
    const QByteArray result = m_sender.send(AdresseTorvik, ::AdressePC, payload, 0, Tries);
    return FrameSender::isNok(result) ? LinkResult::ComNok : LinkResult::Ok;
}

bool LienPrgRS485::read(quint8 command, quint8 index, int answerLength, QByteArray &answer)
{
    QByteArray payload;
    payload.append(char(command)).append(char(Read)).append(char(index));
    // The answer holds either the reply or the sender's failure result. The returned flag tells
    // them apart.
    answer = m_sender.send(AdresseTorvik, ::AdressePC, payload, answerLength, Tries);
    return !FrameSender::isNok(answer);
}

QString LienPrgRS485::Ecrire_PasPrg(int step, const BlocPasPrg &record)
{
    const quint8 index = checkedIndex(step);
    return write(CmdPasPrg, index, TorvikRecords::pasPrg(record));
}

QString LienPrgRS485::Ecrire_Part(int index, const QString &nom, const QString &pZone, qint32 pTempsSortie, int prog)
{
    const quint8 i = checkedIndex(index);
    return write(CmdPart, i, TorvikRecords::part(nom, pZone, pTempsSortie, prog));
}

QString LienPrgRS485::Ecrire_User(int index, const BlocUser &record)
{
    const quint8 i = checkedIndex(index);
    return write(CmdUser, i, TorvikRecords::user(record));
}

QString LienPrgRS485::Ecrire_Sortie(int index, qint32 delai, qint32 duree, int fAlarme, int confirm)
{
    const quint8 i = checkedIndex(index);
    return write(CmdSortie, i, TorvikRecords::sortie(delai, duree, fAlarme, confirm));
}

QString LienPrgRS485::Ecrire_TexteMessage(int index, const QString &text)
{
    const quint8 i = checkedIndex(index);
    return write(CmdTexteMessage, i, FieldEncoding::text(text, 16, Space));
}

QString LienPrgRS485::Ecrire_BlocDivers(int language, const QString &refClient, const QString &version,
                                        const QString &nomCentrale)
{
    return write(CmdBlocDivers, 0, TorvikRecords::divers(language, refClient, version, nomCentrale));
}

QString LienPrgRS485::Ecrire_LienPasPrgCommande(qint32 block, const QByteArray &data)
{
    // The block number takes the index byte and the one after it.
    QByteArray word;
    // The block number, capped at 32767, replaces the index byte and the byte after it, so this
    // payload has no separate index.
    appendWord(word, block, 32767);
    QByteArray payload;
    payload.append(char(CmdLienPasPrgCommande)).append(char(Write)).append(word).append(data);
    const QByteArray result = m_sender.send(AdresseTorvik, ::AdressePC, payload, 0, Tries);
    return FrameSender::isNok(result) ? LinkResult::ComNok : LinkResult::Ok;
}

QString LienPrgRS485::Ecrire_Debounce(const QByteArray &data)
{
    return write(CmdDebounce, 0, data);
}

QString LienPrgRS485::Lire_TypeHorloge(QString &typeHorloge)
{
    QByteArray answer;
    if (!read(CmdTypeHorloge, 0, 2, answer))
        return LinkResult::ComNok;
    // A short answer would give a wrong chip type and thus a wrong year:
    // it counts as a failure, and the next clock write asks again.
    if (answer.size() < 2)
        return LinkResult::ComNok;
    // The hex digits of byte 1 followed by those of byte 0, in upper case and without leading
    // zeros. For example, 0x63 then 0x85 gives "8563".
    typeHorloge = QString::number(quint8(answer.at(1)), 16).toUpper() + QString::number(quint8(answer.at(0)), 16).toUpper();
    return LinkResult::Ok;
}

QString LienPrgRS485::Ecrire_Annee(int yearOfCentury)
{
    // The value is sent as BCD: 25 goes out as 0x25.
    QByteArray data(1, char(bcd(yearOfCentury)));
    return write(CmdAnnee, 0, data);
}

QString LienPrgRS485::Ecrire_Horloge()
{
    // The type is asked for only while unknown. If the read fails, it stays empty, this write uses
    // year byte 0 and the next clock write asks again.
    if (TypeHorloge().isEmpty())
        Lire_TypeHorloge(TypeHorloge());
    const QTime time = pcNow().time();
    const QDate date = pcNow().date();
    const int year = pcNow().date().year();
    // The year goes out first with its own command. Only the clock write's outcome is returned.
    Ecrire_Annee(year - 2000);
    return write(CmdHorloge, 0, TorvikRecords::horloge(QDateTime(date, time), TypeHorloge()));
}

QString LienPrgRS485::Ecrire_Cmd54()
{
    return write(Cmd54, 0, {});
}

QString LienPrgRS485::Ecrire_Cmd59(int value)
{
    QByteArray data;
    appendByte(data, value);
    return write(Cmd59, 0, data);
}

QString LienPrgRS485::Ecrire_Cmd62(int value)
{
    QByteArray data;
    appendByte(data, value);
    return write(Cmd62, 0, data);
}

QString LienPrgRS485::Ecrire_AccesRS485(int value)
{
    QByteArray data;
    appendByte(data, value);
    return write(CmdAcces, 0, data);
}

QString LienPrgRS485::Lire_AccesRS485()
{
    QByteArray answer;
    return read(CmdAcces, 0, 1, answer) ? LinkResult::Ok : LinkResult::ComNok;
}

QString LienPrgRS485::Lire_BlocDivers(int &language, QString &refClient, QString &version, QString &nomCentrale)
{
    // The texts are cleared first, so a failed read leaves them empty. The language stays
    // untouched.
    refClient.clear();
    version.clear();
    nomCentrale.clear();
    QByteArray answer;
    if (!read(CmdBlocDivers, 1, 27, answer))
        return LinkResult::ComNok;
    // The positions follow the divers layout: byte 1 language, bytes 2 to 7 reference, bytes 8 to
    // 11 version and bytes 12 to 27 name.
    language = byteAt(answer, 1);
    refClient = textAt(answer, 2, 7);
    version = textAt(answer, 8, 11);
    nomCentrale = textAt(answer, 12, 27);
    return LinkResult::Ok;
}

QString LienPrgRS485::Lire_TypeModule(int address, int &type, int &number)
{
    const quint8 a = checkedIndex(address);
    QByteArray answer;
    if (!read(CmdTypeModule, a, 2, answer))
        return LinkResult::ComNok;
    // Both bytes are read before either output is set, so the outputs change together.
    const int t = byteAt(answer, 1);
    const int n = byteAt(answer, 2);
    type = t;
    number = n;
    return LinkResult::Ok;
}

QString LienPrgRS485::Ecrire_ScanBus(int step)
{
    const quint8 s = checkedIndex(step);
    // The step travels as the index, and the data is the single byte 1.
    return write(CmdScanBus, s, QByteArray(1, '\x01'));
}

QString LienPrgRS485::Ecrire_RelaisQel(int module, int mode, const QString &states)
{
    const quint8 m = checkedIndex(module);
    QByteArray data;
    appendByte(data, mode);
    for (int i = 0; i < 8; ++i) {
        // The first 8 characters must all be ASCII digits. Fewer, or any other character, raises
        // before sending. Characters beyond the eighth are ignored.
        if (i >= states.size() || !states.at(i).isDigit() || states.at(i).unicode() > 127)
            throw AppError::typeMismatch();
        // '0' becomes 0x00 and any other digit becomes 0xFF.
        data.append(states.at(i) == QLatin1Char('0') ? '\x00' : '\xFF');
    }
    return write(CmdRelaisQel, m, data);
}

QString LienPrgRS485::Lire_EtatQel(int module, QString &name, int &presence, int &secondState, QString &relayStates)
{
    const quint8 m = checkedIndex(module);
    QByteArray answer;
    if (!read(CmdEtatQel, m, 26, answer))
        return LinkResult::ComNok;
    // Byte 17 is presence and byte 18 the second state. The name is bytes 1 to 16.
    const int p = byteAt(answer, 17);
    const int s = byteAt(answer, 18);
    name = textAt(answer, 1, 16);
    presence = p;
    secondState = s;
    // Bytes from the 19th on each append '0' for zero and '1' otherwise, which gives 8 characters
    // with a 26-byte answer. relayStates is not cleared first.
    for (int i = 18; i < answer.size(); ++i)
        relayStates += answer.at(i) == '\0' ? QLatin1Char('0') : QLatin1Char('1');
    return LinkResult::Ok;
}

QString LienPrgRS485::Lire_NumSerie(QString &serialNumber)
{
    QByteArray answer;
    if (!read(CmdNumSerie, 0, 25, answer))
        return LinkResult::ComNok;
    // The text is taken from bytes 1 to 25.
    serialNumber = textAt(answer, 1, 25);
    return LinkResult::Ok;
}

QString LienPrgRS485::Lire_EtatEntrees(QByteArray &terminalStates)
{
    QByteArray answer;
    if (!read(CmdEtatEntrees, 0, 56, answer))
        return LinkResult::ComNok;
    // The raw answer is handed over whole.
    terminalStates = answer;
    return LinkResult::Ok;
}

QString LienPrgRS485::Lire_EtatJumper(int &jumper)
{
    QByteArray answer;
    if (!read(CmdEtatJumper, 0, 1, answer))
        return LinkResult::ComNok;
    // Only bit value 2 is kept, so the result is 0 or 2.
    jumper = byteAt(answer, 1) & 2;
    return LinkResult::Ok;
}

QString LienPrgRS485::Efface_IDBouton()
{
    // Nine zero bytes clear the stored press and identifier.
    return write(CmdIdBouton, 0, QByteArray(9, '\0'));
}

QString LienPrgRS485::Lire_IDBouton(int &newPress, QByteArray &identifier)
{
    QByteArray answer;
    if (!read(CmdIdBouton, 0, 9, answer))
        return LinkResult::ComNok;
    const int flag = byteAt(answer, 9); // a short answer is a failure, never half an identifier
    // The identifier is the first 8 bytes, and the 9th byte is the new-press flag.
    identifier = answer.left(8);
    newPress = flag;
    return LinkResult::Ok;
}

QString LienPrgRS485::Lire_EtatCentrale(int &state)
{
    QByteArray answer;
    if (!read(CmdEtatCentrale, 0, 1, answer))
        return LinkResult::ComNok;
    // The first answer byte is the controller's state.
    state = byteAt(answer, 1);
    return LinkResult::Ok;
}
