#include "ostrel/ostrelmodule.h"

#include "common/apperror.h"
#include "common/numbers.h"
#include "link/lienprg_rs485.h"
#include "ostrel/moduleactionframe.h"
#include "ostrel/ostrelmessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

OstrelModule::Timing &timingStore()
{
    static OstrelModule::Timing timing;
    return timing;
}

constexpr int IdentificationLength = 27;
constexpr int VersionAt = 7;      // characters 8 to 11
constexpr int VersionLength = 4;
constexpr int VersionNumberAt = 8; // characters 9 to 11
constexpr int VersionNumberLength = 3;
constexpr int DnsServers = 2;

bool failed(const QString &result)
{
    return result == LinkResult::OstrelNok;
}

bool failed(const QByteArray &result)
{
    return result == LinkResult::OstrelNok.toLatin1();
}

} // namespace

void OstrelModule::setTiming(const Timing &timing)
{
    timingStore() = timing;
}

OstrelModule::Timing OstrelModule::timing()
{
    return timingStore();
}

OstrelModule::OstrelModule(FrameSender &sender)
    : m_sender(sender)
    , m_link(sender)
{
}

void OstrelModule::pause(int ms)
{
    // Pending events run meanwhile (the link's timer, datagrams, painting).
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

OstrelModule::Version OstrelModule::TestVersionInterfaceIP(int minimum)
{
    const QByteArray block = m_link.Lire_IdentificationIP();
    if (failed(block) || block.size() != IdentificationLength)
        return Version::NoAnswer;
    const qint16 version = Numbers::toInt16(QString::fromLatin1(block.mid(VersionNumberAt, VersionNumberLength)));
    return minimum > version ? Version::TooOld : Version::Ok;
}

int OstrelModule::versionFailure()
{
    switch (TestVersionInterfaceIP()) {
    case Version::Ok:
        return 0;
    case Version::TooOld:
        return OstrelMessage::VersionTropAncienne;
    case Version::NoAnswer:
        break;
    }
    return OstrelMessage::ModuleNeRepondPas;
}

OstrelModule::Status OstrelModule::programNetwork(const Network &s)
{
    Status status;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        status.refused = true;
        return status;
    }
    status.failure = OstrelMessage::ModuleNeRepondPas;
    const qint16 port = Numbers::toInt16(s.port);
    if (failed(m_link.Ecrire_ConfigReseauIP(s.ip, s.mask, s.gateway, s.user, s.password, port)))
        return status;
    pause(timing().pauseMs);
    if (failed(m_link.Ecrire_AdresseDistante(s.remote)))
        return status;
    // The writes above are not acknowledged: the version read is the one
    // sign that a module is there. No answer is a failure, not a success.
    const Version version = TestVersionInterfaceIP();
    if (version == Version::NoAnswer)
        return status;
    if (version == Version::Ok) {
        pause(timing().pauseMs);
        if (failed(m_link.Ecrire_ServeurDNS(s.dnsServer)))
            return status;
    }
    pause(timing().longPauseMs);
    const QByteArray end("2\x01\x00", 3);
    if (FrameSender::isNok(m_sender.send(LienPrgOstrel::AdresseOstrel, 1, end, 0, LienPrgOstrel::Tries)))
        return status;
    status.failure = 0;
    return status;
}

OstrelModule::NetworkReading OstrelModule::readNetwork()
{
    NetworkReading r;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        r.refused = true;
        return r;
    }
    Network block;
    int port = 0;
    // A block of another length is not the module's settings: a failed read.
    const QString result = m_link.Lire_ConfigReseauIP(block.ip, block.mask, block.gateway, block.user,
                                                      block.password, port);
    if (result != LinkResult::Ok) {
        r.failure = OstrelMessage::ModuleNeRepondPas;
        return r;
    }
    block.port = QString::number(port);
    r.block = block;
    const QString remote = m_link.Lire_AdresseDistante();
    if (failed(remote)) {
        r.failure = OstrelMessage::LectureImpossible;
        return r;
    }
    r.remote = remote.trimmed();
    if (TestVersionInterfaceIP() == Version::Ok) {
        const QString dns = m_link.Lire_ServeurDNS();
        if (failed(dns)) {
            r.failure = OstrelMessage::LectureImpossible;
            return r;
        }
        r.dnsServer = dns;
    }
    return r;
}

OstrelModule::TextReading OstrelModule::readVersion()
{
    TextReading r;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        r.refused = true;
        return r;
    }
    const QByteArray block = m_link.Lire_IdentificationIP();
    if (failed(block) || block.size() != IdentificationLength) {
        r.failure = OstrelMessage::LectureImpossible;
        return r;
    }
    r.text = QString::fromLatin1(block.mid(VersionAt, VersionLength));
    return r;
}

QString OstrelModule::macText(const QByteArray &bytes)
{
    QStringList groups;
    for (const char byte : bytes)
        groups << QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    return groups.join(QLatin1Char('-'));
}

OstrelModule::TextReading OstrelModule::readMac()
{
    TextReading r;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        r.refused = true;
        return r;
    }
    const QByteArray mac = m_link.Lire_AdresseMAC();
    if (failed(mac)) {
        r.failure = OstrelMessage::LectureImpossible;
        return r;
    }
    r.text = macText(mac);
    return r;
}

OstrelModule::Status OstrelModule::programDdns(const Ddns &s)
{
    Status status;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        status.refused = true;
        return status;
    }
    status.failure = versionFailure();
    if (status.failure)
        return status;
    status.failure = OstrelMessage::ModuleNeRepondPas;
    if (failed(m_link.Ecrire_CompteDDNS(s.user.trimmed() + QLatin1Char(':') + s.password.trimmed())))
        return status;
    pause(timing().pauseMs);
    if (failed(m_link.Ecrire_SiteDDNS(s.site.trimmed())))
        return status;
    pause(timing().pauseMs);
    if (failed(m_link.Ecrire_DDNSActif(s.active ? 1 : 0)))
        return status;
    pause(timing().longPauseMs);
    const QByteArray end("2\x01\x00", 3);
    if (FrameSender::isNok(m_sender.send(LienPrgOstrel::AdresseOstrel, 1, end, 0, LienPrgOstrel::Tries)))
        return status;
    status.failure = 0;
    return status;
}

QString OstrelModule::untilNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

OstrelModule::DdnsReading OstrelModule::readDdns()
{
    DdnsReading r;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        r.refused = true;
        return r;
    }
    r.failure = versionFailure();
    if (r.failure)
        return r;
    r.failure = OstrelMessage::LectureImpossible;
    const QString active = m_link.Lire_DDNSActif();
    if (failed(active))
        return r;
    r.active = active == QLatin1String("1");
    // The two 50-byte fields answer an empty text when the answer had
    // another length: that is a failed read too.
    const QString account = m_link.Lire_CompteDDNS();
    if (failed(account) || account.isEmpty())
        return r;
    const QString trimmed = account.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (trimmed.isEmpty()) {
        r.user = QString();
        r.password = QString();
    } else if (colon < 0) {
        // No separator: the whole field is taken as the user.
        r.user = untilNul(trimmed);
        r.password = QString();
    } else {
        r.user = untilNul(trimmed.left(colon));
        r.password = untilNul(trimmed.mid(colon + 1));
    }
    const QString site = m_link.Lire_SiteDDNS();
    if (failed(site) || site.isEmpty())
        return r;
    r.site = untilNul(site.trimmed());
    r.failure = 0;
    return r;
}

OstrelModule::Status OstrelModule::testDnsServers(DnsServerStates &states)
{
    Status status;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        status.refused = true;
        return status;
    }
    status.failure = versionFailure();
    if (status.failure)
        return status;
    for (int index = 0; index < DnsServers; ++index) {
        const QByteArray answer = m_link.Lire_EtatServeurDNS(index);
        // An answer of another length holds no state: a failed read.
        if (failed(answer) || answer.isEmpty()) {
            status.failure = OstrelMessage::LectureImpossible;
            return status;
        }
        states.take(index, answer);
    }
    return status;
}

int OstrelModule::DdnsState::explanation() const
{
    switch (code) {
    case 1:
        return 0;
    case 0:
        return OstrelMessage::EtatDDNS0;
    case 2:
    case 3:
    case 4:
    case 5:
        return OstrelMessage::EtatDDNS0 + code - 1;
    default:
        return OstrelMessage::EtatDDNSInconnu;
    }
}

OstrelModule::DdnsState OstrelModule::testDdns()
{
    DdnsState state;
    ModuleActionFrame frame;
    if (!frame.taken()) {
        state.refused = true;
        return state;
    }
    state.failure = versionFailure();
    if (state.failure)
        return state;
    const QByteArray answer = m_link.Lire_EtatDDNS();
    if (!failed(answer) && !answer.isEmpty())
        state.code = quint8(answer.at(0));
    return state;
}
