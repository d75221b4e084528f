// The ZEF command set: the bytes of every command, where it goes, and how
// a short answer or a value out of range is handled.

#include "common/apperror.h"
#include "fakesender.h"
#include "helvan/zeflink.h"
#include "helvan/zefmode.h"

#include <QtTest>

class TestZefLink : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one ZEF or QEL command with the frame the fake sender must record: bus address,
    // payload bytes, expected answer length and number of tries, where reads pass 3 tries and
    // writes and the QEL identification use 1.
    void commandBytes_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("answerLength");
        QTest::addColumn<int>("tries");
        QTest::newRow("use mode, module 1") << 0 << 20 << hex("31 00 01 00 00") << 1 << 1;
        QTest::newRow("learn output 8 of QEL 3") << 1 << 35 << hex("31 01 03 07 00") << 1 << 1;
        QTest::newRow("forget output 1 of QEL 5") << 2 << 22 << hex("31 02 05 00 00") << 1 << 1;
        QTest::newRow("record cut-all 1") << 3 << 22 << hex("31 00 00 00 01") << 1 << 1;
        QTest::newRow("record timer 2") << 4 << 22 << hex("31 00 01 00 04") << 1 << 1;
        QTest::newRow("read identifier slot 31") << 5 << 20 << hex("32 1F") << 8 << 3;
        QTest::newRow("write identifier slot 0") << 6 << 20 << hex("33 00 FF FF FF FF FF FF FF FF") << 1 << 1;
        QTest::newRow("read associations slot 5") << 7 << 21 << hex("34 05") << 7 << 3;
        QTest::newRow("write associations slot 5") << 8 << 21 << hex("35 05 02 07 00 00 00 00") << 1 << 1;
        // Timer index 1 goes out as byte 01 and the duration big-endian, so 300 s becomes 01 2C;
        // in the next row 65000 s becomes FD E8.
        QTest::newRow("timer 2 of 300 s") << 9 << 21 << hex("36 01 01 2C") << 1 << 1;
        QTest::newRow("timer 3 of 65000 s") << 10 << 21 << hex("36 02 FD E8") << 1 << 1;
        QTest::newRow("read timer 1") << 11 << 21 << hex("37 00") << 3 << 3;
        QTest::newRow("configuration cut-all 2 and timer 3") << 12 << 21 << hex("38 12 04 1F 00 07 02") << 1 << 1;
        // Read configuration expects 7 answer bytes, the length that the short-answer rows below
        // measure against.
        QTest::newRow("read configuration") << 13 << 21 << hex("39") << 7 << 3;
        QTest::newRow("erase") << 14 << 20 << hex("42 00 00 00 00 00") << 1 << 1;
        QTest::newRow("QEL identification, module 16") << 15 << 75 << hex("49") << 6 << 1;
    }
    void commandBytes()
    {
        QFETCH(int, command);
        QFETCH(int, address);
        QFETCH(QByteArray, payload);
        QFETCH(int, answerLength);
        QFETCH(int, tries);
        FakeSender sender;
        // One 8-byte answer is long enough for the longest answer length in the table, 8, so no
        // read reports NOK before its frame is checked.
        sender.answers.enqueue(QByteArray(8, 'x'));
        ZefLink zef(sender);
        // The module number is derived from the expected address: addresses from 60 take off 59
        // and lower ones take off 19, so 75 gives QEL module 16, 20 gives module 1 and 35 gives
        // module 16.
        const int n = address >= 60 ? address - 59 : address - 19;
        using F = ZefMode::SpecialFunction;
        switch (command) {
        case 0: zef.Ecrire_ModeZef(n, ZefMode::useMode()); break;
        case 1: zef.Ecrire_ModeZef(n, ZefMode::learnAdd(3, 7)); break;
        case 2: zef.Ecrire_ModeZef(n, ZefMode::learnRemove(5, 0)); break;
        case 3: zef.Ecrire_ModeZef(n, ZefMode::recordFunction(F::CutAll1)); break;
        case 4: zef.Ecrire_ModeZef(n, ZefMode::recordFunction(F::Timer2)); break;
        case 5: zef.Lire_IdTouchZef(n, 31, 3); break;
        case 6: zef.Ecrire_IdTouchZef(n, 0, QByteArray(8, '\xFF')); break;
        case 7: zef.Lire_AssociationZef(n, 5, 3); break;
        case 8: zef.Ecrire_AssociationZef(n, 5, hex("02 07 00 00 00 00")); break;
        case 9: zef.Ecrire_TimerZef(n, 1, 300); break;
        case 10: zef.Ecrire_TimerZef(n, 2, 65000); break;
        case 11: zef.Lire_TimerZef(n, 0, 3); break;
        case 12: zef.Ecrire_ConfigZef(n, 0x12, hex("04 1F 00 07 02")); break;
        case 13: zef.Lire_ConfigZef(n, 3); break;
        case 14: zef.Ecrire_CmdBZef(n); break;
        case 15: zef.Lire_IdentificationQel(n); break;
        }
        QCOMPARE(sender.sent.size(), 1);
        // Every frame is sent from address 0.
        QCOMPARE(int(sender.sent[0].destination), address);
        QCOMPARE(int(sender.sent[0].source), 0);
        QCOMPARE(sender.sent[0].payload, payload);
        QCOMPARE(sender.sent[0].answerLength, answerLength);
        QCOMPARE(sender.sent[0].tries, tries);
    }

    // The transport compares no length: a read whose answer lacks the
    // bytes it reads is "NOK"; a longer answer is kept.
    void shortAnswersAreNok_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("nok");
        QTest::newRow("none") << QByteArrayLiteral("NOK") << true;
        // Read configuration expects 7 bytes, so 6 bytes count as NOK even though the transport
        // itself accepted them.
        QTest::newRow("6 of 7 bytes") << hex("39 1F 00 01 02 03") << true;
        QTest::newRow("7 bytes") << hex("39 1F 00 01 02 03 04") << false;
        // Extra bytes beyond the expected 7 are tolerated.
        QTest::newRow("8 bytes") << hex("39 1F 00 01 02 03 04 05") << false;
    }
    void shortAnswersAreNok()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, nok);
        FakeSender sender;
        sender.answers.enqueue(answer);
        ZefLink zef(sender);
        // One try only, so the single queued answer is the one judged.
        QCOMPARE(FrameSender::isNok(zef.Lire_ConfigZef(1, 1)), nok);
    }

    void timerDuration()
    {
        // The duration is the two bytes after the 37 echo, read big-endian: 01 2C is 300 and FD E8
        // is 65000.
        QCOMPARE(ZefLink::timerDuration(hex("37 01 2C")), quint16(300));
        QCOMPARE(ZefLink::timerDuration(hex("37 FD E8")), quint16(65000));
        QCOMPARE(ZefLink::timerDuration(hex("37 00 00")), quint16(0));
    }

    // Nothing out of range is ever built: the error comes before a send.
    void outOfRangeSendsNothing_data()
    {
        QTest::addColumn<int>("which");
        // Each row passes one argument just past what commandBytes accepts: slot 32 where 31
        // worked, timer index 3 where 0 to 2 worked, modules 0 and 17 outside 1 to 16, a 3-byte
        // mode, and 4 configuration bytes where 5 were sent.
        QTest::newRow("slot 32") << 0;
        QTest::newRow("timer 3") << 1;
        QTest::newRow("module 0") << 2;
        QTest::newRow("module 17") << 3;
        QTest::newRow("mode of 3 bytes") << 4;
        QTest::newRow("4 button indices") << 5;
    }
    void outOfRangeSendsNothing()
    {
        QFETCH(int, which);
        FakeSender sender;
        ZefLink zef(sender);
        bool raised = false;
        try {
            switch (which) {
            case 0: zef.Ecrire_IdTouchZef(1, 32, QByteArray(8, '\0')); break;
            case 1: zef.Lire_TimerZef(1, 3, 1); break;
            case 2: zef.Lire_ConfigZef(0, 1); break;
            case 3: zef.Ecrire_ModeZef(17, ZefMode::useMode()); break;
            case 4: zef.Ecrire_ModeZef(1, hex("00 01 00")); break;
            case 5: zef.Ecrire_ConfigZef(1, 0, hex("01 02 03 04")); break;
            }
        } catch (const AppError &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(sender.sent.isEmpty());
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestZefLink)
#include "tst_zeflink.moc"
