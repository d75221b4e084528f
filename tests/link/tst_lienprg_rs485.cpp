/*
 * Checks how LienPrgRS485 lays out its write frames and parses its answers, using FakeSender to
 * record every frame and play back queued answers. Most tests compare whole payloads: three header
 * bytes, then the record. Range checks must throw AppError, with number 5 or 13 for bad relay
 * text, and nothing may be sent. Short answers must throw without touching the outputs. The clock
 * chip type is static state shared by every LienPrgRS485, so init clears it, together with the
 * clock source, before each test.
 */
#include "common/apperror.h"
#include "fakesender.h"
#include "link/lienprg_rs485.h"

#include <QtTest>

class TestLienPrgRS485 : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function. Without clearing TypeHorloge, a chip type found
    // by one clock test would make the next test skip the chip query.
    void init()
    {
        LienPrgRS485::TypeHorloge().clear();
        LienPrgRS485::setClock({});
    }

    void stepRecordLayout()
    {
        FakeSender sender;
        LienPrgRS485 link(sender);
        BlocPasPrg s;
        s.Type = 12;
        s.Fonction = 3;
        s.Nom = QStringLiteral("Salle à manger et cuisine"); // 25 characters: the first 16 go
        s.AdrEx = 60;
        s.ZoneEx = 2;
        s.ZoneType = 9;
        s.Delai = 300;
        s.Analyse = 65535;
        s.JourSortieDuree = 0x1234;
        s.NuitRelClavDuree = 258;
        s.ActivePart = {1, 0, 0, 0, 0, 0, 0, 8};
        s.SuppTemp = 255;
        QCOMPARE(link.Ecrire_PasPrg(255, s), QStringLiteral("OK"));
        QCOMPARE(sender.sent.size(), 1);
        const auto &f = sender.sent.first();
        // Record writes go to address 1 from source 0, with three tries and no answer awaited.
        QCOMPARE(int(f.destination), 1);
        QCOMPARE(int(f.source), 0);
        QCOMPARE(f.answerLength, 0);
        QCOMPARE(f.tries, 3);
        const QByteArray p = f.payload;
        QCOMPARE(p.size(), 3 + 64);
        // The step number 255 sits in the third header byte.
        QCOMPARE(p.left(3), hex("03 00 FF"));
        const QByteArray r = p.mid(3);
        QCOMPARE(r.left(2), hex("0C 03"));
        // The name is sent one byte per character, so "à" becomes E0.
        QCOMPARE(r.mid(2, 16), QByteArray("Salle \xE0 manger e"));
        QCOMPARE(r.mid(18, 3), hex("3C 02 09"));
        QCOMPARE(r.mid(21, 2), hex("2C 01"));     // Delai 300, low byte first
        QCOMPARE(r.mid(23, 2), hex("FF FF"));     // Analyse
        QCOMPARE(r.mid(37, 2), hex("34 12"));     // JourSortieDuree
        QCOMPARE(r.mid(52, 2), hex("02 01"));     // NuitRelClavDuree
        QCOMPARE(r.mid(54, 8), hex("01 00 00 00 00 00 00 08"));
        QCOMPARE(r.right(2), hex("00 FF"));
    }

    // With a default record, the name field after the header and the type and function bytes holds
    // 16 spaces.
    void emptyNameIsSpaces()
    {
        FakeSender sender;
        LienPrgRS485 link(sender);
        link.Ecrire_PasPrg(1, BlocPasPrg{});
        QCOMPARE(sender.lastPayload().mid(5, 16), QByteArray(16, ' '));
    }

    // Rows 5 and 6, relay text of the wrong length or with a letter, expect error 13; all other
    // rows expect 5.
    void rangeErrorsSendNothing_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("step 256") << 0;
        QTest::newRow("negative step") << 1;
        QTest::newRow("word above 65535") << 2;
        QTest::newRow("byte above 255") << 3;
        QTest::newRow("block above 32767") << 4;
        QTest::newRow("relay text of 7") << 5;
        QTest::newRow("relay text with a letter") << 6;
        QTest::newRow("year 100") << 7;
    }
    void rangeErrorsSendNothing()
    {
        QFETCH(int, which);
        FakeSender sender;
        LienPrgRS485 link(sender);
        BlocPasPrg bad;
        // Each case must throw; falling through to QFAIL means a bad value got past the check.
        try {
            switch (which) {
            case 0: link.Ecrire_PasPrg(256, bad); break;
            case 1: link.Ecrire_PasPrg(-1, bad); break;
            case 2: bad.Delai = 65536; link.Ecrire_PasPrg(1, bad); break;
            case 3: link.Ecrire_Sortie(0, 1, 1, 256, 0); break;
            case 4: link.Ecrire_LienPasPrgCommande(32768, {}); break;
            case 5: link.Ecrire_RelaisQel(0, 1, "1000000"); break;
            case 6: link.Ecrire_RelaisQel(0, 1, "1000000x"); break;
            case 7: link.Ecrire_Annee(100); break;
            }
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), which >= 5 && which <= 6 ? 13 : 5);
        }
        // The range checks run before any frame is built, so the sender sees nothing.
        QVERIFY(sender.sent.isEmpty());
    }

    // The group name is padded to 16 spaces. Its zone text "123" goes as ASCII 31 32 33, filled
    // with FF to eight bytes, then 60 as 3C. The output takes 10 and 300 as two bytes each, low
    // byte first: 0A 00 and 2C 01.
    void records_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("group: zone of 3 then FF fill")
            << 0 << hex("09 00 03") + QByteArray("Eteindre tout   ") + hex("31 32 33 FF FF FF FF FF") + hex("3C 00 01");
        QTest::newRow("output") << 1 << hex("13 00 02 0A 00 2C 01 01 00");
        QTest::newRow("message") << 2 << hex("07 00 04") + QByteArray("Bonjour         ");
        // The version "3.1" fills four bytes with one NUL, and the reference "REF1" is padded with
        // spaces to six bytes.
        QTest::newRow("identity: version of 3 gets one NUL")
            << 3 << hex("10 00 00 01") + QByteArray("REF1  ") + QByteArray("3.1\0", 4) + QByteArray("Maison Dupont   ");
        QTest::newRow("step link block 11") << 4 << hex("2F 00 0B 00 01 FF 02 FF");
        QTest::newRow("debounce") << 5 << hex("3A 00 00 16 04 16 04 16 04 16 04 16 04 16 04 16 04");
        QTest::newRow("cmd 54") << 6 << hex("36 00 00");
        QTest::newRow("cmd 59") << 7 << hex("3B 00 00 00");
        QTest::newRow("cmd 62") << 8 << hex("3E 00 00 01");
        QTest::newRow("access take") << 9 << hex("02 00 00 01");
        QTest::newRow("scan step 1") << 10 << hex("1B 00 01 01");
        // The relay text "10000001" maps each '1' to FF and each '0' to 00, after the header 2E 00
        // 03 and a 01 byte.
        QTest::newRow("relays") << 11 << hex("2E 00 03 01 FF 00 00 00 00 00 00 FF");
        QTest::newRow("clear button register") << 12 << hex("3F 00 00 00 00 00 00 00 00 00 00 00");
        // The year goes as BCD: 24 is sent as 0x24 and 5 as 0x05.
        QTest::newRow("year 24") << 13 << hex("37 00 00 24");
        QTest::newRow("year 5") << 14 << hex("37 00 00 05");
    }
    void records()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, payload);
        FakeSender sender;
        LienPrgRS485 link(sender);
        QString result;
        switch (which) {
        case 0: result = link.Ecrire_Part(3, "Eteindre tout", "123", 60, 1); break;
        case 1: result = link.Ecrire_Sortie(2, 10, 300, 1, 0); break;
        case 2: result = link.Ecrire_TexteMessage(4, "Bonjour"); break;
        case 3: result = link.Ecrire_BlocDivers(1, "REF1", "3.1", "Maison Dupont"); break;
        case 4: result = link.Ecrire_LienPasPrgCommande(11, hex("01 FF 02 FF")); break;
        case 5: result = link.Ecrire_Debounce(hex("16 04 16 04 16 04 16 04 16 04 16 04 16 04")); break;
        case 6: result = link.Ecrire_Cmd54(); break;
        case 7: result = link.Ecrire_Cmd59(0); break;
        case 8: result = link.Ecrire_Cmd62(1); break;
        case 9: result = link.Ecrire_AccesRS485(1); break;
        case 10: result = link.Ecrire_ScanBus(1); break;
        case 11: result = link.Ecrire_RelaisQel(3, 1, "10000001"); break;
        case 12: result = link.Efface_IDBouton(); break;
        case 13: result = link.Ecrire_Annee(24); break;
        case 14: result = link.Ecrire_Annee(5); break;
        }
        QCOMPARE(result, QStringLiteral("OK"));
        QCOMPARE(sender.lastPayload(), payload);
    }

    // The code "12*9A" goes at offset 27 of the 37-byte record as 01 02 0F 09 11, and the three
    // unused bytes of its eight are 0F. Digits keep their value, '*' gives 0F and 'A' gives 11.
    void keypadCodeDigits()
    {
        FakeSender sender;
        LienPrgRS485 link(sender);
        BlocUser u;
        u.Active = 1;
        u.Nom = "Jan";
        u.Password = "12*9A";
        link.Ecrire_User(0, u);
        const QByteArray r = sender.lastPayload().mid(3);
        QCOMPARE(r.size(), 37);
        QCOMPARE(r.mid(27, 8), hex("01 02 0F 09 11 0F 0F 0F"));
    }

    // A NOK from the sender becomes "ComRS232NOK".
    void noAcknowledgement()
    {
        FakeSender sender;
        sender.answers.enqueue("NOK");
        LienPrgRS485 link(sender);
        QCOMPARE(link.Ecrire_Sortie(0, 1, 1, 0, 0), QStringLiteral("ComRS232NOK"));
    }

    // In the expected clock payload, after 04 00 00, come minute, hour, day, weekday and month in
    // BCD, which is 07 21 15 06 12 for the Sunday. A year byte follows that depends on the chip.
    // 8593 gets the BCD year 30. 8563 and an unknown chip get the BCD year read as a number modulo
    // 4, so 0x30 = 48 gives 0.
    void clock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("chipAnswer");
        QTest::addColumn<QByteArray>("expected");
        // Sunday 15 December 2030, 21:07
        const QDateTime sunday(QDate(2030, 12, 15), QTime(21, 7, 33));
        QTest::newRow("8563, yy 30") << sunday << hex("63 85") << hex("04 00 00 07 21 15 06 12 00 00");
        QTest::newRow("8593, yy 30") << sunday << hex("93 85") << hex("04 00 00 07 21 15 06 12 30 00");
        QTest::newRow("unknown chip") << sunday << QByteArray("NOK") << hex("04 00 00 07 21 15 06 12 00 00");
        // Monday 1 January 2029: 8563 takes the BCD year modulo 4 (29h = 41 -> 1)
        QTest::newRow("8563, yy 29 on a Monday") << QDateTime(QDate(2029, 1, 1), QTime(0, 0)) << hex("63 85")
                                                 << hex("04 00 00 00 00 01 00 01 01 00");
    }
    void clock()
    {
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, chipAnswer);
        QFETCH(QByteArray, expected);
        FakeSender sender;
        // Three answers are queued for the chip query, the year write and the clock write, in that
        // order.
        sender.answers << chipAnswer << "OK" << "OK";
        LienPrgRS485::setClock([now] { return now; });
        LienPrgRS485 link(sender);
        QCOMPARE(link.Ecrire_Horloge(), QStringLiteral("OK"));
        QCOMPARE(sender.sent.size(), 3);
        // The chip query is 38 01 00 and awaits a two-byte answer.
        QCOMPARE(sender.sent.at(0).payload, hex("38 01 00"));
        QCOMPARE(sender.sent.at(0).answerLength, 2);
        // This builds the BCD year: for 2030, (30 / 10) * 16 + 0 gives 0x30.
        QCOMPARE(sender.sent.at(1).payload, hex("37 00 00") + QByteArray(1, char(((now.date().year() % 100) / 10) * 16 + now.date().year() % 10)));
        QCOMPARE(sender.sent.at(2).payload, expected);
    }

    // The answer 93 85 is read low byte first as "8593" and kept in TypeHorloge, so the second
    // call skips the query.
    void clockChipIsAskedOnce()
    {
        FakeSender sender;
        sender.answers << hex("93 85");
        LienPrgRS485 link(sender);
        link.Ecrire_Horloge();
        QCOMPARE(LienPrgRS485::TypeHorloge(), QStringLiteral("8593"));
        sender.sent.clear();
        link.Ecrire_Horloge();
        QCOMPARE(sender.sent.size(), 2); // year and clock only
    }

    // A one-byte chip answer fails and leaves the output as it was.
    void shortChipAnswerLeavesTypeUnknown()
    {
        FakeSender sender;
        sender.answers << hex("63");
        LienPrgRS485 link(sender);
        QString type = "x";
        QCOMPARE(link.Lire_TypeHorloge(type), QStringLiteral("ComRS232NOK"));
        QCOMPARE(type, QStringLiteral("x"));
    }

    // The 27-byte answer holds one language byte, a six-byte reference, a four-byte version and a
    // 16-byte name; the spaces and the NUL are kept as sent.
    void identityRead()
    {
        FakeSender sender;
        sender.answers << hex("02") + QByteArray("AB12  ") + QByteArray("3.1\0", 4) + QByteArray("Villa           ");
        LienPrgRS485 link(sender);
        int language = 0;
        QString ref, version, name;
        QCOMPARE(link.Lire_BlocDivers(language, ref, version, name), QStringLiteral("OK"));
        QCOMPARE(sender.lastPayload(), hex("10 01 01"));
        QCOMPARE(sender.sent.last().answerLength, 27);
        QCOMPARE(language, 2);
        QCOMPARE(ref, QStringLiteral("AB12  "));
        QCOMPARE(version, QString::fromLatin1("3.1\0", 4));
        QCOMPARE(name, QStringLiteral("Villa           "));
        sender.answers << "NOK";
        // On NOK the three strings are cleared, but the language keeps its last value.
        QCOMPARE(link.Lire_BlocDivers(language, ref, version, name), QStringLiteral("ComRS232NOK"));
        QVERIFY(ref.isEmpty() && version.isEmpty() && name.isEmpty());
        QCOMPARE(language, 2);
    }

    // The 16-byte name is followed by presence 01, second 07 and then eight relay bytes. Each
    // nonzero relay byte reads as '1', so 00 05 00 00 FF 00 00 01 gives "01001001".
    void qelStates()
    {
        FakeSender sender;
        sender.answers << QByteArray("Module salon    ") + hex("01 07 00 05 00 00 FF 00 00 01");
        LienPrgRS485 link(sender);
        QString name, relays;
        int presence = 0, second = 0;
        QCOMPARE(link.Lire_EtatQel(2, name, presence, second, relays), QStringLiteral("OK"));
        // The QEL number 2 sits in the third payload byte, after 2D 01.
        QCOMPARE(sender.lastPayload(), hex("2D 01 02"));
        QCOMPARE(relays, QStringLiteral("01001001"));
        QCOMPARE(presence, 1);
        QCOMPARE(second, 7);
        QCOMPARE(name, QStringLiteral("Module salon    "));
    }

    // Each answer is too short for what is read: an empty answer, eight bytes where an identifier
    // plus a press byte are needed, one byte for a module type, and a bare 16-byte name for a QEL
    // state.
    void shortAnswers_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("state, empty") << 0 << QByteArray();
        QTest::newRow("jumper, empty") << 1 << QByteArray();
        QTest::newRow("button register of 8") << 2 << hex("01 02 03 04 05 06 07 08");
        QTest::newRow("module type of 1") << 3 << hex("05");
        QTest::newRow("qel of 16") << 4 << QByteArray(16, 'a');
    }
    void shortAnswers()
    {
        // A number that is not in the answer is an error, never a byte read
        // from beyond it, and the outputs keep their values.
        QFETCH(int, which);
        QFETCH(QByteArray, answer);
        FakeSender sender;
        sender.answers << answer;
        LienPrgRS485 link(sender);
        int a = -7, b = -7;
        QByteArray id = "keep";
        QString s1, s2;
        try {
            switch (which) {
            case 0: link.Lire_EtatCentrale(a); break;
            case 1: link.Lire_EtatJumper(a); break;
            case 2: link.Lire_IDBouton(a, id); break;
            case 3: link.Lire_TypeModule(20, a, b); break;
            case 4: link.Lire_EtatQel(0, s1, a, b, s2); break;
            }
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), 5);
        }
        QCOMPARE(a, -7);
        QCOMPARE(b, -7);
        QCOMPARE(id, QByteArray("keep"));
    }

    void simpleReads()
    {
        FakeSender sender;
        LienPrgRS485 link(sender);
        int jumper = -1;
        sender.answers << hex("03");
        QCOMPARE(link.Lire_EtatJumper(jumper), QStringLiteral("OK"));
        // The jumper value is the answer byte minus one: 03 gives 2 and 01 gives 0.
        QCOMPARE(jumper, 2);
        sender.answers << hex("01");
        link.Lire_EtatJumper(jumper);
        QCOMPARE(jumper, 0);
        QCOMPARE(sender.lastPayload(), hex("3C 01 00"));

        int press = -1;
        QByteArray id;
        // Nine bytes: the eight-byte identifier, then the byte read into press.
        sender.answers << hex("11 22 33 44 55 66 77 88 00");
        QCOMPARE(link.Lire_IDBouton(press, id), QStringLiteral("OK"));
        QCOMPARE(press, 0);
        QCOMPARE(id, hex("11 22 33 44 55 66 77 88"));

        int state = 0;
        sender.answers << hex("FE");
        link.Lire_EtatCentrale(state);
        // The state byte is read unsigned, so FE gives 254, not -2.
        QCOMPARE(state, 254);
        QCOMPARE(sender.lastPayload(), hex("41 01 00"));

        QString serial;
        sender.answers << QByteArray("SN-0000000000000000000042");
        link.Lire_NumSerie(serial);
        QCOMPARE(serial, QStringLiteral("SN-0000000000000000000042"));
        QCOMPARE(sender.sent.last().answerLength, 25);

        sender.answers << hex("00");
        // An answer of 00 counts as OK, while NOK gives "ComRS232NOK".
        QCOMPARE(link.Lire_AccesRS485(), QStringLiteral("OK"));
        QCOMPARE(sender.lastPayload(), hex("02 01 00"));
        sender.answers << "NOK";
        QCOMPARE(link.Lire_AccesRS485(), QStringLiteral("ComRS232NOK"));
    }
};

QTEST_MAIN(TestLienPrgRS485)
#include "tst_lienprg_rs485.moc"
