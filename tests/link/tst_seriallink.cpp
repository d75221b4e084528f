// The transport over the real QSerialPort against the simulated bus on a
// pseudo-terminal: the poll discipline, retries, faults on the wire, a
// silent or vanished controller, the receive event between sends, and the
// events that run while a frame waits for its answer.
// The transport runs on a clock the test controls (SimClockedSerial): the
// device's answers leave when that clock says so, so that late and on time
// do not depend on how loaded the machine is. Real-time assertions only
// bound from below or with generous ceilings.

#include "link/envoitrame.h"
#include "serialsimfixture.h"
#include "simclockedserial.h"

#include "common/apperror.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(SimFault)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const QByteArray ReadIdentity = hex("10 01 00");

// The program's own serial waits, which these tests run on.
constexpr SerialCarrier::Timing Waits{};
// How far a late answer sits from the end of the wait it is measured
// against, on the test's clock.
constexpr int Margin = 100;
// The controller's polls keep real time: it listens long enough after each
// poll for a stalled test to still send in its window, and short enough
// that a poll the transport read and left unanswered is followed by the
// next one well within the transport's wait for it.
constexpr int ListenWindowMs = 1000;
static_assert(ListenWindowMs * 2 <= Waits.pollWindowMs);
// How long the controller listens after a poll it sends right behind an
// answer: far beyond any stall of a loaded machine.
constexpr int PollBehindListenMs = 20000;
// A poll period that no test outlasts: a controller that has not polled yet.
constexpr int NoPollYetMs = 3600 * 1000;
// Within this bytes the simulator sends reach the program, however loaded
// the machine.
constexpr int ArrivalMs = 20000;
const QByteArray Identity = QByteArray("\x02") + "CLIENT" + "V3.1" + "MAISON DUPONT   ";
// An answer that keeps the program waiting, well inside the first try's
// data wait.
constexpr int LateAnswerMs = Waits.dataMs / 5;

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT

    // A fresh simulated bus (pollPeriodMs 0: without a polling controller),
    // the serial host loaded on it, and the transport on the test's clock.
    void startBus(int pollPeriodMs = 30)
    {
        m_clock.reset();
        m_sim.reset();
        m_sim = std::make_unique<SerialSimFixture>(pollPeriodMs, ListenWindowMs);
        QVERIFY(m_sim->started);
        QVERIFY(m_sim->load());
        m_clock = std::make_unique<SimClockedSerial>(m_sim->comm(), m_sim->bus);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        startBus();
        m_sim->bus.setHandler(1, 0x10, [](const SimFrame &f) {
            return f.isRead() ? SimAnswer::withData(Identity) : SimAnswer::ack();
        });
    }
    void cleanup()
    {
        m_clock.reset();
        m_sim.reset();
        m_env.reset();
    }

    void everyFrameFollowsAPoll()
    {
        for (int i = 0; i < 5; ++i)
            QCOMPARE(EnvoiTrameRS485(1, 0, hex("02 00 00 01"), 0, 3), QByteArray("OK"));
        QCOMPARE(EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3), Identity);

        const QList<SimRecord> records = m_sim->bus.records();
        const QByteArray poll = m_sim->bus.pollBytes();
        int fromPc = 0;
        for (int i = 0; i < records.size(); ++i) {
            if (records.at(i).direction != SimRecord::Direction::FromPc)
                continue;
            ++fromPc;
            QVERIFY2(records.at(i).accepted, "the controller was not listening");
            QVERIFY(i > 0);
            QCOMPARE(records.at(i - 1).bytes, poll);
        }
        QCOMPARE(fromPc, 6);
        QCOMPARE(m_sim->torvik->state().accessValue, 1);
    }

    // The controller polls again right behind its answer, so that the
    // program reads both in one go: the next frame goes out on that poll.
    // The controller does not poll again while it listens, so a program
    // that dropped the poll would wait out its whole window for nothing.
    void pollReadWithTheAnswerInvitesTheNextFrame()
    {
        m_sim->bus.setPollBehindAnswers(PollBehindListenMs);
        QCOMPARE(EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3), Identity);
        const qint64 answeredAt = m_clock->nowMs();
        QCOMPARE(EnvoiTrameRS485(1, 0, hex("02 00 00 01"), 0, 3), QByteArray("OK"));
        QVERIFY2(m_clock->nowMs() - answeredAt < Waits.acknowledgementMs, "the transport waited for another poll");

        const QList<SimRecord> records = m_sim->bus.records();
        const QByteArray poll = m_sim->bus.pollBytes();
        int pollsBetween = 0; // between the two frames of the program
        int fromPc = 0;
        for (const SimRecord &r : records) {
            if (r.direction == SimRecord::Direction::ToPc && r.bytes == poll && fromPc == 1)
                ++pollsBetween;
            if (r.direction != SimRecord::Direction::FromPc)
                continue;
            QVERIFY2(r.accepted, "the controller was not listening");
            if (++fromPc == 2)
                break;
        }
        QCOMPARE(fromPc, 2);
        QCOMPARE(pollsBetween, 1);
    }

    // Faults that cost a try are played on acknowledged writes (0.5 s a
    // try) to keep the run short; the others on a data read.
    void faultsOnTheWire_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("framesSent");

        const QByteArray OK("OK");
        QTest::newRow("no answer twice, third try answers") << SimFault::silence() << 2 << false << OK << 3;
        QTest::newRow("no answer at all") << SimFault::silence() << 3 << false << QByteArray("NOK") << 3;
        QTest::newRow("junk before the answer") << SimFault::junkBefore("\x01\x02zz") << 1 << true << Identity << 1;
        QTest::newRow("answer in two writes") << SimFault::split(5, 40) << 1 << true << Identity << 1;
        QTest::newRow("bad check byte: next try") << SimFault::badCheck() << 1 << false << OK << 2;
        // Late answers, just inside or just after the wait they end.
        QTest::newRow("acknowledgement late but within the wait")
            << SimFault::late(Waits.acknowledgementMs - Margin) << 1 << false << OK << 1;
        QTest::newRow("acknowledgement later than the wait: next try")
            << SimFault::late(Waits.acknowledgementMs + Margin) << 1 << false << OK << 2;
        QTest::newRow("data late but within the wait")
            << SimFault::late(Waits.dataMs - Margin) << 1 << true << Identity << 1;
        QTest::newRow("data later than the wait: next try")
            << SimFault::late(Waits.dataMs + Margin) << 1 << true << Identity << 2;
        QTest::newRow("answer cut short: next try") << SimFault::truncate(3) << 1 << false << OK << 2;
        QTest::newRow("answer of the wrong length is handed over as is")
            << SimFault::wrongLength(-5) << 1 << true << Identity.left(Identity.size() - 5) << 1;
    }
    void faultsOnTheWire()
    {
        QCOMPARE(SerialCarrier::timing().dataMs, Waits.dataMs);
        QCOMPARE(SerialCarrier::timing().acknowledgementMs, Waits.acknowledgementMs);
        QFETCH(SimFault, fault);
        QFETCH(int, count);
        QFETCH(bool, read);
        QFETCH(QByteArray, result);
        QFETCH(int, framesSent);

        m_sim->bus.injectFault(fault, count);
        const QByteArray payload = read ? ReadIdentity : hex("02 00 00 01");
        QCOMPARE(EnvoiTrameRS485(1, 0, payload, read ? 27 : 0, 3), result);
        QCOMPARE(m_sim->bus.framesFromPc().size(), framesSent);
        // The next call is not disturbed by what the fault left behind.
        QCOMPARE(EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3), Identity);
    }

    // A controller silent before its first poll: the line holds nothing
    // that could invite a frame, however late the program reads it.
    void silentControllerGetsNothingSent()
    {
        startBus(NoPollYetMs);
        m_sim->bus.setSilent(true);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(EnvoiTrameRS485(1, 0, hex("02 00 00 01"), 0, 3), QByteArray("NOK"));
        QVERIFY(timer.elapsed() >= 1900);
        QVERIFY(m_sim->bus.framesFromPc().isEmpty());
    }

    // The adapter is pulled out: the port is closed and the call ends; it
    // never goes on listening to a dead device.
    void vanishedAdapterClosesThePort()
    {
        m_sim->pty.hangUp();
        const qint64 startedAt = m_clock->nowMs();
        QByteArray result;
        try {
            result = EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3);
        } catch (const AppError &) {
            result = "error";
        }
        QVERIFY(result == "NOK" || result == "error");
        QVERIFY(!m_sim->comm().isOpen());
        // On the transport's clock: less than one wait for the controller's
        // invitation.
        QVERIFY2(m_clock->nowMs() - startedAt < Waits.pollWindowMs, "the transport kept waiting on a dead port");
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
    }

    void receiveEventParsesSpontaneousReports()
    {
        const QByteArray id = hex("11 22 33 44 55 66 77 88");
        m_sim->bus.stopPolling();
        m_sim->bus.sendSpontaneous({3, 24, hex("00 00 05") + id + hex("04")});
        QTRY_COMPARE_WITH_TIMEOUT(IDBoutonRecu.ID, id, ArrivalMs);
        QCOMPARE(IDBoutonRecu.Module, qint16(4));
        QCOMPARE(IDBoutonRecu.NouvelAppui, qint16(255));
    }

    void receiveEventKeepsOut_data()
    {
        QTest::addColumn<bool>("sending");
        QTest::addColumn<QString>("typeCom");
        QTest::newRow("while a send waits") << true << QStringLiteral("USB");
        QTest::newRow("on the IP link") << false << QStringLiteral("IP");
    }
    void receiveEventKeepsOut()
    {
        QFETCH(bool, sending);
        QFETCH(QString, typeCom);
        // A bus without polls: the report is all that comes in.
        startBus(0);
        TorvikCOMRS485::EnvoiEnCours = sending;
        Variables::TypeCom = LinkKinds::fromSettingsText(typeCom);
        // The receive event that saw the whole report (the program's own
        // handler, connected first, has run by then).
        bool wholeReportSeen = false;
        const QMetaObject::Connection seen = connect(&m_sim->comm(), &SerialCarrier::commEvent, this,
                                                     [&] { wholeReportSeen = m_sim->comm().inBufferCount() >= 17; });
        m_sim->bus.sendSpontaneous({3, 24, hex("00 00 05 11 22 33 44 55 66 77 88 04")});
        QTRY_VERIFY_WITH_TIMEOUT(wholeReportSeen, ArrivalMs);
        disconnect(seen);
        QVERIFY(IDBoutonRecu.ID.isEmpty());
        QVERIFY(TorvikCOMRS485::TamponReception.isEmpty());
        TorvikCOMRS485::EnvoiEnCours = false;
        Variables::TypeCom = LinkKind::Usb;
    }

    void overflowEmptiesTheInput()
    {
        m_sim->bus.stopPolling();
        m_sim->bus.sendRaw(QByteArray(40, 'x'));
        TorvikCOMRS485::EnvoiEnCours = true; // keep the event out while the bytes come in
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->comm().inBufferCount() >= 40, ArrivalMs);
        TorvikCOMRS485::EnvoiEnCours = false;
        TorvikFComRS485::instance()->MSComm1_OnComm(SerialCarrier::EvOverflow);
        QCOMPARE(m_sim->comm().inBufferCount(), 0);
        QVERIFY(TorvikCOMRS485::TamponReception.isEmpty());
    }

    void helvanBusWithoutPolls()
    {
        startBus(0);
        m_sim->bus.setHandler(1, 0x10, [](const SimFrame &) { return SimAnswer::withData(Identity); });
        QCOMPARE(EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3), Identity);
        QCOMPARE(EnvoiTrameRS485(60, 0, hex("2D 00 00"), 0, 1), QByteArray("NOK")); // nobody at 60
        QCOMPARE(m_sim->bus.pollCount(), 0);
    }

    // The host's "Send Log Off": command 0D to the typed address, five
    // tries; the button comes back unless the result is NOK.
    void sendLogOff_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("framesSent");
        QTest::newRow("a module that answers") << QStringLiteral("60") << true << 1;
        QTest::newRow("nobody there") << QStringLiteral("61") << false << 5;
    }
    void sendLogOff()
    {
        QFETCH(QString, address);
        QFETCH(bool, enabled);
        QFETCH(int, framesSent);
        startBus(0);
        m_sim->bus.setStationHandler(60, SimBus::acknowledgeWrites());
        QCOMPARE(TorvikFComRS485::instance()->Command5_Click(address), enabled);
        const QList<SimFrame> frames = m_sim->bus.framesFromPc();
        QCOMPARE(frames.size(), framesSent);
        QCOMPARE(frames.first(), (SimFrame{quint8(address.toInt()), 0, hex("0D 00 00 00")}));
    }

    // While a frame waits for its answer the program keeps answering the
    // window system: timers (and with them paints) run during the wait.
    void timersRunWhileAnAnswerIsAwaited()
    {
        m_sim->bus.injectFault(SimFault::late(LateAnswerMs), 1);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        const QByteArray answer = EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3);
        timer.stop();
        QCOMPARE(answer, Identity);
        QVERIFY2(ticks > 0, "no timer ran during the serial wait");
    }

    // An exchange that such a timer starts is refused: it must not take the
    // waiting one's answer.
    void exchangeStartedDuringAWaitIsRefused()
    {
        m_sim->bus.injectFault(SimFault::late(LateAnswerMs), 1);
        QByteArray inner = "not called";
        QTimer::singleShot(0, this, [&] { inner = EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3); });
        QCOMPARE(EnvoiTrameRS485(1, 0, ReadIdentity, 27, 3), Identity);
        QCOMPARE(inner, QByteArray("NOK"));
        QCOMPARE(m_sim->bus.framesFromPc().size(), 1);
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SerialSimFixture> m_sim;
    std::unique_ptr<SimClockedSerial> m_clock;
};

QTEST_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
