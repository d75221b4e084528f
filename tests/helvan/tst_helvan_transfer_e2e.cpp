// The two transfers of the connected Helvan mode end to end: the real
// serial carrier against the simulated Helvan bus, frame for frame, with
// their stop at the first failure, and the module memory after a read into
// the customer file and a write of that file into empty modules.

#include "helvan/helvantransfer.h"

#include "helvanfixture.h"
#include "helvane2efixture.h"
#include "common/translation.h"

using namespace HelvanFixture;

class TestHelvanTransferEndToEnd : public QObject
{
    Q_OBJECT

    HelvanSerialBus b;

private slots:
    void init() { QVERIFY(b.start()); }
    void cleanup() { b.stop(); }

    // A Helvan read into the customer file and the file written into empty
    // modules gives the same module memory.
    void readThenWriteGivesTheSameMemory()
    {
        b.fillBus();
        QVERIFY(transferHelvanToPc({1, 3}));
        QCOMPARE(moduleFromFile(b.file, 1), filledModule(1));
        QCOMPARE(moduleFromFile(b.file, 3), filledModule(3));
        QList<QByteArray> expected;
        for (int j = 0; j < 32; ++j)
            expected << (QByteArray(1, '2') + char(j)) << (QByteArray(1, '4') + char(j));
        expected << QByteArray("7\0", 2) << QByteArray("7\1", 2) << QByteArray("7\2", 2) << "9";
        QCOMPARE(b.received(), expected + expected);
        QCOMPARE(b.received(20), expected);

        const QMap<int, SimHelvan::ZefModule> before = b.helvan->zefModules();
        b.helvan->addZef(1);
        b.helvan->addZef(3);
        b.sim->bus.clearRecords();
        QVERIFY(transferPcToHelvan({1, 3}));
        QCOMPARE(b.helvan->zefModules(), before);
        QCOMPARE(b.received().size(), 2 * 68);
        QCOMPARE(b.received(20).first(), QByteArray(1, '3') + '\0' + filledModule(1).buttonSlots[0].id);
        QCOMPARE(b.received(22).last(), QByteArray(1, '8') + char(filledModule(3).flags) + filledModule(3).indices);
        QVERIFY(b.prompter->messages.isEmpty());
    }

    void transfersStopAtFirstFailure()
    {
        b.fillBus();
        b.helvan->silenceOn(1, '7', 1);
        QVERIFY(!transferHelvanToPc({1, 3}));
        // Three tries for the failing read, nothing after it.
        const QList<QByteArray> r = b.received();
        QCOMPARE(r.size(), 64 + 1 + 3);
        QCOMPARE(r.mid(r.size() - 3), (QList<QByteArray>(3, QByteArray("7\1", 2))));
        QCOMPARE(moduleFromFile(b.file, 1).buttonSlots, filledModule(1).buttonSlots);
        QCOMPARE(moduleFromFile(b.file, 1).timers, SimHelvan::ZefModule().timers);

        b.helvan->clearSilences();
        b.helvan->silenceOn(3, '3', 31);
        b.sim->bus.clearRecords();
        b.prompter->messages.clear();
        QVERIFY(!transferPcToHelvan({1, 3}));
        QCOMPARE(b.received(20).size(), 68);
        QCOMPARE(b.received(22).size(), 63); // one try for the identifier of slot 31
        QCOMPARE(b.prompter->messages.size(), 1);
        QCOMPARE(b.prompter->messages.first().text, TexteTraduction(232));
    }
};

QTEST_MAIN(TestHelvanTransferEndToEnd)
#include "tst_helvan_transfer_e2e.moc"
