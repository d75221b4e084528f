/*
 * Tests the SecuriteIP scrambler and the tables it runs on. A Scrambler turns text into wire bytes
 * and back: the count is passed by reference and left at 0, and the mode byte picks mode 0 or mode
 * 1. Mode 1 also draws on a session table, which can be replaced at run time. The tests check
 * round trips at every length, hand-traced bytes, how far one damaged byte spreads, the 255-byte
 * limit, session table loading and the "0xNN" item text. They also cover InitTablesSecuriteIP,
 * which writes the default tables to the settings, reads stored ones back, reports bad ones and
 * feeds the global scrambler().
 */
#include "common/apperror.h"
#include "scriptedprompter.h"
#include "link/securiteip.h"
#include "common/settings.h"
#include "testenvironment.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace SecuriteIP;

namespace {

// Builds pseudo-random bytes from a seed, so the same seed always gives the same text and every
// failure can be replayed.
QByteArray pattern(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Tables whose entries are easy to follow by hand.
Tables countingTables()
{
    // Session entry i is 0x80 | i, mode 1 entry i is i and mode 0 entry i is 255 - i, so each
    // looked-up value can be worked out by hand in the traces below.
    Tables t;
    t.session = QByteArray(SessionLength, '\0');
    for (int i = 0; i < SessionLength; ++i)
        t.session[i] = char(0x80 | i);
    t.mode1 = QByteArray(ModeLength, '\0');
    t.mode0 = QByteArray(ModeLength, '\0');
    for (int i = 0; i < ModeLength; ++i) {
        t.mode1[i] = char(i);
        t.mode0[i] = char(255 - i);
    }
    return t;
}

// Passes the whole text as the count and drops the count the call leaves behind, for tests that
// only look at the bytes.
QByteArray scrambled(const Scrambler &s, const QByteArray &text, quint8 mode)
{
    qint16 count = qint16(text.size());
    return s.scramble(text, count, mode);
}

QByteArray unscrambled(const Scrambler &s, const QByteArray &text, quint8 mode)
{
    qint16 count = qint16(text.size());
    return s.unscramble(text, count, mode);
}

} // namespace

class TestSecuriteIP : public QObject
{
    Q_OBJECT

private slots:
    // Mode byte 7 checks that any non-zero byte behaves as mode 1. The counting-table rows make
    // sure the round trip does not depend on the shape of the default tables.
    void everyLengthComesBack_data()
    {
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<bool>("defaultTables");
        QTest::newRow("mode 0, default tables") << quint8(0) << true;
        QTest::newRow("mode 1, default tables") << quint8(1) << true;
        QTest::newRow("mode byte 7 is mode 1") << quint8(7) << true;
        QTest::newRow("mode 0, counting tables") << quint8(0) << false;
        QTest::newRow("mode 1, counting tables") << quint8(1) << false;
    }
    void everyLengthComesBack()
    {
        QFETCH(quint8, mode);
        QFETCH(bool, defaultTables);
        const Scrambler sender(defaultTables ? Tables::defaults() : countingTables());
        const Scrambler receiver(defaultTables ? Tables::defaults() : countingTables());
        // Runs from the empty text up to MaxTextLength inclusive. The seed mixes length and mode,
        // so each length and each row scrambles different bytes.
        for (int length = 0; length <= MaxTextLength; ++length) {
            const QByteArray plain = pattern(length, quint32(length + 1000 * mode));
            qint16 count = qint16(length);
            const QByteArray wire = sender.scramble(plain, count, mode);
            // The scrambler must use up the count it is given, and the output must keep the
            // input's length.
            QCOMPARE(count, qint16(0));
            QCOMPARE(wire.size(), length);
            // Only from 8 bytes on must the output differ from the input as a whole.
            if (length >= 8)
                QVERIFY2(wire != plain, qPrintable(QStringLiteral("length %1 went out plain").arg(length)));
            count = qint16(length);
            QCOMPARE(receiver.unscramble(wire, count, mode), plain);
            QCOMPARE(count, qint16(0));
        }
    }

    void anyNonZeroModeByteIsModeOne()
    {
        // Any non-zero mode byte selects mode 1; mode 0 gives another output.
        const Scrambler s;
        // The text holds zero bytes, so its length is given explicitly rather than taken from the
        // literal.
        const QByteArray plain("#\x01\x00\x02\x07\x07", 6);
        QCOMPARE(scrambled(s, plain, 200), scrambled(s, plain, 1));
        QVERIFY(scrambled(s, plain, 0) != scrambled(s, plain, 1));
    }

    // Hand-computed with the counting tables: k = previous byte XOR position,
    // mode 0 uses 255 - k, mode 1 uses k XOR (0x80 | (k AND 127)).
    void knownBytes_data()
    {
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("wire");
        // mode 0: k0 = 0 -> 00^FF = FF; k1 = FF^1 = FE -> 00^01 = 01; k2 = 01^2 = 03 -> 00^FC = FC
        QTest::newRow("mode 0 zeros") << quint8(0) << QByteArray(3, '\0') << QByteArray("\xFF\x01\xFC", 3);
        // mode 1: k0 = 0 -> 41^00^80 = C1; k1 = C1^1 = C0 -> 42^C0^C0 = 42; k2 = 42^2 = 40 -> 43^40^C0 = C3
        QTest::newRow("mode 1 letters") << quint8(1) << QByteArray("ABC") << QByteArray("\xC1\x42\xC3", 3);
    }
    void knownBytes()
    {
        QFETCH(quint8, mode);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, wire);
        // The counting tables make the expected wire bytes in the rows above follow from the
        // traced k values.
        const Scrambler s(countingTables());
        QCOMPARE(scrambled(s, plain, mode), wire);
        QCOMPARE(unscrambled(s, wire, mode), plain);
    }

    void highIndexUsesSessionEntryBelow128()
    {
        // Only the session table differs between the two sides, and only in
        // entry 5: every k whose low 7 bits are 5 (5 and 133) must differ.
        Tables changed = countingTables();
        // Flips entry 5 only, by 0x3C, so any output difference must come from a lookup of that
        // entry.
        changed.session[5] = char(changed.session.at(5) ^ 0x3C);
        const Scrambler a(countingTables());
        const Scrambler b(changed);
        // With the counting tables in mode 1, a zero text makes k take the
        // values listed: find a text whose k hits 133 at position 1.
        // k1 = out0 XOR 1 = 133 -> out0 = 132 -> plain0 = 132 ^ 0 ^ 0x80 = 0x04.
        const QByteArray plain("\x04\x00", 2);
        const QByteArray wa = scrambled(a, plain, 1);
        const QByteArray wb = scrambled(b, plain, 1);
        // Position 0 has k = 0, which reads session entry 0 on both sides: 0x04 ^ 0 ^ 0x80 = 0x84
        // = 132, identical on both.
        QCOMPARE(quint8(wa.at(0)), quint8(132));
        QCOMPARE(wa.at(0), wb.at(0));
        // k1 = 132 ^ 1 = 133 and 133 & 127 = 5, so both sides read entry 5 and their bytes differ
        // by exactly the flipped 0x3C.
        QCOMPARE(quint8(wa.at(1) ^ wb.at(1)), quint8(0x3C));
    }

    void damagedByteSpoilsAtMostTwo_data()
    {
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<int>("position");
        QTest::newRow("mode 0 first byte") << quint8(0) << 0;
        QTest::newRow("mode 0 middle") << quint8(0) << 100;
        QTest::newRow("mode 1 middle") << quint8(1) << 37;
        QTest::newRow("mode 1 last byte") << quint8(1) << 199;
    }
    void damagedByteSpoilsAtMostTwo()
    {
        QFETCH(quint8, mode);
        QFETCH(int, position);
        const Scrambler s;
        const QByteArray plain = pattern(200, 77);
        QByteArray wire = scrambled(s, plain, mode);
        // XOR with 0x5A damages one wire byte. Each key comes from the previous wire byte, so the
        // damage can reach only its own position and the next one.
        wire[position] = char(wire.at(position) ^ 0x5A);
        const QByteArray back = unscrambled(s, wire, mode);
        // The damaged position itself must come back wrong; at position 199 there is no next byte
        // to spoil.
        QVERIFY(back.at(position) != plain.at(position));
        for (int i = 0; i < plain.size(); ++i) {
            if (i != position && i != position + 1)
                QCOMPARE(back.at(i), plain.at(i));
        }
    }

    void lengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        QTest::newRow("255 bytes") << 255 << false;
        QTest::newRow("256 bytes") << 256 << true;
        QTest::newRow("300 bytes") << 300 << true;
    }
    void lengthLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, refused);
        const Scrambler s;
        const QByteArray text = pattern(length, 5);
        for (quint8 mode : {quint8(0), quint8(1)}) {
            for (bool scramble : {true, false}) {
                // The count is reset before every call because each call changes it.
                qint16 count = qint16(length);
                try {
                    const QByteArray out = scramble ? s.scramble(text, count, mode) : s.unscramble(text, count, mode);
                    QVERIFY(!refused);
                    QCOMPARE(out.size(), length);
                } catch (const AppError &e) {
                    // 255 bytes pass; 256 and above must throw Overflow in both modes and both
                    // directions, not return a short or cut result.
                    QVERIFY(refused);
                    QCOMPARE(e.number(), ErrorNumber::Overflow);
                }
            }
        }
    }

    void sessionTableLoad()
    {
        Scrambler s;
        const QByteArray plain("CONNECT");
        const QByteArray mode1Before = scrambled(s, plain, 1);
        const QByteArray mode0Before = scrambled(s, plain, 0);

        // Wrong length: nothing loaded.
        QVERIFY(!s.loadSessionTable(pattern(128, 1), 127));
        QVERIFY(!s.loadSessionTable(pattern(200, 1), 200));
        QCOMPARE(scrambled(s, plain, 1), mode1Before);

        // A received table replaces the session table: mode 1 changes, mode 0 does not.
        const QByteArray received = pattern(128, 2);
        QVERIFY(s.loadSessionTable(received, 128));
        QCOMPARE(s.tables().session, received);
        QVERIFY(scrambled(s, plain, 1) != mode1Before);
        // Mode 0 output is unchanged by the new table, so only mode 1 reads the session table.
        QCOMPARE(scrambled(s, plain, 0), mode0Before);

        // A longer text loads its first 128 bytes; a second table replaces the first.
        const QByteArray second = pattern(140, 3);
        QVERIFY(s.loadSessionTable(second, 128));
        QCOMPARE(s.tables().session, second.left(128));

        // A table text shorter than announced is refused at its first missing byte.
        try {
            // An announced 128 with only 100 bytes throws InvalidProcedureCall rather than
            // returning false.
            s.loadSessionTable(QByteArray(100, 'x'), 128);
            QFAIL("a short table was accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumber::InvalidProcedureCall);
        }
    }

    void itemTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("bytes"); // empty: refused
        QTest::newRow("two items") << "0x0A, 0xff" << 2 << QByteArray("\x0A\xFF", 2);
        QTest::newRow("extra items ignored") << "0x01, 0x02, 0x03" << 2 << QByteArray("\x01\x02", 2);
        QTest::newRow("any separator") << "0x10;0x20 0x30" << 3 << QByteArray("\x10\x20\x30", 3);
        QTest::newRow("too few items") << "0x01, 0x02" << 3 << QByteArray();
        QTest::newRow("one digit") << "0x1, 0x02" << 2 << QByteArray();
        QTest::newRow("not hexadecimal") << "0xG1" << 1 << QByteArray();
        QTest::newRow("cut at the end") << "0x01, 0x" << 2 << QByteArray();
        QTest::newRow("upper-case prefix is not an item") << "0X01" << 1 << QByteArray();
    }
    void itemTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QByteArray, bytes);
        try {
            // fromItemText reads the first count items of the form "0x" plus two hex digits, with
            // any separator between them. Extra items are ignored; too few, short or non-hex items
            // throw.
            QCOMPARE(fromItemText(text, count), bytes);
            // A row expecting refusal has an empty result, so an empty return without a throw
            // would pass the compare above; this check makes refusal a throw.
            QVERIFY(!bytes.isEmpty());
        } catch (const AppError &e) {
            QVERIFY(bytes.isEmpty());
            QCOMPARE(e.number(), ErrorNumber::InvalidProcedureCall);
        }
    }

    void defaultsAreWrittenToTheSettings()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        // With nothing stored, the init writes the three default tables to the Communication
        // section of the Sebrin settings.
        InitTablesSecuriteIP();
        const Tables defaults = Tables::defaults();
        const struct { Table table; QByteArray bytes; } expected[] = {
            {Table::Session, defaults.session}, {Table::Mode1, defaults.mode1}, {Table::Mode0, defaults.mode0}};
        for (const auto &e : expected) {
            const QString stored = Settings::read(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(e.table));
            // Stored tables are ", "-separated upper-case "0xNN" items, one per table entry, and
            // they parse back to the same bytes.
            const QStringList items = stored.split(QStringLiteral(", "));
            QCOMPARE(items.size(), tableLength(e.table));
            for (const QString &item : items)
                QVERIFY2(QRegularExpression(QStringLiteral("^0x[0-9A-F]{2}$")).match(item).hasMatch(), qPrintable(item));
            QCOMPARE(fromItemText(stored, tableLength(e.table)), e.bytes);
        }
        QCOMPARE(scrambler().tables().session, defaults.session);
        // The defaults are a real key: no table is all one value.
        for (const QByteArray &t : {defaults.session, defaults.mode1, defaults.mode0})
            QVERIFY(t.count(t.at(0)) < t.size() / 4);
    }

    void storedTablesAreUsed()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        const Tables custom = countingTables();
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(Table::Session), toItemText(custom.session));
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(Table::Mode1), toItemText(custom.mode1));
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(Table::Mode0), toItemText(custom.mode0));
        // The init must take the three tables written just above instead of the defaults.
        InitTablesSecuriteIP();
        qint16 count = 3;
        // The same bytes as the hand-traced knownBytes rows, so the global calls run on the stored
        // counting tables.
        QCOMPARE(ChiffreTrameIP("ABC", count, 1), QByteArray("\xC1\x42\xC3", 3));
        // The previous call left the count at 0, so it is set again.
        count = 3;
        QCOMPARE(DechiffreTrameIP(QByteArray("\xFF\x01\xFC", 3), count, 0), QByteArray(3, '\0'));
    }

    void badStoredTableIsReportedAndTheDefaultServes()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // Only two items where a full table is needed, so parsing this key fails during the init.
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(Table::Mode1), QStringLiteral("0x01, 0x02"));
        InitTablesSecuriteIP();
        // Exactly one message, naming the key, and the mode 1 table falls back to the default.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains(QStringLiteral("TableMode1")));
        QCOMPARE(scrambler().tables().mode1, Tables::defaults().mode1);
        // The stored text is the user's: it is not overwritten.
        QCOMPARE(Settings::read(Settings::Sebrin, QStringLiteral("Communication"), settingsKey(Table::Mode1)),
                 QStringLiteral("0x01, 0x02"));
    }

    void reloadRestoresTheStoredSessionTable()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        InitTablesSecuriteIP();
        // Replaces the global scrambler's session table at run time.
        QVERIFY(ChargeTableSession(pattern(128, 9), 128));
        QVERIFY(scrambler().tables().session != Tables::defaults().session);
        // The second init reads the session table from the settings again, which here hold the
        // defaults written by the first, so the loaded table is dropped.
        InitTablesSecuriteIP();
        QCOMPARE(scrambler().tables().session, Tables::defaults().session);
    }
};

QTEST_MAIN(TestSecuriteIP)
#include "tst_securiteip.moc"
