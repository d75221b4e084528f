/*
 * Builds and sends the Ostrel module's commands. Each payload is command, direction, index and
 * data, sent through the FrameSender to the module's address with 2 tries. Any failure of the
 * transport comes back as the "Con_OstrelNOK" marker. Reads then check the answer's length and
 * decode addresses, texts and the port from fixed byte positions.
 */
#include "link/lienprg_ostrel.h"

#include "common/apperror.h"
#include "common/codepage.h"
#include "link/fieldencoding.h"
#include "link/lienprg_rs485.h"
#include "common/numbers.h"

using namespace FieldEncoding;

namespace {
constexpr quint8 Write = 0x00;
constexpr quint8 Read = 0x01;
// Source 1.
constexpr quint8 FromPcNoAck = 1; // the transport reports "OK" once the frame is out
constexpr quint8 FromPc = 0;

// The marker as bytes, so raw answers can be compared against it and returned as they are.
const QByteArray OstrelNok = LinkResult::OstrelNok.toLatin1();

// A piece of an address: blanks skipped, reading stops at the first other
// character that is not a digit, no digit gives 0.
int readGroup(const QString &piece)
{
    // Only ASCII digits count. For example, " 12a" gives 12 and "abc" gives 0.
    int value = 0;
    for (const QChar c : piece) {
        if (c == QLatin1Char(' '))
            continue;
        if (!c.isDigit() || c.unicode() > 127)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}
} // namespace

LienPrgOstrel::LienPrgOstrel(FrameSender &sender)
    : m_sender(sender)
{
}

QByteArray LienPrgOstrel::addressBytes(const QString &text)
{
    QByteArray out;
    // Three characters from each of the offsets 0, 4, 8 and 12, skipping the separators.
    // "192-168-001-010" gives the bytes 192, 168, 1 and 10.
    for (int k : {0, 4, 8, 12})
        appendByte(out, readGroup(text.mid(k, 3)));
    return out;
}

QString LienPrgOstrel::addressText(const QByteArray &bytes)
{
    QString out;
    for (const char b : bytes)
        out += QStringLiteral("%1").arg(quint8(b), 3, 10, QLatin1Char('0'));
    return out;
}

QByteArray LienPrgOstrel::blocReseauIP(const QString &ip, const QString &mask, const QString &gateway,
                                       const QString &loginName, const QString &password, int port)
{
    // The layout is 12 address bytes, a 26-byte login field, a 26-byte password field and a 2-byte
    // port capped at 32767, which makes 66 bytes in all.
    QByteArray block;
    block += addressBytes(ip);
    block += addressBytes(mask);
    block += addressBytes(gateway);
    appendText(block, QStringLiteral("USER:") + loginName, 26, Space);
    appendText(block, QStringLiteral("PWD:") + password, 26, Space);
    appendWord(block, port, 32767);
    return block;
}

QByteArray LienPrgOstrel::send(char command, quint8 direction, quint8 index, const QByteArray &data, quint8 source,
                               int answerLength)
{
    QByteArray payload;
    payload.append(command).append(char(direction)).append(char(index)).append(data);
    const QByteArray result = m_sender.send(AdresseOstrel, source, payload, answerLength, Tries);
    // Whatever form the sender's failure takes, callers see only the Ostrel marker.
    return FrameSender::isNok(result) ? OstrelNok : result;
}

QString LienPrgOstrel::Ecrire_ConfigReseauIP(const QString &ip, const QString &mask, const QString &gateway,
                                             const QString &loginName, const QString &password, int port)
{
    const QByteArray block = blocReseauIP(ip, mask, gateway, loginName, password, port);
    return send('1', Write, 0, block, FromPcNoAck, 0) == OstrelNok ? LinkResult::OstrelNok : LinkResult::Ok;
}

QString LienPrgOstrel::Lire_ConfigReseauIP(QString &ip, QString &mask, QString &gateway, QString &loginName,
                                           QString &password, int &port)
{
    // The read answer must be the whole 66-byte network block.
    const QByteArray answer = send('3', Read, 0, {}, FromPc, 66);
    if (answer == OstrelNok)
        return LinkResult::OstrelNok;
    // A block of another length is not the module's settings: nothing is
    // filled and the caller sees a failed read.
    if (answer.size() != 66)
        return QString();
    // A high byte of 128 or more would give a port above 32767, the cap used when writing, so the
    // read raises instead.
    if (quint8(answer.at(65)) >= 128)
        throw AppError::overflow();
    ip = addressText(answer.mid(0, 4));
    mask = addressText(answer.mid(4, 4));
    gateway = addressText(answer.mid(8, 4));
    // These are 1-based byte positions. The login field is bytes 13 to 38, and starting at 18
    // skips its "USER:" prefix. The password field is bytes 39 to 64, and starting at 43 skips
    // "PWD:". Trimming removes the space padding.
    loginName = textAt(answer, 18, 38).trimmed();
    password = textAt(answer, 43, 64).trimmed();
    // The low byte comes first: 0x50 followed by 0x00 gives port 80.
    port = quint8(answer.at(65)) * 256 + quint8(answer.at(64));
    return LinkResult::Ok;
}

namespace {
// Texts of the commands "4", "H", "I": an empty text travels without data.
QByteArray optionalText(const QString &value, int length, char fill)
{
    // A non-empty value is padded to its fixed field length with the given fill.
    return value.isEmpty() ? QByteArray() : FieldEncoding::text(value, length, fill);
}

QString writeResult(const QByteArray &answer)
{
    // Success gives an empty string here, not "OK" as Ecrire_ConfigReseauIP returns.
    return answer == OstrelNok ? LinkResult::OstrelNok : QString();
}

QString lengthChecked(const QByteArray &answer, int length)
{
    if (answer == OstrelNok)
        return LinkResult::OstrelNok;
    // The answer is converted only at exactly the expected length. Any other length gives "".
    return answer.size() == length ? Codepage::toUnicode(answer) : QString();
}
} // namespace

QString LienPrgOstrel::Ecrire_AdresseDistante(const QString &remote)
{
    return writeResult(send('4', Write, 0, optionalText(remote, 100, Space), FromPcNoAck, 0));
}

QString LienPrgOstrel::Lire_AdresseDistante()
{
    const QByteArray answer = send('4', Read, 0, {}, FromPc, 100);
    // The answer's length is not checked here, so any answer other than the marker is converted.
    return answer == OstrelNok ? LinkResult::OstrelNok : Codepage::toUnicode(answer);
}

QByteArray LienPrgOstrel::Lire_AdresseMAC()
{
    return send('6', Read, 0, {}, FromPc, 6);
}

QByteArray LienPrgOstrel::Lire_IdentificationIP()
{
    // Unlike every other command, this one uses index 1.
    return send('\x10', Read, 1, {}, FromPc, 27);
}

QString LienPrgOstrel::Ecrire_DDNSActif(int flag)
{
    QByteArray data;
    appendByte(data, flag);
    return writeResult(send('F', Write, 0, data, FromPcNoAck, 0));
}

QString LienPrgOstrel::Lire_DDNSActif()
{
    const QByteArray answer = send('F', Read, 0, {}, FromPc, 1);
    if (answer == OstrelNok)
        return LinkResult::OstrelNok;
    // The first answer byte, as a decimal number.
    return QString::number(byteAt(answer, 1));
}

QString LienPrgOstrel::Ecrire_ServeurDNS(const QString &address)
{
    const QByteArray data = addressBytes(address);
    return writeResult(send('G', Write, 0, data, FromPcNoAck, 0));
}

QString LienPrgOstrel::Lire_ServeurDNS()
{
    const QByteArray answer = send('G', Read, 0, {}, FromPc, 4);
    if (answer == OstrelNok)
        return LinkResult::OstrelNok;
    // Four bytes become 12 digits. Any other length gives "".
    return answer.size() == 4 ? addressText(answer) : QString();
}

QString LienPrgOstrel::Ecrire_CompteDDNS(const QString &account)
{
    return writeResult(send('H', Write, 0, optionalText(account, 50, Nul), FromPcNoAck, 0));
}

QString LienPrgOstrel::Lire_CompteDDNS()
{
    return lengthChecked(send('H', Read, 0, {}, FromPc, 50), 50);
}

QString LienPrgOstrel::Ecrire_SiteDDNS(const QString &host)
{
    // The one write that waits for the module's acknowledgement.
    return writeResult(send('I', Write, 0, optionalText(host, 50, Nul), FromPc, 0));
}

QString LienPrgOstrel::Lire_SiteDDNS()
{
    return lengthChecked(send('I', Read, 0, {}, FromPc, 50), 50);
}

QByteArray LienPrgOstrel::Lire_EtatServeurDNS(int server)
{
    QByteArray index;
    // Routed through appendByte so the server number gets the same range check as a data field
    // before it becomes the index byte.
    appendByte(index, server);
    const QByteArray answer = send('J', Read, quint8(index.at(0)), {}, FromPc, 41);
    if (answer == OstrelNok)
        return answer;
    // The marker is passed on unchanged. An answer of any length other than 41 becomes empty.
    return answer.size() == 41 ? answer : QByteArray();
}

QByteArray LienPrgOstrel::Lire_EtatDDNS()
{
    const QByteArray answer = send('K', Read, 0, {}, FromPc, 1);
    if (answer == OstrelNok)
        return answer;
    // Same rule with a length of one byte.
    return answer.size() == 1 ? answer : QByteArray();
}
