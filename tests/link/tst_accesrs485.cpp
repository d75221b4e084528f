// The link gate: take and release with a Torvik (serial port opened and
// closed, access asked, retry question) and with a Helvan (port only).

#include "common/forms/widgetui.h"
#include "link/accesrs485.h"
#include "linktestkit.h"
#include "serialsimfixture.h"

#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QGuiApplication>
#include <QtTest>

namespace {

bool hourglass()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// The access command as the simulated controller would receive it.
QByteArray accessWrite(int value)
{
    return QByteArray::fromHex("020000") + char(value);
}

} // namespace

class TestAccesRS485 : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        WidgetUi::install(); // the wait pointer is the screen's
        m_env = std::make_unique<TestEnvironment>();
    }
    void cleanup()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        m_env.reset();
    }

    void torvikTakeAndReleaseOverTheSerialPort()
    {
        // The controller listens a second after each poll, and the transport
        // waits for each answer as the bus decided about its frame. A stall
        // of a loaded machine longer than the listen window costs a try the
        // controller does not hear: only the frames it heard are counted.
        SerialSimFixture sim(30, 1000);
        QVERIFY(sim.load());
        sim.useDecidedWaits();
        sim.comm().close();
        ScriptedPrompter prompter;

        QVERIFY(AccesRS485(1));
        QVERIFY(sim.comm().isOpen());
        QCOMPARE(Variables::RetourCom, QStringLiteral("OK"));
        QVERIFY(hourglass());
        SimTorvik::State state = sim.torvik->state();
        QCOMPARE(state.accessWrites, 1);
        QCOMPARE(state.accessReads, 1);
        QCOMPARE(state.accessValue, 1);

        QVERIFY(AccesRS485(0));
        QVERIFY(!sim.comm().isOpen());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(sim.torvik->state().accessValue, 0);
        QVERIFY(prompter.messages.isEmpty());

        const QList<SimFrame> frames = sim.bus.framesHeardFromPc();
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames.at(0).payload, accessWrite(1));
        QCOMPARE(frames.at(1).payload, QByteArray::fromHex("020100"));
        QCOMPARE(frames.at(2).payload, accessWrite(0));
    }

    // A silent controller: two passes, then the question; No gives up.
    // The release of a silent controller is not acknowledged, but the port
    // is closed all the same.
    void torvikSilentOverTheSerialPort()
    {
        SerialSimFixture sim;
        SerialSimFixture::useShortWaits();
        QVERIFY(sim.load());
        sim.bus.setSilent(true);
        ScriptedPrompter prompter;
        prompter.answerMessage(Prompter::No);

        QVERIFY(!AccesRS485(1));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(sim.comm().isOpen());
        QVERIFY(hourglass());

        QVERIFY(!AccesRS485(0));
        QCOMPARE(Variables::RetourCom, QStringLiteral("ComRS232NOK"));
        QVERIFY(!sim.comm().isOpen());
    }

    // On the IP link the gate talks through the UDP carrier and leaves the
    // serial port alone; the retry question is asked until No.
    // On the UDP link a silent command costs its four tries: an access
    // write 4 x 1 s, an access read 2 + 5 + 10 + 15 s, so a pass is 36 s of
    // the fake clock. The controller starts answering at a given moment.
    void retryQuestion_data()
    {
        QTest::addColumn<QList<int>>("answers"); // QMessageBox buttons, in order
        QTest::addColumn<int>("answersFromMs");  // -1: never
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("questions");

        QTest::newRow("answers at once") << QList<int>{} << 0 << true << 0;
        QTest::newRow("answers in the second pass") << QList<int>{} << 40000 << true << 0;
        QTest::newRow("silent, No") << QList<int>{Prompter::No} << -1 << false << 1;
        QTest::newRow("silent, Yes then No") << QList<int>{Prompter::Yes, Prompter::No} << -1 << false << 2;
        QTest::newRow("Yes, then it answers") << QList<int>{Prompter::Yes} << 80000 << true << 1;
    }
    void retryQuestion()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, answersFromMs);
        QFETCH(bool, result);
        QFETCH(int, questions);

        FakeLink link(FakeCarrier::Kind::Udp);
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        ScriptedPrompter prompter;
        for (int a : answers)
            prompter.answerMessage(Prompter::Button(a));
        link.carrier.onWrite = [&](const QByteArray &frame, qint64 at) {
            if (answersFromMs < 0 || at < answersFromMs)
                return;
            const bool read = frame.mid(4, 3) == QByteArray::fromHex("020100");
            link.carrier.arriveAt(at + 5, read ? frameBytes(0, 1, QByteArray(1, '\1')) : ackFrame());
        };

        QCOMPARE(AccesRS485(1), result);
        QVERIFY(hourglass()); // before any lookup of texts, which resets the pointer
        QCOMPARE(prompter.messages.size(), questions);
        for (const Prompter::Message &m : prompter.messages) {
            QCOMPARE(m.text, TexteTraduction(49) + QLatin1Char('\r') + TexteTraduction(268));
            QCOMPARE(m.title, TexteTraduction(401));
            QCOMPARE(m.buttons, Prompter::Yes | Prompter::No);
            QCOMPARE(m.icon, Prompter::Icon::Warning);
        }
    }

    void torvikOnIpLeavesTheSerialPortAlone()
    {
        SerialSimFixture sim;
        QVERIFY(sim.load());
        FakeClock clock;
        FakeCarrier udp(clock, FakeCarrier::Kind::Udp);
        Link::registerCarrier(LinkKind::Ip, &udp);
        Variables::TypeCom = LinkKind::Ip;
        udp.onWrite = [&](const QByteArray &frame, qint64 at) {
            udp.arriveAt(at + 5, frame.size() == 8 ? frameBytes(0, 1, "\1") : ackFrame());
        };
        Link::setClock(&clock);

        sim.comm().close();
        QVERIFY(AccesRS485(1));
        QVERIFY(!sim.comm().isOpen());
        sim.comm().open();
        QVERIFY(AccesRS485(0));
        QVERIFY(sim.comm().isOpen());
        QVERIFY(sim.bus.framesFromPc().isEmpty());

        Link::setClock(nullptr);
        Link::registerCarrier(LinkKind::Ip, nullptr);
    }

    void helvanOnlyOpensAndCloses()
    {
        SerialSimFixture sim(0);
        QVERIFY(sim.load());
        sim.comm().close();
        QVERIFY(AccesRS485(1));
        QVERIFY(sim.comm().isOpen());
        QVERIFY(!AccesRS485(0));
        QVERIFY(!sim.comm().isOpen());
        QVERIFY(sim.bus.framesFromPc().isEmpty());
    }

    // The Helvan take is decided before the port is touched: a port that
    // does not open is reported, and the take still says yes.
    void helvanTakeOnAMissingPort()
    {
        SerialSimFixture sim(0);
        QVERIFY(sim.load());
        SerialSimFixture::pointPortAt(SerialSimFixture::Port, QStringLiteral("/nonexistent/tty"));
        ScriptedPrompter prompter;
        QVERIFY(AccesRS485(1));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains(QStringLiteral("AccesRS485")));
        QVERIFY(!sim.comm().isOpen());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestAccesRS485)
#include "tst_accesrs485.moc"
