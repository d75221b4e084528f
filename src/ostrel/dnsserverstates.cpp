/*
 * Decodes the DNS state answers into the three per-server arrays, and turns entries 0 and 1 back
 * into the text lines of the detail window.
 */
#include "ostrel/dnsserverstates.h"

#include "common/codepage.h"
#include "ostrel/untilnul.h"

namespace {

constexpr int NameAt = 5;
constexpr int NameLength = 32;
constexpr int AddressAt = 37;
constexpr int AddressLength = 4;

QString statusLine(qint16 status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Status: Unused");
    case 1:
        return QStringLiteral("Status: New");
    case 2:
        return QStringLiteral("Status: Asking");
    case 3:
        return QStringLiteral("Status: Done");
    case 4:
        return QStringLiteral("Status: Error");
    default:
        return QStringLiteral("Status: no status returned");
    }
}

} // namespace

void DnsServerStates::take(int index, const QByteArray &answer)
{
    // std::array::at throws for an index outside 0..4; an empty answer reads as status 0, Unused.
    EtatServeurDNS.at(index) = answer.isEmpty() ? qint16(0) : qint16(quint8(answer.at(0)));
    // Bytes 5 to 36 go through the code page; a shorter answer gives a shorter or empty name.
    NomServeurDNS.at(index) = Codepage::toUnicode(answer.mid(NameAt, NameLength));
    QString address;
    for (const char byte : answer.mid(AddressAt, AddressLength))
        address += QLatin1Char(' ') + QString::number(quint8(byte));
    IPServeurDNS.at(index) = address;
}

bool DnsServerStates::bothResolve() const
{
    return EtatServeurDNS[0] == Resolves && EtatServeurDNS[1] == Resolves;
}

QStringList DnsServerStates::detailLines() const
{
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        // untilNul is applied only to the name and address lines.
        lines << QStringLiteral("DNS Server #%1").arg(i + 1) << QStringLiteral("-------------")
              << untilNul(QStringLiteral("DNS Server Name: ") + NomServeurDNS[i])
              << untilNul(QStringLiteral("DNS Server IP Address: ") + IPServeurDNS[i])
              << statusLine(EtatServeurDNS[i]) << QString();
    }
    return lines;
}
