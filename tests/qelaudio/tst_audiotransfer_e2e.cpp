// The transfer of the audio commands end to end: the real serial carrier
// against simulated QEL Audio modules behind a pseudo-terminal. What the
// modules decode is compared with the customer file as the test reads it.

#include "qelaudio/audiotransfer.h"

#include "audiobuses.h"
#include "common/translation.h"
#include "link/retourtrame.h"
#include "recordingprogress.h"

#include <QtTest>
#include <memory>

using namespace AudioFixture;

class TestAudioTransferEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SerialAudioBus> b;
    QString file;

    bool transfer(AudioTransfer::Direction direction, const QList<AudioTransfer::Module> &modules,
                  RecordingProgress *progress = nullptr)
    {
        RecordingProgress own;
        AudioTransfer t(TransportSender::instance(), progress ? *progress : own);
        return t.run(direction, modules);
    }
    QList<SimFrame> framesTo(int address) const
    {
        QList<SimFrame> frames;
        for (const SimFrame &f : b->sim.bus.framesFromPc())
            if (f.destination == address)
                frames.append(f);
        return frames;
    }

private slots:
    void init()
    {
        b = std::make_unique<SerialAudioBus>();
        QVERIFY(b->start());
        file = b->file;
    }
    void cleanup() { b.reset(); }

    // Every command of a module written and read back byte for byte.
    void writesAndReadsAllCommandsOfAModule()
    {
        addModule(file, 3);
        fillCommands(file, 3, 5);
        b->audio->addModule(3);
        QVERIFY(transfer(AudioTransfer::Direction::Write, {{3, true}}));
        const SimQelAudio::Module m = b->audio->module(3);
        QCOMPARE(m.writes, 100);
        for (int n = 1; n <= 100; ++n)
            QCOMPARE(m.commands[size_t(n - 1)], expectedSlot(row(file, 3, n)));
        const QList<SimFrame> frames = framesTo(82);
        QCOMPARE(frames.size(), 100);
        for (int n = 1; n <= 100; ++n) {
            QCOMPARE(frames.at(n - 1).source, quint8(0));
            QCOMPARE(frames.at(n - 1).payload.left(3), QByteArray("\x01\x00", 2) + char(n - 1));
        }

        // Back from a module with other content: each row takes its slot.
        QList<Row> before;
        for (int n = 1; n <= 100; ++n)
            before << row(file, 3, n);
        b->audio->addModule(3, filledModule(9));
        b->sim.bus.clearRecords();
        QVERIFY(transfer(AudioTransfer::Direction::Read, {{3, true}}));
        for (int n = 1; n <= 100; ++n)
            QCOMPARE(row(file, 3, n), expectedRow(filledModule(9).commands[size_t(n - 1)], before.at(n - 1)));
        QCOMPARE(framesTo(82).size(), 100);
        QCOMPARE(framesTo(82).last().payload, QByteArray("\x01\x01\x63", 3));
        QVERIFY(b->prompter.messages.isEmpty());
    }

    // The frames on the wire for a new command and a read of the last slot.
    void framesOnTheWire()
    {
        addModule(file, 1, QStringLiteral("Stereo"), 1);
        addModule(file, 16, QStringLiteral("Stereo"), 100);
        DbConnection(file).exec(QStringLiteral("DELETE FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = 16 AND "
                                               "[NumCommande] < 100"));
        b->audio->addModule(1);
        b->audio->addModule(16);
        QVERIFY(transfer(AudioTransfer::Direction::Write, {{1, true}, {16, false}}));
        QVERIFY(transfer(AudioTransfer::Direction::Read, {{1, false}, {16, true}}));
        QList<QByteArray> wire;
        for (const SimFrame &f : b->sim.bus.framesFromPc())
            wire << f.encode();
        QCOMPARE(wire, (QList<QByteArray>{QByteArray::fromHex("23500012010000FFFFFFFFFFFFFFFF00000000000001"),
                                          QByteArray::fromHex("235F0004010163"
                                                              "63")}));
    }

    // A module that stays silent, or answers a read with less than a whole
    // record, is reported once; the next module goes through in full.
    void failingModuleIsReportedAndTheNextOneTransferred_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("shortAnswer"); // -1: silent
        QTest::addColumn<int>("failingSlot");
        QTest::newRow("write, silent module") << int(AudioTransfer::Direction::Write) << -1 << 0;
        QTest::newRow("write, second command silent") << int(AudioTransfer::Direction::Write) << -1 << 1;
        QTest::newRow("read, silent module") << int(AudioTransfer::Direction::Read) << -1 << 0;
        QTest::newRow("read, second command silent") << int(AudioTransfer::Direction::Read) << -1 << 1;
        QTest::newRow("read, 13-byte answers") << int(AudioTransfer::Direction::Read) << 13 << 0;
        QTest::newRow("read, empty answers") << int(AudioTransfer::Direction::Read) << 0 << 0;
    }
    void failingModuleIsReportedAndTheNextOneTransferred()
    {
        QFETCH(int, direction);
        QFETCH(int, shortAnswer);
        QFETCH(int, failingSlot);
        // The second module holds only a few commands: each is transferred.
        addModule(file, 1);
        addModule(file, 2, QStringLiteral("Stereo"), 3);
        fillCommands(file, 1, 1);
        fillCommands(file, 2, 2);
        b->audio->addModule(1, filledModule(3));
        b->audio->addModule(2, filledModule(4));
        if (shortAnswer >= 0)
            b->audio->shortenReads(1, shortAnswer);
        else
            b->audio->silenceFromSlot(1, failingSlot);
        const Row untouched = row(file, 1, 2);

        RecordingProgress progress;
        QVERIFY(transfer(AudioTransfer::Direction(direction), {{1, true}, {2, true}}, &progress));
        QCOMPARE(b->prompter.messageTexts(), QStringList{TexteTraduction(232)});
        QCOMPARE(b->prompter.messages.first().title, TexteTraduction(23));
        // The failing module's turn ends at its first failure.
        QCOMPARE(framesTo(80).size(), failingSlot + 1);
        QCOMPARE(framesTo(81).size(), 3);
        if (direction == int(AudioTransfer::Direction::Read)) {
            QCOMPARE(row(file, 1, 2), untouched); // never stored
            if (failingSlot == 1)
                QCOMPARE(row(file, 1, 1).function, int(filledModule(3).commands[0].function));
            QCOMPARE(row(file, 2, 3), expectedRow(filledModule(4).commands[2], row(file, 2, 3)));
        } else {
            QCOMPARE(b->audio->module(1).writes, failingSlot);
            QCOMPARE(b->audio->module(2).writes, 3);
        }
        // The progress closes at the failure and shows again for the next module.
        QCOMPARE(progress.events.count(QStringLiteral("show")), 2);
        QVERIFY(!progress.shown);
        QCOMPARE(Link::RetourTrame.size(), direction == int(AudioTransfer::Direction::Read) ? 14 : 1);
    }

    // The bar follows the even percentages of the module's own count and
    // drops to 0 after each module.
    void progressFollowsEvenPercentages()
    {
        addModule(file, 1, QStringLiteral("Stereo"), 50);
        b->audio->addModule(1);
        RecordingProgress progress;
        QVERIFY(transfer(AudioTransfer::Direction::Write, {{1, true}}, &progress));
        QList<int> expected;
        for (int j = 0; j < 50; ++j)
            expected << j * 2;
        expected << 0;
        QCOMPARE(progress.percents, expected);
        QVERIFY(progress.events.contains(QStringLiteral("caption ") + TexteTraduction(312)));
        QVERIFY(progress.events.contains(QStringLiteral("step ") + TexteTraduction(314) + QStringLiteral(": QEL Audio 1")));
    }
};

QTEST_MAIN(TestAudioTransferEndToEnd)
#include "tst_audiotransfer_e2e.moc"
