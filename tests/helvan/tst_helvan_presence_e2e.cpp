// The presence probe of the Helvan bus end to end: the real serial carrier
// against the simulated Helvan bus, each verdict with the frames the
// simulator received.

#include "helvan/presence.h"
#include "helvanfixture.h"
#include "helvane2efixture.h"

class TestHelvanPresenceEndToEnd : public QObject
{
    Q_OBJECT

    HelvanSerialBus b;

private slots:
    void init() { QVERIFY(b.start()); }
    void cleanup() { b.stop(); }

    void presenceVerdicts_data()
    {
        QTest::addColumn<QList<int>>("inputs");
        QTest::addColumn<QList<int>>("outputs");
        QTest::addColumn<int>("verdict");
        const QList<int> lowNumbers{1, 2, 3, 4, 5, 6, 7, 8};
        const QList<int> allNumbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        QTest::newRow("OK") << lowNumbers << lowNumbers << int(PresenceVerdict::OK);
        QTest::newRow("Sup8") << allNumbers << allNumbers << int(PresenceVerdict::Sup8);
        QTest::newRow("Partiel") << QList<int>{} << allNumbers << int(PresenceVerdict::Partiel);
        QTest::newRow("NOK") << QList<int>{} << QList<int>{} << int(PresenceVerdict::NOK);
    }
    void presenceVerdicts()
    {
        QFETCH(QList<int>, inputs);
        QFETCH(QList<int>, outputs);
        QFETCH(int, verdict);
        for (int n : inputs)
            b.helvan->addZef(n);
        for (int n : outputs)
            b.helvan->addQel(n);
        QCOMPARE(int(TestPresenceHardHelvan()), verdict);
        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn), inputs);
        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleOut), outputs);
        const QList<SimFrame> frames = b.sim->bus.framesFromPc();
        QCOMPARE(frames.size(), 32);
        for (int i = 0; i < 32; ++i) {
            QCOMPARE(int(frames.at(i).destination), i < 16 ? 20 + i : 44 + i);
            QCOMPARE(int(frames.at(i).source), 0);
            QCOMPARE(frames.at(i).payload, i < 16 ? QByteArrayLiteral("9") : QByteArrayLiteral("I"));
        }
    }

    // The simulated modules answer late, as a loaded machine makes them:
    // the wait is for the answer, not for a time the test guessed.
    void lateAnswersStillCount()
    {
        b.helvan->addZef(2);
        b.helvan->addQel(3);
        b.sim->bus.setAnswerDelayMs(600);
        TestPresenceHardHelvan();
        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn), QList<int>{2});
        QCOMPARE(HelvanBus::moduleNumbers(HelvanBus::ListeModuleOut), QList<int>{3});
    }
};

QTEST_MAIN(TestHelvanPresenceEndToEnd)
#include "tst_helvan_presence_e2e.moc"
