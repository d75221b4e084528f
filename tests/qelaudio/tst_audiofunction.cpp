// The meaning of the audio command columns: speaker and source masks, the
// variation rate with its press mode, the defaults of each function, and
// the command record as it travels on the bus.

#include "common/apperror.h"
#include "qelaudio/audiofunction.h"
#include "qelaudio/lienprg_qelaudio.h"

#include <QtTest>

using namespace AudioFunction;

class TestAudioFunction : public QObject
{
    Q_OBJECT

private slots:
    void speakerMasks()
    {
        // Mono gives the eight single bits. Each stereo mask sets bit k and bit k+4, so 0x11 = 1 +
        // 16 covers the first pair.
        QCOMPARE(AudioFunction::speakerMasks(false), (QList<int>{1, 2, 4, 8, 16, 32, 64, 128}));
        QCOMPARE(AudioFunction::speakerMasks(true), (QList<int>{0x11, 0x22, 0x44, 0x88}));
        // Balance uses the same four paired masks as the stereo speaker list.
        QCOMPARE(balanceSpeakerMasks(), (QList<int>{0x11, 0x22, 0x44, 0x88}));
    }

    void sourceMasks_data()
    {
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<QList<bool>>("ticks");
        QTest::addColumn<int>("mask");
        // A mono tick at index k sets bit k: the first and third entries give 1 + 4 = 5.
        QTest::newRow("mono first and third") << false << QList<bool>{true, false, true, false, false, false, false, false} << 5;
        // A stereo tick at index k sets bit 2k: the first and third give 1 + 16 = 17, the first
        // and second give 1 + 4 = 5, and all four give 0x55 = 85.
        QTest::newRow("stereo first and third") << true << QList<bool>{true, false, true, false} << 17;
        QTest::newRow("stereo first and second") << true << QList<bool>{true, true, false, false} << 5;
        QTest::newRow("mono none") << false << QList<bool>(8, false) << 0;
        QTest::newRow("mono all") << false << QList<bool>(8, true) << 255;
        QTest::newRow("stereo all") << true << QList<bool>(4, true) << 85;
        QTest::newRow("mono last") << false << QList<bool>{false, false, false, false, false, false, false, true} << 128;
    }
    void sourceMasks()
    {
        QFETCH(bool, stereo);
        QFETCH(QList<bool>, ticks);
        QFETCH(int, mask);
        QCOMPARE(sourceMask(ticks, stereo), mask);
        // Reads the mask back into as many ticks as the list has, so each row checks the round
        // trip.
        QCOMPARE(sourcesOfMask(mask, int(ticks.size()), stereo), ticks);
    }

    void sourceBitsBeyondTheListAreIgnored()
    {
        // With four stereo entries only bits 0, 2, 4 and 6 are read, so 0xFF ticks all four. Bit 8
        // lies beyond an 8-entry mono list and is dropped.
        QCOMPARE(sourcesOfMask(0xFF, 4, true), QList<bool>(4, true));
        QCOMPARE(sourcesOfMask(0x100 | 1, 8, false), (QList<bool>{true, false, false, false, false, false, false, false}));
    }

    void rateAndPressShareData2_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expected");
        // Data2 holds the rate in its low bits and the long press in bit 7. 133 = 128 + 5, so a
        // rate of 3 keeps the 128 and gives 131, and rateOf(133) strips the 128 to give 5.
        QTest::newRow("rate 3 on 133 keeps the long press") << withRate(133, 3) << 131;
        QTest::newRow("rate 3 on 5") << withRate(5, 3) << 3;
        QTest::newRow("long press on 3") << withLongPress(3) << 131;
        QTest::newRow("simple press on 131") << withSimplePress(131) << 3;
        // 0x183 = 256 + 128 + 3: the simple press clears bit 7 and every bit above it, leaving 3.
        // A rate of 2 on 0x185 keeps bit 7 and drops 0x100, giving 130.
        QTest::newRow("simple press clears bits above 7") << withSimplePress(0x183) << 3;
        QTest::newRow("rate clears bits above 7") << withRate(0x185, 2) << 130;
        QTest::newRow("rate of 133") << rateOf(133) << 5;
        QTest::newRow("rate of 128") << rateOf(128) << 0;
    }
    void rateAndPressShareData2()
    {
        QFETCH(int, result);
        QFETCH(int, expected);
        QCOMPARE(result, expected);
    }

    void defaultsOfEachFunction_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<int>("data1");
        QTest::addColumn<int>("data2");
        QTest::addColumn<int>("output");
        // Each output default is the first entry of the module's speaker list: 17 (0x11) in
        // stereo, 1 in mono.
        QTest::newRow("none, stereo") << 0 << true << 0 << 0 << 17;
        QTest::newRow("volume, mono") << 1 << false << 0 << 1 << 1;
        QTest::newRow("bass, stereo") << 3 << true << 0 << 1 << 17;
        // The sources function starts with every source ticked: 85 in stereo, 255 in mono.
        QTest::newRow("sources, stereo") << 4 << true << 85 << 0 << 17;
        QTest::newRow("sources, mono") << 4 << false << 255 << 0 << 1;
        QTest::newRow("preset volume") << 5 << true << 60 << 0 << 17;
        QTest::newRow("source choice, mono") << 7 << false << 1 << 1 << 1;
    }
    void defaultsOfEachFunction()
    {
        QFETCH(int, code);
        QFETCH(bool, stereo);
        const auto d = defaultsOf(code, stereo);
        QVERIFY(d);
        QTEST(d->data1, "data1");
        QTEST(d->data2, "data2");
        QTEST(d->output, "output");
    }

    void framesAndOfferedFunctions()
    {
        // Codes 0 and 3 share frame 1, codes 4 to 7 map to frames 2 to 5, and code 9 has no frame
        // (0).
        QCOMPARE((QList<int>{frameOf(0), frameOf(3), frameOf(4), frameOf(5), frameOf(6), frameOf(7), frameOf(9)}),
                 (QList<int>{1, 1, 2, 3, 4, 5, 0}));
        QCOMPARE(offeredCodes(true), (QList<int>{0, 1, 2, 3, 4, 5}));
        // Mono offers code 7 as well, and code 6 has no defaults for stereo.
        QCOMPARE(offeredCodes(false), (QList<int>{0, 1, 2, 3, 4, 5, 7}));
        QVERIFY(!defaultsOf(6, true));
        QVERIFY(isStereo(QStringLiteral("Stereo")));
        // The configuration match is case-sensitive: only "Stereo" counts.
        QVERIFY(!isStereo(QStringLiteral("stereo")));
        QVERIFY(!isStereo(QStringLiteral("Mono")));
        // The stored default and the entry shown for it agree.
        QCOMPARE(presetVolumeOf(11), DefaultPresetVolume);
        QCOMPARE(presetVolumeOf(PresetVolumeInitialEntry), 65);
    }

    void identifierBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Text is read as hex pairs into 8 bytes. Short text is padded with 00, a pair that is not
        // hex becomes 00 ("ZZ" and "XY" here), and text beyond sixteen characters is dropped.
        QTest::newRow("no button") << "FFFFFFFFFFFFFFFF" << QByteArray(8, '\xFF');
        QTest::newRow("lower case") << "0a1b2c3d4e5f6789" << QByteArray::fromHex("0A1B2C3D4E5F6789");
        QTest::newRow("empty") << "" << QByteArray(8, '\0');
        QTest::newRow("short") << "ABCD" << QByteArray::fromHex("ABCD000000000000");
        QTest::newRow("not hexadecimal") << "ZZ12XY34FFFFFFFF" << QByteArray::fromHex("00120034FFFFFFFF");
        QTest::newRow("beyond sixteen") << "0102030405060708AA" << QByteArray::fromHex("0102030405060708");
    }
    void identifierBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AudioCommandBytes::identifierBytes(text), bytes);
    }

    void recordCarriesData2TwiceAndReadsData3()
    {
        AudioCommandRecord c;
        c.ByteSerialNumber = QStringLiteral("0102030405060708");
        c.Function = 5;
        c.Data1 = 60;
        c.Data2 = 30;
        c.Data3 = 7;
        c.Output = 0x88;
        const QByteArray record = AudioCommandBytes::encode(c);
        // The 14-byte record is 8 identifier bytes, Function, a zero byte, Data1 and then Data2
        // twice, followed by Output: 60 is 0x3C and 30 is 0x1E. Data3 (7) is not written.
        QCOMPARE(record, QByteArray::fromHex("0102030405060708 05 00 3C 1E 1E 88"));
        QByteArray answer = record;
        // Byte 9 is the zero byte, which decode skips. Byte 12 is where decode takes Data3 from,
        // so a module's own Data3 comes back as 7.
        answer[9] = char(0x77);  // ignored
        answer[12] = char(7);
        answer.append("extra"); // bytes beyond the record are ignored
        const AudioCommandRecord back = AudioCommandBytes::decode(3, 42, answer);
        QCOMPARE(back.NumCommande, 42);
        QCOMPARE(back.AdresseQel, 3);
        QCOMPARE(back.ByteSerialNumber, QStringLiteral("0102030405060708"));
        QCOMPARE((QList<int>{back.Function, back.Data1, back.Data2, back.Data3, back.Output}),
                 (QList<int>{5, 60, 30, 7, 0x88}));
        // Thirteen bytes is one short of the record, so decode throws.
        QVERIFY_THROWS_EXCEPTION(AppError, AudioCommandBytes::decode(3, 1, record.left(13)));
    }

    void valueOutsideAByteIsRefused_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("Function") << 0;
        QTest::newRow("Data1") << 1;
        QTest::newRow("Data2") << 2;
        QTest::newRow("Output") << 3;
    }
    void valueOutsideAByteIsRefused()
    {
        QFETCH(int, column);
        AudioCommandRecord c;
        // Data3 is not listed because the encoded record carries Data2 in its place.
        int *fields[] = {&c.Function, &c.Data1, &c.Data2, &c.Output};
        *fields[column] = 256;
        QVERIFY_THROWS_EXCEPTION(AppError, AudioCommandBytes::encode(c));
        *fields[column] = -1;
        QVERIFY_THROWS_EXCEPTION(AppError, AudioCommandBytes::encode(c));
    }
};

QTEST_MAIN(TestAudioFunction)
#include "tst_audiofunction.moc"
