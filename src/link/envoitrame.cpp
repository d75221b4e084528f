#include "link/carrier.h"
#include "link/envoitrame.h"
#include "link/receiveparser.h"

#include "common/apperror.h"
#include "common/prompter.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <utility>

using namespace TorvikCOMRS485;

quint8 controlByte(const QByteArray &payload)
{
    quint8 check = 0;
    for (const char byte : payload)
        check ^= static_cast<quint8>(byte);
    return check;
}

QByteArray TrameRS485(quint8 destination, quint8 source, const QByteArray &payload)
{
    if (payload.size() > 254)
        throw AppError::overflow();
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame.append('#');
    frame.append(static_cast<char>(destination));
    frame.append(static_cast<char>(source));
    frame.append(static_cast<char>(payload.size() + 1));
    frame.append(payload);
    frame.append(static_cast<char>(controlByte(payload)));
    return frame;
}

namespace {

constexpr int PollWindows = 5;
constexpr int PauseHelvanMs = 20;

// What the serial control answers when a closed port is written to.
AppError portClosed()
{
    return AppError(8018, QStringLiteral("Operation valid only when the port is open"), QStringLiteral("MSComm"));
}

// Runs the parser until the condition holds or the wait elapses. Blocks on
// the carrier in between, so that a wait costs no processor time; a carrier
// that closed (read error, unplugged adapter) ends the wait at once.
template<typename Condition>
bool waitFor(Link::Carrier &carrier, int ms, Condition done)
{
    Link::Clock &clock = Link::clock();
    const qint64 deadline = clock.nowMs() + ms;
    for (;;) {
        // A run stops at the first reply to the PC: whatever came behind it
        // in the same read is parsed by the next run, at once, not after the
        // carrier's next bytes.
        for (;;) {
            const QByteArray before = TamponReception;
            AnalyseTrameRecue();
            if (done() || TamponReception.isEmpty() || TamponReception == before || clock.nowMs() >= deadline)
                break;
        }
        if (done())
            return true;
        if (!carrier.isOpen())
            return false;
        const qint64 left = deadline - clock.nowMs();
        if (left <= 0)
            return false;
        carrier.waitForReceived(static_cast<int>(left));
    }
}

struct SendingFlag
{
    SendingFlag() { EnvoiEnCours = true; }
    ~SendingFlag() { EnvoiEnCours = false; }
};

} // namespace

QByteArray EnvoiTrameRS485(quint8 Destination, quint8 Source, const QByteArray &Donnees, quint8 NbOctetsReponse,
                           quint8 NbEssais)
{
    // Every carrier's waits run events (the UDP link's every event, the
    // serial port's paints and timers), so a timer or a click can call the
    // transport while a call waits for its answer. A second exchange must
    // not start inside the first: it would empty the buffer, take the
    // first one's answer and clear its flags.
    if (EnvoiEnCours)
        return QByteArrayLiteral("NOK");
    SendingFlag sending;
    Link::Carrier *carrier = Link::currentCarrier();
    const bool ip = Variables::TypeCom == LinkKind::Ip;

    if (!ip && (!carrier || !carrier->isOpen()))
        Prompter::show(QStringLiteral("Communication Port is closed"), QStringLiteral("Sebrin"), Prompter::Ok,
                       Prompter::Icon::Warning);
    if (!carrier)
        throw portClosed();

    const int totalTries = carrier->forcedTries() > 0 ? carrier->forcedTries() : NbEssais;
    int triesLeft = totalTries;
    const QByteArray frame = TrameRS485(Destination, Source, Donnees);
    const bool invitation = Variables::TypeCentrale == 1 && carrier->torvikPollsBeforeSend();
    int pollWindowsLeft = PollWindows;
    // Received bytes are one stream: the controller's next poll may come in
    // the same read as the answer to the previous call, and the parser
    // leaves it in the buffer behind that answer. The first poll wait of a
    // call parses what is left there as if it were still unread, so that
    // such a poll still lets this frame go out (it counts only when nothing
    // came after it, as any poll). Later tries, and windows that ended
    // without a poll, start from an empty buffer.
    bool keepLeftover = invitation;

    for (;;) {
        // A link that stopped during this call (BUSY, a receive error, the
        // file's close, the quit) stays stopped: another try would load it
        // again and log in anew.
        if (triesLeft < totalTries && carrier->waitRunsEvents() && !carrier->isOpen())
            return QByteArrayLiteral("NOK");
        if (!std::exchange(keepLeftover, false))
            TamponReception.clear();
        InvitationRecue = false;

        if (invitation) {
            if (!waitFor(*carrier, carrier->pollWindowMs(), [] { return InvitationRecue; })) {
                --pollWindowsLeft;
                if (TamponReception.isEmpty() || pollWindowsLeft <= 0)
                    return QByteArrayLiteral("NOK");
                continue; // bytes but no poll yet: another window, no try used
            }
        }

        // The serial send drops what came between the poll and the frame;
        // the UDP link clears the flags only once the datagram is out.
        if (!carrier->waitRunsEvents()) {
            TamponReception.clear();
            AcquitRecu = false;
            ReponseRecue = false;
        }
        if (!carrier->write(frame))
            throw portClosed();
        AcquitRecu = false;
        ReponseRecue = false;

        if (NbOctetsReponse == 0) {
            if (Source != 0)
                return QByteArrayLiteral("OK");
            if (waitFor(*carrier, carrier->acknowledgementWaitMs(), [] { return AcquitRecu; }))
                return QByteArrayLiteral("OK");
        } else {
            if (carrier->tracesRetries() && Variables::ModeDebug && triesLeft < totalTries)
                AfficheDebug(QStringLiteral("Retry %1").arg(totalTries - triesLeft));
            if (waitFor(*carrier, carrier->dataWaitMs(triesLeft), [] { return ReponseRecue || AcquitRecu; })) {
                // An acknowledgement in place of data carries no answer:
                // the previous answer must not pass for this one.
                if (!ReponseRecue)
                    return QByteArrayLiteral("NOK");
                ReponseRecue = false;
                if (Variables::GlobalMode == ControllerKind::Helvan)
                    Link::clock().sleepMs(PauseHelvanMs);
                return DonneesReponse;
            }
        }

        if (--triesLeft <= 0)
            return QByteArrayLiteral("NOK");
    }
}
