/*
 * Drives the module over LienPrgOstrel. Each public action hands a lambda to inFrame, which holds
 * a ModuleActionFrame for the whole action, optionally checks the version first, and returns the
 * result the lambda filled. Writes are spaced by pause(), whose lengths come from one process-wide
 * Timing. Programming actions preset a failure and clear it only after the end-of-programming
 * frame goes through; reads set a failure at the step that broke and leave later fields unset.
 */
#include "ostrel/ostrelmodule.h"

#include "common/apperror.h"
#include "common/numbers.h"
#include "link/lienprg_rs485.h"
#include "ostrel/moduleactionframe.h"
#include "ostrel/ostrelmessages.h"
#include "ostrel/untilnul.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Function-local static shared by every OstrelModule; each pause reads it afresh, so setTiming
// affects the later pauses of an action already running.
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
    // Compares bytes with the Latin-1 form of the same Nok text, for answers that come back as raw
    // blocks.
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
    // Any length but 27 is treated as no answer, before the version characters are cut.
    if (failed(block) || block.size() != IdentificationLength)
        return Version::NoAnswer;
    // Example: a block whose characters 9 to 11 read "025" gives 25, Ok against the default
    // minimum 23; "022" gives TooOld.
    const qint16 version = Numbers::toInt16(QString::fromLatin1(block.mid(VersionNumberAt, VersionNumberLength)));
    return minimum > version ? Version::TooOld : Version::Ok;
}

template<typename Result, typename Body>
Result OstrelModule::inFrame(bool versionFirst, Body &&body)
{
    Result result;
    // The frame lives until return, so the link kind is restored and the gate released after body
    // runs, also when body throws.
    ModuleActionFrame frame;
    if (!frame.taken()) {
        result.refused = true;
        return result;
    }
    if (versionFirst) {
        result.failure = versionFailure();
        if (result.failure)
            return result;
    }
    body(result);
    return result;
}

bool OstrelModule::sendEndOfProgramming()
{
    // The length is given because the bytes contain NUL; built from the literal alone, the array
    // would stop at the first NUL.
    const QByteArray end("2\x01\x00", 3);
    return !FrameSender::isNok(m_sender.send(LienPrgOstrel::AdresseOstrel, 1, end, 0, LienPrgOstrel::Tries));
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
    return inFrame<Status>(false, [&](Status &status) {
        // Preset so that each early return below reports no answer; only a passed
        // end-of-programming frame clears it.
        status.failure = OstrelMessage::ModuleNeRepondPas;
        const qint16 port = Numbers::toInt16(s.port);
        if (failed(m_link.Ecrire_ConfigReseauIP(s.ip, s.mask, s.gateway, s.user, s.password, port)))
            return;
        pause(timing().pauseMs);
        if (failed(m_link.Ecrire_AdresseDistante(s.remote)))
            return;
        // The writes above are not acknowledged: the version read is the one
        // sign that a module is there. No answer is a failure, not a success.
        const Version version = TestVersionInterfaceIP();
        if (version == Version::NoAnswer)
            return;
        // A too-old module skips the DNS server write but still gets the end-of-programming frame.
        if (version == Version::Ok) {
            pause(timing().pauseMs);
            if (failed(m_link.Ecrire_ServeurDNS(s.dnsServer)))
                return;
        }
        pause(timing().longPauseMs);
        if (sendEndOfProgramming())
            status.failure = 0;
    });
}

OstrelModule::NetworkReading OstrelModule::readNetwork()
{
    return inFrame<NetworkReading>(false, [&](NetworkReading &r) {
        Network block;
        int port = 0;
        // A block of another length is not the module's settings: a failed read.
        const QString result =
            m_link.Lire_ConfigReseauIP(block.ip, block.mask, block.gateway, block.user, block.password, port);
        if (result != LinkResult::Ok) {
            r.failure = OstrelMessage::ModuleNeRepondPas;
            return;
        }
        block.port = QString::number(port);
        r.block = block;
        const QString remote = m_link.Lire_AdresseDistante();
        if (failed(remote)) {
            r.failure = OstrelMessage::LectureImpossible;
            return;
        }
        r.remote = remote.trimmed();
        // Too old or no answer ends the action here with failure 0 and dnsServer unset.
        if (TestVersionInterfaceIP() != Version::Ok)
            return;
        const QString dns = m_link.Lire_ServeurDNS();
        if (failed(dns))
            r.failure = OstrelMessage::LectureImpossible;
        else
            r.dnsServer = dns;
    });
}

OstrelModule::TextReading OstrelModule::readVersion()
{
    return inFrame<TextReading>(false, [&](TextReading &r) {
        const QByteArray block = m_link.Lire_IdentificationIP();
        if (failed(block) || block.size() != IdentificationLength)
            r.failure = OstrelMessage::LectureImpossible;
        else
            r.text = QString::fromLatin1(block.mid(VersionAt, VersionLength));
    });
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
    return inFrame<TextReading>(false, [&](TextReading &r) {
        const QByteArray mac = m_link.Lire_AdresseMAC();
        if (failed(mac))
            r.failure = OstrelMessage::LectureImpossible;
        else
            r.text = macText(mac);
    });
}

OstrelModule::Status OstrelModule::programDdns(const Ddns &s)
{
    return inFrame<Status>(true, [&](Status &status) {
        status.failure = OstrelMessage::ModuleNeRepondPas;
        // The account goes as one text: user and password, each trimmed, joined by a colon.
        if (failed(m_link.Ecrire_CompteDDNS(s.user.trimmed() + QLatin1Char(':') + s.password.trimmed())))
            return;
        pause(timing().pauseMs);
        if (failed(m_link.Ecrire_SiteDDNS(s.site.trimmed())))
            return;
        pause(timing().pauseMs);
        if (failed(m_link.Ecrire_DDNSActif(s.active ? 1 : 0)))
            return;
        pause(timing().longPauseMs);
        if (sendEndOfProgramming())
            status.failure = 0;
    });
}

OstrelModule::DdnsReading OstrelModule::readDdns()
{
    return inFrame<DdnsReading>(true, [&](DdnsReading &r) {
        // Preset so each early return reports a read error; cleared only once the site is read.
        r.failure = OstrelMessage::LectureImpossible;
        const QString active = m_link.Lire_DDNSActif();
        if (failed(active))
            return;
        r.active = active == QLatin1String("1");
        // The two 50-byte fields answer an empty text when the answer had
        // another length: that is a failed read too.
        const QString account = m_link.Lire_CompteDDNS();
        if (failed(account) || account.isEmpty())
            return;
        const QString trimmed = account.trimmed();
        // Example: "bob:se:cret" splits at the first colon into user "bob" and password "se:cret".
        const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
        // No separator: the whole field is taken as the user.
        r.user = untilNul(colon < 0 ? trimmed : trimmed.left(colon));
        r.password = colon < 0 ? QString() : untilNul(trimmed.mid(colon + 1));
        const QString site = m_link.Lire_SiteDDNS();
        if (failed(site) || site.isEmpty())
            return;
        r.site = untilNul(site.trimmed());
        r.failure = 0;
    });
}

OstrelModule::Status OstrelModule::testDnsServers(DnsServerStates &states)
{
    return inFrame<Status>(true, [&](Status &status) {
        // DnsServers is 2: indexes 0 and 1 are read in order, and the first failing read stops the
        // loop.
        for (int index = 0; index < DnsServers; ++index) {
            const QByteArray answer = m_link.Lire_EtatServeurDNS(index);
            // An answer of another length holds no state: a failed read.
            if (failed(answer) || answer.isEmpty()) {
                status.failure = OstrelMessage::LectureImpossible;
                return;
            }
            states.take(index, answer);
        }
    });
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
        // Example: code 2 gives 1663 + 2 - 1 = 1664, and code 5 gives 1667; 1663 itself belongs to
        // code 0.
        return OstrelMessage::EtatDDNS0 + code - 1;
    default:
        // Includes -1, the code left by a failed read in testDdns.
        return OstrelMessage::EtatDDNSInconnu;
    }
}

OstrelModule::DdnsState OstrelModule::testDdns()
{
    return inFrame<DdnsState>(true, [&](DdnsState &state) {
        const QByteArray answer = m_link.Lire_EtatDDNS();
        // A failed or empty answer leaves code -1 and failure 0, so the caller sees
        // EtatDDNSInconnu through explanation().
        if (!failed(answer) && !answer.isEmpty())
            state.code = quint8(answer.at(0));
    });
}
