#include "common/translation.h"
#include "link/envoitrame.h"
#include "link/linkmessages.h"
#include "tst_udpfixture.h"

#include "simtorvik.h"
#include "common/uihooks.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

const QByteArray AccessWrite("\x02\x00\x00\x05", 4);
const QByteArray AccessRead("\x02\x01\x00", 3);

// A logged-in link, plain or scrambled, that the interface keeps alive.
bool connectLink(UdpFixture &f, bool scrambled = true)
{
    f.sim.setAcceptsScrambled(scrambled);
    f.sim.setAlivePeriodMs(100);
    return f.connect() && SecuriteIP::SecuriteIPActive == scrambled;
}

void plainAndScrambledRows()
{
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("plain link") << false;
    QTest::newRow("scrambled link") << true;
}

} // namespace

class TestIpCarrier : public QObject
{
    Q_OBJECT

private slots:
    void defaultWaits_data()
    {
        QTest::addColumn<int>("triesLeft");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("first try") << 4 << 2000;
        QTest::newRow("second try") << 3 << 5000;
        QTest::newRow("third try") << 2 << 10000;
        QTest::newRow("last try") << 1 << 15000;
    }
    void defaultWaits()
    {
        QFETCH(int, triesLeft);
        QFETCH(int, waitMs);
        IpCarrier::setTiming({});
        QCOMPARE(IpCarrier::instance().dataWaitMs(triesLeft), waitMs);
        QCOMPARE(IpCarrier::instance().acknowledgementWaitMs(), 1000);
        QCOMPARE(IpCarrier::instance().forcedTries(), 4);
        QVERIFY(IpCarrier::instance().waitRunsEvents());
        QVERIFY(!IpCarrier::instance().torvikPollsBeforeSend());
    }

    void readAndWriteReachTheTorvik_data() { plainAndScrambledRows(); }
    void readAndWriteReachTheTorvik()
    {
        QFETCH(bool, scrambled);
        UdpFixture f;
        SimTorvik torvik(f.bus, 0);
        QVERIFY(connectLink(f, scrambled));

        QCOMPARE(EnvoiTrameRS485(1, 0, AccessWrite, 0, 1), QByteArray("OK"));
        QCOMPARE(torvik.state().accessValue, 5);
        QCOMPARE(EnvoiTrameRS485(1, 0, AccessRead, 1, 1), QByteArray("\x05", 1));
        QCOMPARE(torvik.state().accessReads, 1);

        // The interface saw the plain frames, byte for byte.
        const QList<SimFrame> frames = f.bus.framesFromPc();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames.at(0).encode(), TrameRS485(1, 0, AccessWrite));
        QCOMPARE(frames.at(1).encode(), TrameRS485(1, 0, AccessRead));
    }

    // A stall of the machine between the program's frame and the
    // interface's read of it does not make the answer late: the first try
    // gets it. (A stall after the read is caught up by the events the
    // transport's parse runs before it looks at its clock.)
    void aStallBeforeTheInterfaceReadsIsNotALateAnswer()
    {
        constexpr int StallMs = 1000;
        UdpFixture f;
        QVERIFY(IpCarrier::timing().dataMs.back() * 3 <= StallMs); // the first try's wait
        SimTorvik torvik(f.bus, 0);
        QVERIFY(connectLink(f));
        f.bus.setAnswerDelayMs(20);
        bool stalled = false;
        QTimer::singleShot(0, &f.sim, [&] {
            stalled = true;
            QThread::msleep(StallMs);
        });
        QCOMPARE(EnvoiTrameRS485(1, 0, AccessRead, 1, 1), QByteArray("\x00", 1));
        QVERIFY(stalled);
        QCOMPARE(f.bus.framesFromPc().size(), 1);
    }

    void everyTrySendsThePlainFrame_data() { plainAndScrambledRows(); }
    void everyTrySendsThePlainFrame()
    {
        QFETCH(bool, scrambled);
        UdpFixture f;
        SimTorvik torvik(f.bus, 0);
        QVERIFY(connectLink(f, scrambled));
        f.bus.injectFault(SimFault::silence(), 2);
        QCOMPARE(EnvoiTrameRS485(1, 0, AccessRead, 1, 1), QByteArray("\x00", 1));
        const QList<SimFrame> frames = f.bus.framesFromPc();
        QCOMPARE(frames.size(), 3);
        for (const SimFrame &frame : frames)
            QCOMPARE(frame.encode(), TrameRS485(1, 0, AccessRead));
    }

    void fourTriesThenNok()
    {
        UdpFixture f;
        QVERIFY(connectLink(f));
        QStringList debug;
        UiHooks::setDebugSink([&](const QString &line) { debug << line; });
        Variables::ModeDebug = 1;
        // Nobody at address 1; the caller asks for a single try.
        const QByteArray result = EnvoiTrameRS485(1, 0, AccessRead, 1, 1);
        UiHooks::setDebugSink({});
        Variables::ModeDebug = 0;
        QCOMPARE(result, QByteArray("NOK"));
        QCOMPARE(f.bus.framesFromPc().size(), 4);
        QCOMPARE(debug, QStringList({"Retry 1", "Retry 2", "Retry 3"}));
    }

    void spontaneousFramesReachTheParser()
    {
        UdpFixture f;
        QVERIFY(connectLink(f));
        // A push-button identifier report from ZEF module 2 to address 3.
        const QByteArray id("\x11\x22\x33\x44\x55\x66\x77\x88", 8);
        const QByteArray payload = QByteArray("\x00\x00\x07", 3) + id + QByteArray("\x04", 1);
        f.bus.sendSpontaneous(SimFrame{3, 22, payload});
        QTRY_COMPARE_WITH_TIMEOUT(IDBoutonRecu.ID, id, StallProofMs);
        QCOMPARE(IDBoutonRecu.Module, qint16(2));
        QCOMPARE(IDBoutonRecu.Touche, qint16(7));
    }

    void noSecondSendInsideARunningOne()
    {
        UdpFixture f;
        SimTorvik torvik(f.bus, 0);
        QVERIFY(connectLink(f));
        IpCarrier::setTiming({300, {1500, 1500, 1500, 1500}});
        f.bus.setAnswerDelayMs(250);
        // A timer fires while the first call waits for its answer, and its
        // handler asks the transport for another exchange.
        QByteArray nested = "not called";
        bool flagInside = false;
        QTimer::singleShot(60, [&] {
            nested = EnvoiTrameRS485(1, 0, AccessWrite, 0, 1);
            flagInside = TorvikCOMRS485::EnvoiEnCours;
        });
        QCOMPARE(EnvoiTrameRS485(1, 0, AccessRead, 1, 1), QByteArray("\x00", 1));
        QCOMPARE(nested, QByteArray("NOK"));
        QVERIFY(flagInside); // the refused call left the running one's flag alone
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
        QCOMPARE(f.bus.framesFromPc().size(), 1);
        QCOMPARE(torvik.state().accessWrites, 0);
    }

    // A link that stops while a call waits (BUSY at the login or in the
    // session, the customer file's close) stays stopped: the call's further
    // tries send nothing and load nothing.
    void stoppedLinkEndsTheCall_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("busyBoxes");
        QTest::newRow("BUSY at the login") << "busy login" << 1;
        QTest::newRow("BUSY in the session") << "busy session" << 1;
        QTest::newRow("link unloaded") << "unload" << 0;
    }
    void stoppedLinkEndsTheCall()
    {
        QFETCH(QString, stop);
        QFETCH(int, busyBoxes);
        UdpFixture f;
        IpCarrier::setTiming({300, {400, 400, 400, 400}});
        if (stop == "busy login") {
            f.sim.setBusy(true);
        } else {
            QVERIFY(connectLink(f));
            QTimer::singleShot(50, [&] {
                if (stop == "unload")
                    FrmUDP::unload();
                else
                    f.sim.sendToPc("BUSY");
            });
        }
        Variables::TypeCom = LinkKind::Ip;
        f.sim.clearReceived();
        // Nobody answers at address 1: without the stop, four tries.
        QCOMPARE(EnvoiTrameRS485(1, 0, AccessRead, 1, 1), QByteArray("NOK"));
        QVERIFY(!FrmUDP::instance());
        QCOMPARE(f.sim.receivedCount("CONNECT"), stop == "busy login" ? 1 : 0);
        for (const QByteArray &datagram : f.sim.received())
            QVERIFY2(!datagram.startsWith("USER:"), datagram.constData()); // no new login
        QCOMPARE(f.bus.framesFromPc().size(), stop == "busy login" ? 0 : 1);
        QCOMPARE(f.prompter.messageTexts(), QStringList(busyBoxes, TexteTraduction(LinkMessage::OstrelAlreadyInUse)));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
    }

    void carrierOpensAndClosesTheLink()
    {
        UdpFixture f;
        IpCarrier &carrier = IpCarrier::instance();
        QVERIFY(!carrier.isOpen());
        QVERIFY(carrier.open());
        QVERIFY(carrier.isOpen());
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        QCOMPARE(Link::currentCarrier(), &carrier);
        carrier.close();
        QVERIFY(!carrier.isOpen());
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
    }
};

QTEST_MAIN(TestIpCarrier)
#include "tst_ipcarrier.moc"
