#include "link/carrier.h"
#include "link/linkmessages.h"
#include "link/helvanscreenhook.h"
#include "link/envoitrame.h"
#include "link/receiveparser.h"
#include "link/busaddress.h"

#include "common/programfolder.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"


namespace TorvikCOMRS485 {

namespace {
// Grows with every append, so that the parser can tell whether a read
// brought anything new (the UDP link may even parse inside that read).
quint64 generation = 0;
} // namespace

void appendReceived(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    TamponReception += bytes;
    ++generation;
}

void reset()
{
    TamponReception.clear();
    AcquitRecu = false;
    ReponseRecue = false;
    InvitationRecue = false;
    DonneesReponse.clear();
    EnvoiEnCours = false;
    IDBoutonRecu = TypeIDBouton{};
    AdressePC = 0;
}

} // namespace TorvikCOMRS485

namespace Link {

namespace {
HelvanScreen *screen = nullptr;
std::function<void(const QString &)> soundPlayer;
} // namespace

void setHelvanScreen(HelvanScreen *s)
{
    screen = s;
}

HelvanScreen *helvanScreen()
{
    return screen;
}

void playSoundAsync(const QString &path)
{
    if (soundPlayer)
        soundPlayer(path);
}

void setSoundPlayer(std::function<void(const QString &)> player)
{
    soundPlayer = std::move(player);
}

} // namespace Link

using namespace TorvikCOMRS485;

void LitBufferReception()
{
    Link::Carrier *carrier = Link::currentCarrier();
    if (!carrier)
        return;
    if (carrier->waitRunsEvents()) {
        // Datagrams arrive as events and append themselves.
        carrier->takeReceived();
        return;
    }
    if (TamponReception.size() > BufferLimit)
        TamponReception.clear();
    appendReceived(carrier->takeReceived());
}

namespace {

quint8 byteAt(const QByteArray &bytes, int index)
{
    return static_cast<quint8>(bytes.at(index));
}

// A press report to address 11: "1", module, button - 1; further bytes are
// not used. A shorter report carries no press.
void showButtonPress(const QByteArray &payload)
{
    Link::HelvanScreen *screen = Link::helvanScreen();
    if (!screen || payload.size() < 3 || payload.at(0) != '1')
        return;
    screen->setLastPressCaption(TexteTraduction(LinkMessage::Module) + QString::number(byteAt(payload, 1)) + QLatin1Char(' ')
                                + TexteTraduction(LinkMessage::Button) + QString::number(byteAt(payload, 2) + 1));
    if (screen->soundSignalTicked())
        Link::playSoundAsync(ProgramFolder::shippedFile(QStringLiteral("Dynamic.wav")));
}

// An identifier report to address 3: exactly 12 payload bytes.
void storeButtonIdentifier(quint8 source, const QByteArray &payload)
{
    IDBoutonRecu.ID = payload.mid(3, 8);
    IDBoutonRecu.Module = static_cast<qint16>(source) - 20;
    IDBoutonRecu.Touche = byteAt(payload, 2);
    IDBoutonRecu.NouvelAppui = byteAt(payload, 11) == 4 ? 255 : 0;
}

// Reads the carrier once more; false when nothing new came in.
bool readMore()
{
    const quint64 before = generation;
    LitBufferReception();
    return generation != before;
}

} // namespace

void AnalyseTrameRecue()
{
    LitBufferReception();
    if (Variables::ShowRS485Buffer)
        UiHooks::setStatusPanel(3, QString::number(TamponReception.size()));

    while (!TamponReception.isEmpty()) {
        LitBufferReception();
        const qsizetype start = TamponReception.indexOf('#');
        if (start < 0) {
            TamponReception.clear();
            return;
        }
        TamponReception.remove(0, start);
        InvitationRecue = false;

        // An incomplete frame stays in the buffer for the next run; the run
        // ends as soon as the carrier has nothing more to give, so that a
        // bus that falls silent in mid-frame never holds the caller.
        if (TamponReception.size() < 5) {
            if (!readMore())
                return;
            continue;
        }
        const int n = byteAt(TamponReception, 3);
        if (TamponReception.size() < n + 4) {
            if (!readMore())
                return;
            continue;
        }
        if (n == 0) {
            // The length byte left behind is junk before the next "#".
            TamponReception.remove(0, 3);
            return;
        }

        const quint8 destination = byteAt(TamponReception, 1);
        const quint8 source = byteAt(TamponReception, 2);
        const QByteArray payload = TamponReception.mid(4, n - 1);
        const bool valid = controlByte(payload) == byteAt(TamponReception, n + 3);
        TamponReception.remove(0, n + 4);
        if (!valid)
            continue;

        if (destination == ::AdressePC) {
            if (payload == "!") {
                AcquitRecu = true;
                return;
            }
            if (payload == "?") {
                if (TamponReception.isEmpty()) {
                    InvitationRecue = true;
                    return;
                }
                continue; // only a poll with nothing behind it lets the PC talk
            }
            AcquitRecu = true;
            ReponseRecue = true;
            DonneesReponse = payload;
            return;
        }
        if (destination == BusAddress::ButtonPress) {
            showButtonPress(payload);
            continue;
        }
        if (destination == BusAddress::ButtonIdentifier && payload.size() == 12)
            storeButtonIdentifier(source, payload);
    }
}
