// The receive parser and the read step: what each buffer content leaves
// behind, which flags it sets, and the push-button reports.

#include "link/helvanscreenhook.h"
#include "linktestkit.h"
#include "common/programfolder.h"
#include "testenvironment.h"
#include "link/receiveparser.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include <QtTest>

using namespace TorvikCOMRS485;

namespace {

// Spaces are dropped before decoding, so "10 20 30" gives the three bytes 0x10, 0x20, 0x30.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Stands in for the open Helvan screen: it keeps every caption the parser sets, and reports the
// sound box as ticked or not according to sound.
class FakeHelvanScreen : public Link::HelvanScreen
{
public:
    void setLastPressCaption(const QString &caption) override { captions.append(caption); }
    bool soundSignalTicked() const override { return sound; }
    QStringList captions;
    bool sound = true;
};

// Counts how often the parser goes back to the carrier.
class CountingCarrier : public FakeCarrier
{
public:
    using FakeCarrier::FakeCarrier;
    // Each call counts as one read, so a test can bound how many times a run went back to the
    // carrier.
    QByteArray takeReceived() override
    {
        ++reads;
        return FakeCarrier::takeReceived();
    }
    int reads = 0;
};

} // namespace

class TestAnalyseTrame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_link = std::make_unique<FakeLink>();
        Variables::Langue = 2;
    }
    void cleanup()
    {
        // buttonPress registers a screen that lives on its own stack, and a sound player that
        // captures one of its locals; both are cleared here so that later tests reach neither.
        Link::setHelvanScreen(nullptr);
        Link::setSoundPlayer({});
        m_link.reset();
        m_env.reset();
    }

    void oneRun_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<bool>("ackReceived");
        QTest::addColumn<bool>("answerReceived");
        QTest::addColumn<bool>("invitation");
        QTest::addColumn<QByteArray>("answerData"); // "-" : untouched

        // DonneesReponse is set to "-" before each run, so "-" means the parser stored no answer,
        // and an empty QByteArray means it stored an empty one.
        const QByteArray untouched("-");
        const QByteArray answer = frameBytes(0, 1, hex("10 20 30"));
        QTest::newRow("no hash: emptied") << QByteArray("xyz") << QByteArray() << false << false << false << untouched;
        QTest::newRow("junk, then a data answer") << (QByteArray("junk") + answer) << QByteArray() << true << true << false << hex("10 20 30");
        QTest::newRow("ack then poll: stops at the ack") << (ackFrame() + pollFrame()) << pollFrame() << true << false << false << untouched;
        QTest::newRow("poll alone") << pollFrame() << QByteArray() << false << false << true << untouched;
        QTest::newRow("poll with a byte behind it") << (pollFrame() + "z") << QByteArray() << false << false << false << untouched;
        QTest::newRow("poll with a frame behind it") << (pollFrame() + ackFrame()) << QByteArray() << true << false << false << untouched;
        // Length byte 1 with no payload: the check byte 00 is the XOR of nothing, so the frame is
        // good and sets both flags.
        QTest::newRow("empty data answer") << hex("23 00 01 01 00") << QByteArray() << true << true << false << QByteArray();
        // Length 2 with payload 21 but check 00 fails; the parser goes on past it and takes the
        // good answer that follows in the same run.
        QTest::newRow("bad check, then a good frame in the same run")
            << (hex("23 00 01 02 21 00") + answer) << QByteArray() << true << true << false << hex("10 20 30");
        // Only the bytes 23 00 01 are dropped, and the run stops with 00 and the ack still in the
        // buffer, so no flag is set.
        QTest::newRow("N = 0: three bytes dropped, stop")
            << (hex("23 00 01 00") + ackFrame()) << (hex("00") + ackFrame()) << false << false << false << untouched;
        // Neither the frame built with 60, 0 nor the one built with 5, 1 sets a flag; only the
        // trailing ack sets AcquitRecu, and DonneesReponse stays "-".
        QTest::newRow("other stations' traffic is dropped")
            << (frameBytes(60, 0, "abc") + frameBytes(5, 1, "!") + ackFrame()) << QByteArray() << true << false << false << untouched;
        QTest::newRow("data answer from any source") << frameBytes(0, 80, "Q") << QByteArray() << true << true << false << QByteArray("Q");
        QTest::newRow("hash inside a payload") << frameBytes(0, 1, "#?#") << QByteArray() << true << true << false << QByteArray("#?#");
        QTest::newRow("stops after the first reply") << (answer + ackFrame()) << ackFrame() << true << true << false << hex("10 20 30");
        // The junk byte 41 ahead of the hash is dropped, while the three header bytes are kept for
        // the next run.
        QTest::newRow("incomplete header kept") << hex("41 23 00 01") << hex("23 00 01") << false << false << false << untouched;
        QTest::newRow("incomplete frame kept") << hex("23 00 01 05 41 42") << hex("23 00 01 05 41 42") << false << false << false << untouched;
        QTest::newRow("a frame and the start of the next") << (ackFrame() + hex("23 00")) << hex("23 00") << true << false << false << untouched;
    }
    void oneRun()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QByteArray, left);
        QFETCH(bool, ackReceived);
        QFETCH(bool, answerReceived);
        QFETCH(bool, invitation);
        QFETCH(QByteArray, answerData);

        // Sets the sentinel so that a run which stores no answer leaves it visible.
        DonneesReponse = "-";
        TamponReception = buffer;
        AnalyseTrameRecue();
        QCOMPARE(TamponReception, left);
        QCOMPARE(AcquitRecu, ackReceived);
        QCOMPARE(ReponseRecue, answerReceived);
        QCOMPARE(InvitationRecue, invitation);
        QCOMPARE(DonneesReponse, answerData);
    }

    // A frame whose rest never comes must not hold the caller: the run ends
    // when the carrier has nothing more, and the part stays for later.
    void incompleteFrameDoesNotHoldTheRun()
    {
        FakeClock clock;
        CountingCarrier carrier(clock, FakeCarrier::Kind::Serial);
        Link::registerCarrier(LinkKind::Usb, &carrier);
        // Length FF announces 255 bytes: 254 of payload and the check; only 2 of them are here.
        TamponReception = hex("23 00 01 FF 01 02");
        AnalyseTrameRecue();
        QCOMPARE(TamponReception, hex("23 00 01 FF 01 02"));
        // Without this bound, a parser that waited for the rest would keep calling takeReceived on
        // a carrier that has nothing more.
        QVERIFY2(carrier.reads < 10, "the parser kept reading a silent carrier");

        // The rest arrives: the next run completes the frame.
        carrier.arriveAt(0, QByteArray(252, '\0') + QByteArray(1, char(0x01 ^ 0x02)));
        // The 252 zero bytes bring the payload to 254, and the check 01 ^ 02 = 03 is the XOR of
        // that payload, so this run completes the frame left in the buffer.
        AnalyseTrameRecue();
        QVERIFY(ReponseRecue);
        QCOMPARE(DonneesReponse.size(), 254);
        // The counting carrier dies at the end of this test, so the fixture's carrier is
        // registered again in its place.
        Link::registerCarrier(LinkKind::Usb, &m_link->carrier);
    }

    void frameArrivingInPiecesWithinOneRun()
    {
        // The three arrivals together make 41 23 00 01 03 61 62 03: junk, then a frame with
        // payload "ab" and check 0x61 ^ 0x62 = 0x03. Parsing it in one run shows that the parser
        // reads more from the carrier within a run.
        m_link->carrier.arriveAt(0, hex("41 23 00"));
        m_link->carrier.arriveAt(0, hex("01 03 61"));
        m_link->carrier.arriveAt(0, hex("62 03"));
        AnalyseTrameRecue();
        QVERIFY(ReponseRecue);
        QCOMPARE(DonneesReponse, QByteArray("ab"));
    }

    void serialReadLimit_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // A buffer of 512 bytes is kept and the 3 new bytes are added to it, giving 515; from 513
        // bytes on, the old content is dropped before "new" is added, leaving 3.
        QTest::newRow("512 kept") << 512 << 512 + 3;
        QTest::newRow("513 emptied first") << 513 << 3;
        QTest::newRow("600 backlog emptied") << 600 << 3;
    }
    void serialReadLimit()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        TamponReception = QByteArray(before, 'a');
        m_link->carrier.arriveAt(0, "new");
        LitBufferReception();
        QCOMPARE(TamponReception.size(), after);
        QVERIFY(TamponReception.endsWith("new"));
    }

    void udpReadStepOnlyRunsEvents()
    {
        FakeLink ip(FakeCarrier::Kind::Udp);
        // On the UDP link the read step neither empties a buffer over 512 bytes nor adds to it.
        TamponReception = QByteArray(600, 'a');
        LitBufferReception();
        QCOMPARE(TamponReception.size(), 600);
    }

    void bufferLengthTrace()
    {
        Variables::ShowRS485Buffer = 1;
        TamponReception.clear();
        AnalyseTrameRecue();
        // The panel shows the buffer's length at the start of the run: 0 here, then twice an ack's
        // size below, although the run stops after the first ack.
        QCOMPARE(UiHooks::statusPanel(3), QStringLiteral("0"));
        TamponReception = ackFrame() + ackFrame();
        AnalyseTrameRecue();
        QCOMPARE(UiHooks::statusPanel(3), QString::number(2 * ackFrame().size()));
        Variables::ShowRS485Buffer = 0;
    }

    void buttonIdentifier_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("nouvelAppui");

        const QByteArray id = hex("01 02 03 04 05 06 07 08");
        // The 12-byte payload is 00 00 07, then the 8-byte identifier, then a flag byte: 04 sets
        // NouvelAppui to 255 and 05 sets it to 0. Payloads of 11 or 13 bytes leave IDBoutonRecu
        // empty.
        QTest::newRow("new press") << (hex("00 00 07") + id + hex("04")) << 25 << true << 255;
        QTest::newRow("not a new press") << (hex("00 00 07") + id + hex("05")) << 25 << true << 0;
        QTest::newRow("11 bytes ignored") << (hex("00 00 07") + id) << 25 << false << 0;
        QTest::newRow("13 bytes ignored") << (hex("00 00 07") + id + hex("04 00")) << 25 << false << 0;
    }
    void buttonIdentifier()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, source);
        QFETCH(bool, taken);
        QFETCH(int, nouvelAppui);

        TamponReception = frameBytes(3, quint8(source), payload) + ackFrame();
        AnalyseTrameRecue();
        // The ack behind the report still sets AcquitRecu, so a button report does not end the
        // run.
        QVERIFY(AcquitRecu); // the run goes on behind the report
        if (!taken) {
            QVERIFY(IDBoutonRecu.ID.isEmpty());
            return;
        }
        QCOMPARE(IDBoutonRecu.ID, hex("01 02 03 04 05 06 07 08"));
        // The module is the frame's source less 20: source 25 gives module 5. The key comes from
        // the payload's third byte, 07.
        QCOMPARE(IDBoutonRecu.Module, qint16(source - 20));
        QCOMPARE(IDBoutonRecu.Touche, qint16(7));
        QCOMPARE(IDBoutonRecu.NouvelAppui, qint16(nouvelAppui));
    }

    void buttonPress_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("screenOpen");
        QTest::addColumn<bool>("soundTicked");
        QTest::addColumn<QString>("caption"); // "" : none; else "<module> <button>"
        QTest::addColumn<bool>("sound");

        // A press is the byte 31, then the module, then the button less one: 31 03 00 shows module
        // 3, button 1. The sound is played only when the screen is open and its sound box is
        // ticked.
        QTest::newRow("press shown with sound") << hex("31 03 00") << true << true << QStringLiteral("3 1") << true;
        // 31 10 07 99 shows module 0x10 = 16 and button 0x07 + 1 = 8; the extra byte does not stop
        // the press.
        QTest::newRow("press shown, sound off") << hex("31 10 07 99") << true << false << QStringLiteral("16 8") << false;
        QTest::newRow("screen closed") << hex("31 03 00") << false << true << QString() << false;
        QTest::newRow("not a press") << hex("32 03 00") << true << true << QString() << false;
        QTest::newRow("short report ignored") << hex("31 03") << true << true << QString() << false;
        QTest::newRow("one byte report ignored") << hex("31") << true << true << QString() << false;
    }
    void buttonPress()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, screenOpen);
        QFETCH(bool, soundTicked);
        QFETCH(QString, caption);
        QFETCH(bool, sound);

        FakeHelvanScreen screen;
        screen.sound = soundTicked;
        if (screenOpen)
            Link::setHelvanScreen(&screen);
        QStringList played;
        Link::setSoundPlayer([&](const QString &path) { played.append(path); });

        // Each press report is sent in a frame built with 11 and 20, with an ack behind it.
        TamponReception = frameBytes(11, 20, payload) + ackFrame();
        AnalyseTrameRecue();
        QVERIFY(AcquitRecu);

        if (caption.isEmpty()) {
            QVERIFY(screen.captions.isEmpty());
        } else {
            const QStringList parts = caption.split(QLatin1Char(' '));
            // Guards the caption comparison: with empty texts it would check only the module and
            // the button numbers.
            QVERIFY(!TexteTraduction(266).isEmpty());
            QCOMPARE(screen.captions, QStringList{TexteTraduction(266) + parts.at(0) + QLatin1Char(' ')
                                                  + TexteTraduction(267) + parts.at(1)});
        }
        // The program's shipped Dynamic.wav is played once, and only when sound is expected.
        QCOMPARE(played, sound ? QStringList{ProgramFolder::shippedFile(QStringLiteral("Dynamic.wav"))} : QStringList());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeLink> m_link;
};

QTEST_MAIN(TestAnalyseTrame)
#include "tst_analysetrame.moc"
