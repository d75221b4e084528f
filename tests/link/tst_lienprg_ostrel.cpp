/*
 * Checks the network-settings commands of LienPrgOstrel against FakeSender. FakeSender records
 * every frame sent (destination, source, tries, expected answer length, payload) and hands back
 * queued answers in order. Writes are compared byte for byte, and reads are fed prepared blocks
 * and checked for the values they parse. Out-of-range arguments must throw AppError before
 * anything is sent, and a "NOK" answer must come back as "Con_OstrelNOK".
 */
#include "common/apperror.h"
#include "fakesender.h"
#include "link/lienprg_ostrel.h"

#include <QtTest>

class TestLienPrgOstrel : public QObject
{
    Q_OBJECT

private slots:
    // The 66-byte block holds 12 bytes of address, mask and gateway, then a 26-byte "USER:" field
    // whose name is cut to 21 characters, then a 26-byte "PWD:" field padded with spaces, then the
    // port low byte first: 8000 is 0x1F40, sent as 40 1F. Groups written with spaces, such as "
    // 1", still read as 1.
    void networkBlock()
    {
        FakeSender sender;
        LienPrgOstrel link(sender);
        const QString longName(30, QLatin1Char('n'));
        QCOMPARE(link.Ecrire_ConfigReseauIP("192-168-001-010", "255-255-255-000", "192-168-  1-  1", longName, "", 8000),
                 QStringLiteral("OK"));
        const auto &f = sender.sent.last();
        // The write goes to address 6 from source 1, with two tries and no answer awaited.
        QCOMPARE(int(f.destination), 6);
        QCOMPARE(int(f.source), 1);
        QCOMPARE(f.tries, 2);
        QCOMPARE(f.answerLength, 0);
        const QByteArray p = f.payload;
        QCOMPARE(p.left(3), QByteArray("1\0\0", 3));
        const QByteArray b = p.mid(3);
        QCOMPARE(b.size(), 66);
        QCOMPARE(b.left(12), hex("C0 A8 01 0A FF FF FF 00 C0 A8 01 01"));
        QCOMPARE(b.mid(12, 26), "USER:" + QByteArray(21, 'n'));
        QCOMPARE(b.mid(38, 26), "PWD:" + QByteArray(22, ' '));
        QCOMPARE(b.right(2), hex("40 1F"));
    }

    void networkBlockReadBack()
    {
        FakeSender sender;
        // blocReseauIP builds the same block a write would send, so the read can be tested against
        // a known answer.
        QByteArray block = LienPrgOstrel::blocReseauIP("192-168-001-010", "255-255-255-000", "000-000-000-000",
                                                       "admin", "s3cret", 8000);
        sender.answers << block;
        LienPrgOstrel link(sender);
        QString ip, mask, gw, name, pwd;
        int port = 0;
        QCOMPARE(link.Lire_ConfigReseauIP(ip, mask, gw, name, pwd, port), QStringLiteral("OK"));
        QCOMPARE(sender.lastPayload(), QByteArray("3\x01\0", 3));
        QCOMPARE(int(sender.sent.last().source), 0);
        // Addresses come back as bare three-digit groups, without the dashes they were written
        // with.
        QCOMPARE(ip, QStringLiteral("192168001010"));
        QCOMPARE(mask, QStringLiteral("255255255000"));
        QCOMPARE(name, QStringLiteral("admin"));
        QCOMPARE(pwd, QStringLiteral("s3cret"));
        QCOMPARE(port, 8000);

        // A block of another length changes nothing and is no success.
        sender.answers << block.left(65);
        ip = "keep";
        QCOMPARE(link.Lire_ConfigReseauIP(ip, mask, gw, name, pwd, port), QString());
        QCOMPARE(ip, QStringLiteral("keep"));

        // A port above 32767 is an overflow.
        block[65] = char(0x80);
        sender.answers << block;
        QVERIFY_THROWS_EXCEPTION(AppError, link.Lire_ConfigReseauIP(ip, mask, gw, name, pwd, port));
    }

    void writes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("source");
        QTest::newRow("remote, empty") << 0 << QByteArray("4\0\0", 3) << 1;
        QTest::newRow("remote") << 1 << QByteArray("4\0\0", 3) + "ostrel.example" + QByteArray(86, ' ') << 1;
        QTest::newRow("account of 10") << 2 << QByteArray("H\0\0", 3) + "user:pass1" + QByteArray(40, '\0') << 1;
        QTest::newRow("site waits") << 3 << QByteArray("I\0\0", 3) + "home.dyn" + QByteArray(42, '\0') << 0;
        QTest::newRow("ddns flag") << 4 << QByteArray("F\0\0\x01", 4) << 1;
        QTest::newRow("dns server") << 5 << QByteArray("G\0\0", 3) + hex("08 08 04 04") << 1;
    }
    void writes()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, payload);
        QFETCH(int, source);
        FakeSender sender;
        LienPrgOstrel link(sender);
        QString result;
        switch (which) {
        case 0: result = link.Ecrire_AdresseDistante(""); break;
        case 1: result = link.Ecrire_AdresseDistante("ostrel.example"); break;
        case 2: result = link.Ecrire_CompteDDNS("user:pass1"); break;
        case 3: result = link.Ecrire_SiteDDNS("home.dyn"); break;
        case 4: result = link.Ecrire_DDNSActif(1); break;
        case 5: result = link.Ecrire_ServeurDNS("008.008.004.004"); break;
        }
        // These writes return an empty string on success, unlike the "OK" from
        // Ecrire_ConfigReseauIP.
        QCOMPARE(result, QString());
        QCOMPARE(sender.lastPayload(), payload);
        QCOMPARE(int(sender.sent.last().source), source);
        sender.answers << "NOK";
        switch (which) {
        // The NOK check goes through Ecrire_SiteDDNS on the row that used it and through
        // Ecrire_DDNSActif on every other row.
        case 3: QCOMPARE(link.Ecrire_SiteDDNS("x"), QStringLiteral("Con_OstrelNOK")); break;
        default: QCOMPARE(link.Ecrire_DDNSActif(0), QStringLiteral("Con_OstrelNOK")); break;
        }
    }

    void rangeErrors()
    {
        FakeSender sender;
        LienPrgOstrel link(sender);
        QVERIFY_THROWS_EXCEPTION(AppError, link.Ecrire_ConfigReseauIP("256-000-000-000", "", "", "", "", 1));
        QVERIFY_THROWS_EXCEPTION(AppError, link.Ecrire_ConfigReseauIP("", "", "", "", "", 32768));
        QVERIFY_THROWS_EXCEPTION(AppError, link.Ecrire_DDNSActif(256));
        // All three throws happen before any frame reaches the sender.
        QVERIFY(sender.sent.isEmpty());
    }

    void reads()
    {
        FakeSender sender;
        LienPrgOstrel link(sender);
        // A three-byte DNS answer gives an empty string, while four bytes give each octet as three
        // digits.
        sender.answers << hex("08 08 04");
        QCOMPARE(link.Lire_ServeurDNS(), QString());
        sender.answers << hex("08 08 04 04");
        QCOMPARE(link.Lire_ServeurDNS(), QStringLiteral("008008004004"));
        sender.answers << hex("01");
        QCOMPARE(link.Lire_DDNSActif(), QStringLiteral("1"));
        sender.answers << QByteArray();
        // An empty answer to the DDNS flag read throws instead of returning.
        QVERIFY_THROWS_EXCEPTION(AppError, link.Lire_DDNSActif());
        sender.answers << QByteArray(49, 'a');
        QCOMPARE(link.Lire_CompteDDNS(), QString());
        sender.answers << QByteArray(41, '\x03');
        QCOMPARE(link.Lire_EtatServeurDNS(1).size(), 41);
        // The argument passed to Lire_EtatServeurDNS lands in the third payload byte.
        QCOMPARE(sender.lastPayload(), QByteArray("J\x01\x01", 3));
        sender.answers << "NOK";
        QCOMPARE(link.Lire_EtatDDNS(), QByteArray("Con_OstrelNOK"));
        sender.answers << QByteArray(27, 'i');
        QCOMPARE(link.Lire_IdentificationIP().size(), 27);
        QCOMPARE(sender.lastPayload(), hex("10 01 01"));
    }
};

QTEST_MAIN(TestLienPrgOstrel)
#include "tst_lienprg_ostrel.moc"
