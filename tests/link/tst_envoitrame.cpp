// The transport: frame bytes, waits, tries and the poll discipline, against
// a fake clock and a scripted carrier.

#include "linktestkit.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "link/envoitrame.h"
#include "link/receiveparser.h"
#include "common/uihooks.h"
#include "common/variables.h"

#include "common/apperror.h"

#include <QtTest>
#include <utility>

namespace {

// Drives EnvoiTrameRS485 and TrameRS485 against a FakeLink whose fake clock runs through each wait
// and whose scripted carrier delivers bytes at set milliseconds, so results, write counts and
// elapsed time can be compared exactly. Each test sets the controller mode through Variables,
// scripts the device's replies in the carrier's onWrite hook, makes one call, then reads back the
// returned bytes, the writes with their times and the clock. The rows fix the frame layout, the
// waits and tries on each link, the poll windows Torvik needs on the serial bus, and the refusals:
// oversized payloads, closed or dying ports and calls nested inside another call's wait. Every
// call is expected to leave TorvikCOMRS485::EnvoiEnCours cleared. hex turns spaced hexadecimal
// text into bytes by dropping the spaces before QByteArray::fromHex.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// How the scripted device answers each frame the PC writes (10 ms later).
enum class Device { Silent, Acks, Answers, AcksInsteadOfData, AnswersSecondTry };

// The payload the answering device sends back, framed with destination 0 and source 1; rows that
// expect it compare it with the returned bytes, so the transport hands back only the payload,
// without the frame around it.
const QByteArray AnswerPayload = hex("2A 01 FF 23");

} // namespace

// Registered so that QTest::addColumn and QFETCH can carry these enum values in data rows.
Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(FakeCarrier::Kind)

class TestEnvoiTrame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Shipped::None);
        // Tracing stays off unless a test turns it on, because retryTraces shows that debug mode
        // adds Retry lines.
        Variables::ModeDebug = 0;
    }
    void cleanup() { m_env.reset(); }

    // In every row the frame is 23, destination, source, a count N equal to the payload length
    // plus one, the payload, then one last byte that is the XOR of the payload bytes: 21 for "!",
    // 23^3F^23 = 3F for "#?#", and 00 for an empty payload or for 254 bytes of 01.
    void frameLayout_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("source");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");

        QTest::newRow("empty payload") << 1 << 0 << QByteArray() << hex("23 01 00 01 00");
        QTest::newRow("worked example") << 1 << 0 << hex("06 00 00 00 00 00 40 01 00 02 00 00 02 00 00 00")
                                        << hex("23 01 00 11 06 00 00 00 00 00 40 01 00 02 00 00 02 00 00 00 47");
        // A 23 inside the payload is copied as it is, so only the count N marks where the frame
        // ends.
        QTest::newRow("hash inside the payload is not escaped") << 60 << 0 << QByteArray("#?#")
                                                                << hex("23 3C 00 04 23 3F 23 3F");
        QTest::newRow("source and destination as given") << 0 << 6 << QByteArray("!") << hex("23 00 06 02 21 21");
        // 254 is the longest payload, because N = 254 + 1 = 255 still fits in one byte;
        // payloadOf255BytesIsRefused covers the next size up.
        const QByteArray longest(254, '\x01');
        QTest::newRow("254 bytes: N is 255")
            << 1 << 0 << longest << (hex("23 01 00 FF") + longest + QByteArray(1, '\0'));
    }
    void frameLayout()
    {
        QFETCH(int, destination);
        QFETCH(int, source);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        QCOMPARE(TrameRS485(quint8(destination), quint8(source), payload), frame);
    }

    void payloadOf255BytesIsRefused()
    {
        FakeLink link;
        Variables::GlobalMode = ControllerKind::Helvan;
        // The oversized payload throws AppError before anything is written, and the in-progress
        // flag is cleared on this path too.
        QVERIFY_THROWS_EXCEPTION(AppError, EnvoiTrameRS485(1, 0, QByteArray(255, 'x'), 0, 1));
        QVERIFY(link.carrier.writes.isEmpty());
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
    }

    void waitsAndTries_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<FakeCarrier::Kind>("kind");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("answerLength");
        QTest::addColumn<int>("tries");
        QTest::addColumn<Device>("device");
        QTest::addColumn<int>("pollEvery"); // ms; 0: the controller never polls
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("writes");
        // Fake milliseconds from the start of the call until it returns.
        QTest::addColumn<int>("elapsed");

        const auto S = FakeCarrier::Kind::Serial;
        const auto U = FakeCarrier::Kind::Udp;
        const QString H = QStringLiteral("Helvan");
        const QString T = QStringLiteral("Torvik");
        const QByteArray OK("OK"), NOK("NOK");

        // Worked times: an ack 10 ms after the write gives 10. A silent serial device costs 500 ms
        // per ack try and 2000 ms per data try, so three tries give 1500 and 6000.
        QTest::newRow("serial ack") << H << S << 0 << 0 << 3 << Device::Acks << 0 << OK << 1 << 10;
        QTest::newRow("serial ack waits 0.5 s a try") << H << S << 0 << 0 << 3 << Device::Silent << 0 << NOK << 3 << 1500;
        QTest::newRow("serial data waits 2 s a try") << H << S << 0 << 4 << 3 << Device::Silent << 0 << NOK << 3 << 6000;
        // Helvan adds 20 ms after a data answer, giving 10 + 20 = 30, and on the second try 2000 +
        // 10 + 20 = 2030.
        QTest::newRow("helvan pauses 20 ms after data") << H << S << 0 << 4 << 3 << Device::Answers << 0 << AnswerPayload << 1 << 30;
        QTest::newRow("answer on the second try") << H << S << 0 << 4 << 3 << Device::AnswersSecondTry << 0 << AnswerPayload << 2 << 2030;
        // Data arriving while only an ack is awaited still ends the wait with OK. An ack arriving
        // during a data wait ends it with NOK, with no further try.
        QTest::newRow("ack wait ends on data, no pause") << H << S << 0 << 0 << 3 << Device::Answers << 0 << OK << 1 << 10;
        QTest::newRow("data wait ending on ack is NOK") << H << S << 0 << 4 << 3 << Device::AcksInsteadOfData << 0 << NOK << 1 << 10;
        // From source 1, a call that wants no answer writes once and returns OK at elapsed 0; a
        // call that wants an answer waits the full 2000 ms.
        QTest::newRow("source 1 without answer: OK at once") << H << S << 1 << 0 << 3 << Device::Silent << 0 << OK << 1 << 0;
        QTest::newRow("source 1 with answer waits") << H << S << 1 << 4 << 1 << Device::Silent << 0 << NOK << 1 << 2000;
        // Over UDP the tries argument is ignored: four writes go out for tries 1 or 9. Data waits
        // grow 2, 5, 10 and 15 s, 32000 in all, and ack waits are 1 s each, 4000 in all.
        QTest::newRow("ip: 4 tries, data 2+5+10+15 s") << H << U << 0 << 4 << 1 << Device::Silent << 0 << NOK << 4 << 32000;
        QTest::newRow("ip: ack waits 1 s") << T << U << 0 << 0 << 9 << Device::Silent << 0 << NOK << 4 << 4000;
        QTest::newRow("ip: torvik takes no pause") << T << U << 0 << 4 << 3 << Device::Answers << 0 << AnswerPayload << 1 << 10;
        QTest::newRow("ip: helvan pause") << H << U << 0 << 4 << 3 << Device::Answers << 0 << AnswerPayload << 1 << 30;
        QTest::newRow("ip: torvik does not wait for polls") << T << U << 0 << 0 << 3 << Device::Acks << 0 << OK << 1 << 10;
        // Torvik on the serial bus writes only right after a controller poll. With no poll it
        // listens for one 2000 ms window and writes nothing; with polls every 300 ms the first
        // write is at 300 and the ack at 310.
        QTest::newRow("torvik: silent bus, one window, nothing sent") << T << S << 0 << 0 << 3 << Device::Silent << 0 << NOK << 0 << 2000;
        QTest::newRow("torvik: sends right after the poll") << T << S << 0 << 0 << 3 << Device::Acks << 300 << OK << 1 << 310;
        QTest::newRow("torvik: each try waits for a new poll") << T << S << 0 << 0 << 3 << Device::Silent << 300 << NOK << 3 << 2000;
        QTest::newRow("torvik: data answer, no pause") << T << S << 0 << 4 << 3 << Device::Answers << 300 << AnswerPayload << 1 << 310;
    }
    void waitsAndTries()
    {
        QFETCH(QString, mode);
        QFETCH(FakeCarrier::Kind, kind);
        QFETCH(int, source);
        QFETCH(int, answerLength);
        QFETCH(int, tries);
        QFETCH(Device, device);
        QFETCH(int, pollEvery);
        QFETCH(QByteArray, result);
        QFETCH(int, writes);
        QFETCH(int, elapsed);

        FakeLink link(kind);
        // GlobalMode comes from the row's settings text, and TypeCentrale is 1 only for Torvik.
        Variables::GlobalMode = ControllerKinds::fromSettingsText(mode);
        Variables::TypeCentrale = mode == QLatin1String("Torvik") ? 1 : 0;
        // An answer of an earlier call must never come back as this one's.
        TorvikCOMRS485::DonneesReponse = QByteArrayLiteral("stale answer");
        // Polls are scheduled up to 60 s, well past the longest expected wait of 32 s.
        if (pollEvery > 0) {
            for (int t = pollEvery; t < 60000; t += pollEvery)
                link.carrier.arriveAt(t, pollFrame());
        }
        int written = 0;
        // The hook runs at each write with that write's fake time, so replies arrive 10 ms after
        // whichever try sent them; written counts the tries for AnswersSecondTry.
        link.carrier.onWrite = [&](const QByteArray &, qint64 at) {
            ++written;
            switch (device) {
            case Device::Silent: break;
            case Device::Acks:
            case Device::AcksInsteadOfData: link.carrier.arriveAt(at + 10, ackFrame()); break;
            case Device::Answers: link.carrier.arriveAt(at + 10, frameBytes(0, 1, AnswerPayload)); break;
            case Device::AnswersSecondTry:
                if (written == 2)
                    link.carrier.arriveAt(at + 10, frameBytes(0, 1, AnswerPayload));
                break;
            }
        };

        // answerLength 0 means only an ack is awaited, which is why those rows return OK and not a
        // payload.
        const QByteArray answer = EnvoiTrameRS485(1, quint8(source), hex("02 01 00"), quint8(answerLength), quint8(tries));

        QCOMPARE(answer, result);
        QCOMPARE(link.carrier.writes.size(), writes);
        QCOMPARE(link.carrier.elapsed(), qint64(elapsed));
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
        // Each try writes the same frame again, built with the row's source.
        for (const FakeCarrier::Write &w : link.carrier.writes)
            QCOMPARE(w.frame, frameBytes(1, quint8(source), hex("02 01 00")));
        // With polling on, each write time must be a multiple of the poll period, that is, it must
        // fall on a poll.
        if (pollEvery > 0) {
            for (const FakeCarrier::Write &w : link.carrier.writes)
                QVERIFY2(w.atMs % pollEvery == 0, "a frame went out without a poll just before it");
        }
    }

    // Bytes that are not a poll keep the poll wait going for another window
    // (at most five); a poll with something behind it does not count.
    void pollWindows_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("elapsed");

        const QByteArray partial = hex("23 3C"); // the start of a frame to another station
        // The partial at 1000 lies inside the first 2000 ms window, so a second window opens and
        // the poll at 2500 is taken: the write is at 2500 and the ack at 2510.
        QTest::newRow("partial frame, then a poll in the next window")
            << QList<qint64>{1000, 2500} << QList<QByteArray>{partial, pollFrame()} << QByteArray("OK") << 1 << 2510;
        // Each partial, 2000 ms apart, opens another window, but the fifth window ends at 10000,
        // before the poll at 11000, so nothing is sent.
        QTest::newRow("five windows at most")
            << QList<qint64>{1000, 3000, 5000, 7000, 9000, 11000}
            << QList<QByteArray>{partial, partial, partial, partial, partial, pollFrame()} << QByteArray("NOK") << 0
            << 10000;
        // A poll with bytes behind it does not count, and per the expected 2000 the wait ends with
        // the first window.
        QTest::newRow("poll followed by more bytes is no poll")
            << QList<qint64>{500, 1500} << QList<QByteArray>{pollFrame() + "zz", pollFrame() + frameBytes(60, 0, "x")}
            << QByteArray("NOK") << 0 << 2000;
        // Another station's whole frame does not end the wait; the poll at 900 is used at once,
        // with the write at 900 and the ack at 910.
        QTest::newRow("traffic of other stations, then the poll")
            << QList<qint64>{200, 900} << QList<QByteArray>{frameBytes(60, 1, "abc"), pollFrame()} << QByteArray("OK")
            << 1 << 910;
    }
    void pollWindows()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QByteArray, result);
        QFETCH(int, writes);
        QFETCH(int, elapsed);

        FakeLink link;
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        for (int i = 0; i < times.size(); ++i)
            link.carrier.arriveAt(times.at(i), arrivals.at(i));
        // Every write is acked 10 ms later, so the elapsed time shows when the frame went out.
        link.carrier.onWrite = [&](const QByteArray &, qint64 at) { link.carrier.arriveAt(at + 10, ackFrame()); };

        QCOMPARE(EnvoiTrameRS485(1, 0, hex("02 00 00 01"), 0, 3), result);
        QCOMPARE(link.carrier.writes.size(), writes);
        QCOMPARE(link.carrier.elapsed(), qint64(elapsed));
    }

    // The controller's next poll can come in the same read as the answer
    // to the previous call: the next call then sends on it at once, as on
    // a poll read on its own; what came behind it still makes it no poll.
    void pollReadWithThePreviousAnswer_data()
    {
        QTest::addColumn<QByteArray>("behindAnswer"); // in the same read as the first call's acknowledgement
        QTest::addColumn<QByteArray>("rest");         // in the next read, 10 ms later
        QTest::addColumn<qint64>("secondWriteAt");

        constexpr qint64 answeredAt = 110; // the first call's acknowledgement, and the second call's start
        constexpr qint64 nextPollAt = 900; // the controller's next poll on its own
        const QByteArray none;
        // The poll sits behind the ack in the same read at 110, so the second call writes at 110
        // without waiting.
        QTest::newRow("the poll alone") << pollFrame() << none << answeredAt;
        QTest::newRow("an answer to nobody waiting, then the poll")
            << frameBytes(0, 1, "late") + pollFrame() << none << answeredAt;
        // The poll is completed only by the read at 120, so the second call writes then.
        QTest::newRow("the poll's first bytes, the rest in the next read")
            << pollFrame().left(3) << pollFrame().mid(3) << answeredAt + 10;
        // With no poll behind the ack, the second call waits for the poll at 900, just as it does
        // when the poll has another station's frame behind it.
        QTest::newRow("nothing") << none << none << nextPollAt;
        QTest::newRow("the poll, then traffic of another station")
            << pollFrame() + frameBytes(60, 1, "abc") << none << nextPollAt;
    }
    void pollReadWithThePreviousAnswer()
    {
        QFETCH(QByteArray, behindAnswer);
        QFETCH(QByteArray, rest);
        QFETCH(qint64, secondWriteAt);

        FakeLink link;
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        // The poll at 100 lets the first call write at once, and its ack at 110 ends that call.
        link.carrier.arriveAt(100, pollFrame());
        if (!rest.isEmpty())
            link.carrier.arriveAt(120, rest);
        link.carrier.arriveAt(900, pollFrame());
        // The first write gets the ack with the row's bytes behind it; the second gets the data
        // answer "new".
        link.carrier.onWrite = [&](const QByteArray &, qint64 at) {
            if (link.carrier.writes.size() == 1)
                link.carrier.arriveAt(at + 10, ackFrame() + behindAnswer);
            else
                link.carrier.arriveAt(at + 10, frameBytes(0, 1, "new"));
        };

        QCOMPARE(EnvoiTrameRS485(1, 0, hex("02 00 00 01"), 0, 3), QByteArray("OK"));
        QCOMPARE(link.carrier.elapsed(), qint64(110));
        // The answer of nobody's call never passes for this one's.
        QCOMPARE(EnvoiTrameRS485(1, 0, hex("10 01 00"), 27, 3), QByteArray("new"));
        QCOMPARE(link.carrier.writes.size(), 2);
        QCOMPARE(link.carrier.writes.at(1).atMs, secondWriteAt);
    }

    void closedSerialPortWarnsThenFails_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("helvan: the write fails") << QStringLiteral("Helvan");
        QTest::newRow("torvik: no poll, NOK") << QStringLiteral("Torvik");
    }
    void closedSerialPortWarnsThenFails()
    {
        QFETCH(QString, mode);
        FakeLink link;
        ScriptedPrompter prompter;
        Variables::GlobalMode = ControllerKinds::fromSettingsText(mode);
        Variables::TypeCentrale = mode == QLatin1String("Torvik") ? 1 : 0;
        // The fake serial carrier reports itself closed from the start.
        link.carrier.opened = false;

        // Helvan tries to write and throws AppError 8018. Torvik instead waits for a poll it
        // cannot hear and returns NOK within the first 2000 ms window.
        if (mode == QLatin1String("Helvan")) {
            try {
                EnvoiTrameRS485(1, 0, "x", 0, 3);
                QFAIL("a write to a closed port must fail");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), 8018);
            }
        } else {
            QCOMPARE(EnvoiTrameRS485(1, 0, "x", 0, 3), QByteArray("NOK"));
            QVERIFY2(link.carrier.elapsed() < 2000, "a closed port must not be listened to");
        }
        // Both modes write nothing and show exactly one warning with the fixed text, title, icon
        // and button.
        QVERIFY(link.carrier.writes.isEmpty());
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages.first().text, QStringLiteral("Communication Port is closed"));
        QCOMPARE(prompter.messages.first().title, QStringLiteral("Sebrin"));
        QCOMPARE(prompter.messages.first().icon, Prompter::Icon::Warning);
        QCOMPARE(prompter.messages.first().buttons, Prompter::Buttons(Prompter::Ok));
    }

    void ipLinkNeverWarnsAboutTheSerialPort()
    {
        FakeLink ip(FakeCarrier::Kind::Udp);
        // A closed serial carrier on the same clock is registered as the USB carrier while the
        // call goes over UDP, and no message is expected, so this path never checks the serial
        // port.
        FakeCarrier serial(ip.clock, FakeCarrier::Kind::Serial);
        serial.opened = false;
        Link::registerCarrier(LinkKind::Usb, &serial);
        ScriptedPrompter prompter;
        Variables::GlobalMode = ControllerKind::Helvan;
        ip.carrier.onWrite = [&](const QByteArray &, qint64 at) { ip.carrier.arriveAt(at + 5, ackFrame()); };

        QCOMPARE(EnvoiTrameRS485(1, 0, "x", 0, 1), QByteArray("OK"));
        QVERIFY(prompter.messages.isEmpty());
        // Unregistered so the closed carrier does not outlive this test.
        Link::registerCarrier(LinkKind::Usb, nullptr);
    }

    // A port that dies during a wait (adapter pulled out) ends the call at
    // once instead of listening to it until every try has elapsed.
    void deadPortEndsTheCall()
    {
        FakeLink link;
        Variables::GlobalMode = ControllerKind::Helvan;
        link.carrier.closeAfterWaits = 0; // dies during the first wait
        // answerLength 1 makes this a data wait. The throw comes after one write and within the
        // first try's 2000 ms.
        QVERIFY_THROWS_EXCEPTION(AppError, EnvoiTrameRS485(1, 0, hex("02 01 00"), 1, 3));
        QCOMPARE(link.carrier.writes.size(), 1);
        QVERIFY(link.carrier.elapsed() < 2000);
        QVERIFY(!TorvikCOMRS485::EnvoiEnCours);
    }

    void retryTraces_data()
    {
        QTest::addColumn<FakeCarrier::Kind>("kind");
        QTest::addColumn<int>("debug");
        QTest::addColumn<QStringList>("traces");
        // Over IP with debug on, the four tries log Retry 1 to Retry 3, one line for each try
        // after the first. With debug off, or on the serial link, nothing is logged.
        QTest::newRow("ip, debug on") << FakeCarrier::Kind::Udp << 1
                                      << QStringList{QStringLiteral("Retry 1"), QStringLiteral("Retry 2"),
                                                     QStringLiteral("Retry 3")};
        QTest::newRow("ip, debug off") << FakeCarrier::Kind::Udp << 0 << QStringList();
        QTest::newRow("serial, debug on") << FakeCarrier::Kind::Serial << 1 << QStringList();
    }
    void retryTraces()
    {
        QFETCH(FakeCarrier::Kind, kind);
        QFETCH(int, debug);
        QFETCH(QStringList, traces);
        FakeLink link(kind);
        Variables::GlobalMode = ControllerKind::Helvan;
        Variables::ModeDebug = quint8(debug);
        QStringList seen;
        // The sink collects debug lines only around this call and is cleared afterwards, so it
        // does not capture another test's lines or outlive seen.
        UiHooks::setDebugSink([&](const QString &line) { seen.append(line); });
        // No reply is scripted, so every try times out and the retries happen.
        EnvoiTrameRS485(1, 0, "x", 4, 4);
        UiHooks::setDebugSink({});
        QCOMPARE(seen, traces);
    }

    // Waits run events on both links (the serial one its timers and
    // paints), so a timer may call the transport while a call waits; the
    // inner call must not take the outer call's answer or clear its flags.
    void nestedCallDuringAnEventWaitIsRefused_data()
    {
        QTest::addColumn<FakeCarrier::Kind>("kind");
        QTest::newRow("UDP") << FakeCarrier::Kind::Udp;
        QTest::newRow("serial") << FakeCarrier::Kind::Serial;
    }
    void nestedCallDuringAnEventWaitIsRefused()
    {
        QFETCH(FakeCarrier::Kind, kind);
        FakeLink link(kind);
        Variables::GlobalMode = ControllerKind::Torvik;
        QByteArray inner;
        bool innerCalled = false;
        // The hook fires during the outer write. std::exchange lets only the first write make the
        // inner call, which must be refused with NOK and write nothing, while the outer call still
        // gets "outer".
        link.carrier.onWrite = [&](const QByteArray &, qint64 at) {
            link.carrier.arriveAt(at + 10, frameBytes(0, 1, "outer"));
            if (!std::exchange(innerCalled, true))
                inner = EnvoiTrameRS485(1, 0, "y", 3, 1);
        };
        QCOMPARE(EnvoiTrameRS485(1, 0, "x", 3, 1), QByteArray("outer"));
        QCOMPARE(inner, QByteArray("NOK"));
        QCOMPARE(link.carrier.writes.size(), 1);
    }

    // Whatever was in the buffer before a try, and whatever came between
    // the poll and the frame, is not taken for this call's answer.
    void eachTryStartsWithAnEmptyBuffer()
    {
        FakeLink link;
        Variables::GlobalMode = ControllerKind::Helvan;
        // A whole frame left in the receive buffer before the call would otherwise be read as this
        // call's answer.
        TorvikCOMRS485::TamponReception = frameBytes(0, 1, "old answer");
        link.carrier.onWrite = [&](const QByteArray &, qint64 at) {
            link.carrier.arriveAt(at + 10, frameBytes(0, 1, "new"));
        };
        QCOMPARE(EnvoiTrameRS485(1, 0, "x", 3, 1), QByteArray("new"));
    }

private:
    // Rebuilt in init and released in cleanup, so each test function starts from a fresh
    // environment.
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestEnvoiTrame)
#include "tst_envoitrame.moc"
