// The connected Helvan mode end to end: the real serial carrier against
// the simulated Helvan bus behind a pseudo-terminal. Presence verdicts,
// reset, learning, recording and configuration, frame for frame as the
// simulator received them. The presence verdicts have their own program.

#include "helvan/presence.h"
#include "helvan/helvansession.h"

#include "helvanfixture.h"
#include "helvane2efixture.h"
#include "common/translation.h"

using namespace HelvanFixture;

namespace {

// Collects every last-press caption the link reports; its sound box always reads as unticked.
class PressRecorder : public Link::HelvanScreen
{
public:
    QStringList captions;
    void setLastPressCaption(const QString &caption) override { captions.append(caption); }
    bool soundSignalTicked() const override { return false; }
};

} // namespace

// A bench that fails to start fails init, so no test runs without its pseudo-terminal.
class TestHelvanEndToEnd : public QObject
{
    Q_OBJECT

    HelvanSerialBus b;

private slots:
    void init() { QVERIFY(b.start()); }
    void cleanup() { b.stop(); }

    void resetFrameForFrameWithItsStop()
    {
        b.fillBus();
        // Module 3 stays quiet on the association clear of slot 0.
        b.helvan->silenceOn(3, '5', 0);
        listModules({1, 3}, {2});
        ResetHelvan();
        QList<QByteArray> expected{QByteArray("B\0\0\0\0\0", 6)};
        for (int j = 0; j < 32; ++j)
            expected.append(QByteArray(1, '3') + char(j) + QByteArray(8, '\xFF'));
        for (int j = 0; j < 32; ++j)
            expected.append(QByteArray(1, '5') + char(j) + QByteArray(6, '\0'));
        expected.append(QByteArray(1, '8') + '\0' + QByteArray(5, '\xFF'));
        // Input module n is addressed at 19 + n, so 20 is module 1 and 22 is module 3.
        QCOMPARE(b.received(20), expected);
        // The first 34 frames are the 'B', 32 slot clears and the first association clear; the
        // reset stops there and reports message 232 once.
        QCOMPARE(b.received(22), expected.mid(0, 34)); // stops at the association of slot 0
        QVERIFY(isErased(b.helvan->zef(1)));
        QCOMPARE(b.prompter->messages.size(), 1);
        QCOMPARE(b.prompter->messages.first().text, TexteTraduction(232));
    }

    void learningAndRecording()
    {
        b.fillBus();
        listModules({1, 3}, {2});
        PressRecorder screen;
        Link::setHelvanScreen(&screen);
        HelvanSession session;
        session.learningMode(false, 2, 4);
        session.learningMode(true, 2, 5);
        // Every input gets each mode; the first mode byte is 02 for false and 01 for true,
        // followed by output module 2 and relay 4 or 5.
        QCOMPARE(b.received(), (QList<QByteArray>{QByteArray::fromHex("3102020400"), QByteArray::fromHex("3102020400"),
                                                QByteArray::fromHex("3101020500"), QByteArray::fromHex("3101020500")}));
        const QByteArray id = QByteArray::fromHex("A1A2A3A4A5A6A7A8");
        b.helvan->press(3, id);
        // The press report reaches the screen through the receive parser.
        QTRY_COMPARE(screen.captions.size(), 1);
        QVERIFY(screen.captions.first().startsWith(TexteTraduction(266) + QStringLiteral("3 ")));
        QVERIFY(isAssociated(b.helvan->zef(3), id, 0x02, 0x05));

        // Entry 1 of the inputs is module 3, address 22.
        session.chooseModule(1);
        session.recordingMode(ZefMode::SpecialFunction::CutAll1);
        QCOMPARE(b.received(22).last(), QByteArray::fromHex("3100000001"));
        b.helvan->press(3, id);
        QVERIFY(session.useModeToAll());
        QCOMPARE(b.received().mid(b.received().size() - 2),
                 (QList<QByteArray>{QByteArray::fromHex("3100010000"), QByteArray::fromHex("3100010000")}));
        QCOMPARE(b.helvan->zef(3).mode, QByteArray::fromHex("00010000"));
        QVERIFY(b.helvan->zef(3).indices.at(0) != '\xFF');
    }

    void configurationReadAndWrite()
    {
        b.fillBus();
        listModules({1, 3}, {2});
        HelvanSession session;
        session.chooseModule(1);
        const HelvanSession::ConfigRead read = session.readConfiguration();
        QVERIFY(read.complete);
        QCOMPARE(*read.flags, filledModule(3).flags);
        // 90 is filledModule(3)'s first timer, 30 × 3.
        QCOMPARE(*read.timers[0], quint16(90));
        QVERIFY(session.writeConfiguration(0x12, {1, 2, 3}));
        // After the '9' read and the three '7' timer reads, the write sends the new flags with the
        // indices it read, then each timer with its index and a big-endian value, so 1 becomes 00
        // 01.
        QCOMPARE(b.received(22), (QList<QByteArray>{"9", QByteArray("7\0", 2), QByteArray("7\1", 2), QByteArray("7\2", 2),
                                                  QByteArray("8\x12", 2) + filledModule(3).indices,
                                                  QByteArray("6\0\0\1", 4), QByteArray("6\1\0\2", 4),
                                                  QByteArray("6\2\0\3", 4)}));
        QCOMPARE(b.helvan->zef(3).flags, quint8(0x12));
        QCOMPARE(b.helvan->zef(3).timers, (std::array<quint16, 3>{1, 2, 3}));
    }

};

QTEST_MAIN(TestHelvanEndToEnd)
#include "tst_helvan_e2e.moc"
