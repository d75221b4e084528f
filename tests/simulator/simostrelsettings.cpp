/*
 * Turns an Ostrel State into readable settings and builds the byte blocks the module stores.
 * networkBlock() lays out address, mask, gateway, user, password and port in the 66-byte layout
 * that decode() reads back. identification() and dnsState() pad to 27 and 41 bytes, the sizes of
 * State's defaults.
 */
#include "simostrelsettings.h"

namespace {

// Byte positions counted from 1, as the module's documentation gives them.
QByteArray bytes(const QByteArray &block, int first, int last)
{
    return block.mid(first - 1, last - first + 1);
}

QString dotted(const QByteArray &four)
{
    QStringList parts;
    for (const char b : four)
        parts << QString::number(quint8(b));
    return parts.join(QLatin1Char('.'));
}

QString latin1(const QByteArray &raw)
{
    return QString::fromLatin1(raw);
}

QByteArray untilNul(const QByteArray &raw)
{
    const qsizetype nul = raw.indexOf('\0');
    return nul < 0 ? raw : raw.left(nul);
}

} // namespace

SimOstrelSettings SimOstrelSettings::decode(const SimOstrel::State &state)
{
    SimOstrelSettings s;
    const QByteArray &n = state.network;
    s.address = dotted(bytes(n, 1, 4));
    s.mask = dotted(bytes(n, 5, 8));
    s.gateway = dotted(bytes(n, 9, 12));
    // The user starts at byte 18 because networkBlock puts "USER:" at bytes 13 to 17. The password
    // starts at 43, after "PWD:" at bytes 39 to 42. trimmed() drops the space padding.
    s.user = latin1(bytes(n, 18, 38)).trimmed();
    s.password = latin1(bytes(n, 43, 64)).trimmed();
    // Bytes 65 and 66 hold the port with the low byte first, so 0x90, 0x1F give 8080. The block
    // needs at least 66 bytes, which State's default and command '1' both provide.
    s.port = quint8(n.at(65)) * 256 + quint8(n.at(64));
    s.remote = latin1(state.remote).trimmed();
    s.dnsServer = dotted(state.dnsServer);
    s.ddnsActive = state.ddnsActive == 1;
    const QByteArray account = untilNul(state.ddnsAccount);
    // The account is split at the first colon. Without a colon, the whole account is the user and
    // the password is empty.
    const qsizetype colon = account.indexOf(':');
    s.ddnsUser = latin1(colon < 0 ? account : account.left(colon));
    s.ddnsPassword = colon < 0 ? QString() : latin1(account.mid(colon + 1));
    s.ddnsSite = latin1(untilNul(state.ddnsSite));
    return s;
}

QByteArray SimOstrelSettings::field(const QByteArray &text, int length, char fill)
{
    QByteArray out = text.left(length);
    // Because left() is taken first, the count is never negative: short text is padded and long
    // text is cut. For example, "PWD:ab" gets 20 spaces to reach 26.
    out.append(QByteArray(length - out.size(), fill));
    return out;
}

QByteArray SimOstrelSettings::networkBlock(const QByteArray &address, const QByteArray &mask,
                                           const QByteArray &gateway, const QByteArray &user,
                                           const QByteArray &password, int port)
{
    QByteArray block = address + mask + gateway;
    block += field("USER:" + user, 26, ' ');
    block += field("PWD:" + password, 26, ' ');
    block.append(char(port & 0xFF)).append(char((port >> 8) & 0xFF));
    return block;
}

QByteArray SimOstrelSettings::identification(const QByteArray &version)
{
    // Byte 1 a kind, bytes 2 to 7 a name, bytes 8 to 11 the version.
    return field(QByteArray(1, '\x01') + "OSTREL" + version.left(4) + "Ostrel IP", 27, ' ');
}

QByteArray SimOstrelSettings::dnsState(quint8 status, const QByteArray &name, const QByteArray &address)
{
    return QByteArray(1, char(status)) + QByteArray(4, '\0') + field(name, 32, '\0') + address.left(4);
}
