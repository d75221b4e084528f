// Fuzz target for the receive parser and the frame readers.
//
// The input is cut into pieces that arrive one after another at the
// carrier, the parser running after each, as bytes trickle in from a port:
// byte 0 sets the piece size (1..64) and whether the Helvan screen is open;
// the rest is the bus traffic. The same bytes also go through the
// simulator's frame reader. Either must finish, keep its invariants, and
// never read outside its buffer (AddressSanitizer watches that).
//
// Built as a libFuzzer target with QUARNEL_FUZZ=ON (clang), and always as
// fuzz_link_replay, which runs the saved inputs of a folder.

#include "link/carrier.h"
#include "link/helvanscreenhook.h"
#include "simframe.h"
#include "link/receiveparser.h"
#include "common/variables.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

class PieceCarrier : public Link::Carrier
{
public:
    QByteArray pending;
    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override { return true; }
    bool open() override { return true; }
    void close() override {}
    bool write(const QByteArray &) override { return true; }
    QByteArray takeReceived() override { return std::exchange(pending, {}); }
    bool waitForReceived(int) override { return !pending.isEmpty(); }
    bool waitRunsEvents() const override { return false; }
    void clearInput() override { pending.clear(); }
    int acknowledgementWaitMs() const override { return 0; }
    int dataWaitMs(int) const override { return 0; }
    int forcedTries() const override { return 0; }
    bool torvikPollsBeforeSend() const override { return false; }
    bool warnsWhenClosed() const override { return false; }
    bool tracesRetries() const override { return false; }
};

class Screen : public Link::HelvanScreen
{
public:
    void setLastPressCaption(const QString &caption) override { last = caption; }
    bool soundSignalTicked() const override { return true; }
    QString last;
};

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_link: broken invariant: %s\n", what);
        std::abort();
    }
}

void runParser(const QByteArray &traffic, int piece, bool screenOpen)
{
    static PieceCarrier carrier;
    static Screen screen;
    Link::registerCarrier(LinkKind::Usb, &carrier);
    Link::setHelvanScreen(screenOpen ? &screen : nullptr);
    Link::setSoundPlayer([](const QString &) {});
    Variables::TypeCom = LinkKind::Usb;
    TorvikCOMRS485::reset();

    qsizetype received = 0;
    for (qsizetype at = 0; at < traffic.size(); at += piece) {
        carrier.pending = traffic.mid(at, piece);
        received += carrier.pending.size();
        TorvikCOMRS485::AcquitRecu = TorvikCOMRS485::ReponseRecue = false;
        AnalyseTrameRecue();
        check(TorvikCOMRS485::TamponReception.size() <= received, "buffer larger than what arrived");
        check(!TorvikCOMRS485::ReponseRecue || TorvikCOMRS485::AcquitRecu, "an answer that is no acknowledgement");
        check(TorvikCOMRS485::DonneesReponse.size() <= 254, "answer longer than a frame can carry");
        check(IDBoutonRecu.ID.isEmpty() || IDBoutonRecu.ID.size() == 8, "identifier not 8 bytes");
    }
    // What stays behind is parsed by later runs, until nothing changes.
    for (int i = 0; i < 600 && !TorvikCOMRS485::TamponReception.isEmpty(); ++i) {
        const QByteArray before = TorvikCOMRS485::TamponReception;
        AnalyseTrameRecue();
        if (TorvikCOMRS485::TamponReception == before)
            break;
    }
    Link::setHelvanScreen(nullptr);
    Link::registerCarrier(LinkKind::Usb, nullptr);
}

void runSimulatorReader(const QByteArray &traffic)
{
    QByteArray buffer = traffic;
    int bad = 0;
    qsizetype before = buffer.size();
    while (auto frame = SimFrame::takeFront(buffer, &bad)) {
        check(traffic.contains(frame->encode()), "a frame that was not in the traffic");
        check(buffer.size() < before, "the reader did not move on");
        before = buffer.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + (data[0] & 0x3F);
    const bool screenOpen = data[0] & 0x40;
    const QByteArray traffic(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    runParser(traffic, piece, screenOpen);
    runSimulatorReader(traffic);
    return 0;
}

#ifdef QUARNEL_FUZZ_REPLAY
#include "replaymain.h"

int main(int argc, char **argv)
{
    return replayInputs(argc, argv, "fuzz_link_replay");
}
#endif
