// The IPConfig row, the field checks, the tidying of the contact address and
// the module actions against a scripted transport.

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"
#include "customerfixture.h"
#include "fakesender.h"
#include "ostrel/contactaddress.h"
#include "ostrel/dnsserverstates.h"
#include "ostrel/ipconfigrecord.h"
#include "ostrel/ipsettingschecks.h"
#include "ostrel/moduleactionframe.h"
#include "ostrel/ostrelmodule.h"
#include "testenvironment.h"

#include <QFile>
#include <QtTest>

namespace {

// The gate as the module actions see it: every take and release recorded.
QList<qint16> gateCalls;
// Answer the fake gate gives to a take (a non-zero argument); a release (zero) always succeeds.
// init resets it to true, and frameOnEveryExit sets it false to model a refused gate.
bool gateGrants = true;
// Records every call in order, so a test can expect {1, 0}: one take with 1, then one release with
// 0.
bool fakeGate(qint16 acces)
{
    gateCalls.append(acces);
    return acces ? gateGrants : true;
}

// Builds a 27-byte block of spaces with the four version characters at offsets 7 to 10. For
// example, "0023" gives 7 spaces, "0023", then 16 spaces. versionCheck expects the same block cut
// to 26 bytes to read as no answer.
QByteArray identification(const QByteArray &version)
{
    QByteArray block(27, ' ');
    block.replace(7, 4, version);
    return block;
}

// The answer used for a silent module; the tests expect it to read as NoAnswer or as a failure,
// never as data.
const QByteArray Nok = QByteArrayLiteral("NOK");

// Collects the first payload byte of each sent frame, in send order, so a test can compare the
// sequence of command letters as one string.
QList<char> commands(const FakeSender &sender)
{
    QList<char> out;
    for (const auto &s : sender.sent)
        out << s.payload.at(0);
    return out;
}

} // namespace

// Each private slot is one test, and each *_data slot supplies the rows for the test of the same
// name. The tests share the gate globals and Variables, which init and cleanup reset around every
// test function.
class TstOstrelLogic : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. It installs the fake gate, zeroes the module timing and
    // sets the link kind and controller so each test starts alike; several tests check that
    // TypeCom is still Ip afterwards.
    void init()
    {
        gateCalls.clear();
        gateGrants = true;
        ModuleActionFrame::setGate(&fakeGate);
        OstrelModule::setTiming({0, 0});
        Variables::TypeCom = LinkKind::Ip;
        Variables::GlobalMode = ControllerKind::Torvik;
    }
    // Puts back the default gate and timing and forgets the customer file, so no test leaks them
    // into the next.
    void cleanup()
    {
        ModuleActionFrame::setGate(nullptr);
        OstrelModule::setTiming({});
        Variables::CheminFichierClient.clear();
    }

    // Each row gives the typed text, the tidied text and the expected verdict, kept as int so it
    // fits a data column.
    void contactAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tidied");
        QTest::addColumn<int>("verdict");
        const int fine = int(ContactAddress::Verdict::Fine);
        const int shortened = int(ContactAddress::Verdict::Shortened);
        const int invalid = int(ContactAddress::Verdict::Invalid);
        QTest::newRow("leading zeros") << "192.168.001.010" << "192.168.1.10" << fine;
        // Leading zeros go before the three-digit limit applies: "0192" becomes "192" and stays
        // Fine, while "1924" below is cut to "192" and reported as Shortened.
        QTest::newRow("zeros before the length") << "0192.168.1.1" << "192.168.1.1" << fine;
        QTest::newRow("too long") << "1924.168.1.1" << "192.168.1.1" << shortened;
        // Fewer than four numbers pad the text with dots up to three and give Invalid; "1and1.com"
        // below shows the same padding to "1an.com..".
        QTest::newRow("three numbers") << "192.168.1" << "192.168.1." << invalid;
        QTest::newRow("two dots") << "192..168.1.1" << "192..168.1.1" << invalid;
        // A fifth number is dropped and the verdict stays Fine.
        QTest::newRow("five numbers") << "10.0.0.1.5" << "10.0.0.1" << fine;
        QTest::newRow("trailing space") << "10.0.0.1 " << "10.0.0.1" << fine;
        QTest::newRow("all zeros") << "000.0.00.0" << "0.0.0.0" << fine;
        // Only trailing spaces are removed; a leading space is kept as typed.
        QTest::newRow("leading space") << " 10.0.0.1" << " 10.0.0.1" << fine;
        // Text with no digit at all is left unchanged, while the rows with a digit are cut per
        // part like numbers, as in "1abcd" becoming "1ab".
        QTest::newRow("host name") << "ostrel.example.org" << "ostrel.example.org" << fine;
        QTest::newRow("host with a digit, long parts") << "1abcd.b.c.d" << "1ab.b.c.d" << shortened;
        QTest::newRow("host with a digit, two parts") << "1and1.com" << "1an.com.." << invalid;
        QTest::newRow("empty") << "" << "" << fine;
    }
    void contactAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tidied);
        QFETCH(int, verdict);
        const ContactAddress::Tidied t = ContactAddress::tidy(typed);
        QCOMPARE(t.text, tidied);
        QCOMPARE(int(t.verdict), verdict);
    }

    // emptied is a comma list of field names. A name on its own empties that field, and
    // name=spaces fills it with three spaces. A field of -1 means the check must pass; message and
    // focusFirst are compared only on failure.
    void checks_data()
    {
        using F = IpSettingsChecks::Field;
        QTest::addColumn<int>("check"); // 0 programming, 1 saving, 2 dynamic DNS
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<int>("field"); // -1: passes
        QTest::addColumn<int>("message");
        QTest::addColumn<bool>("focusFirst");
        QTest::newRow("programming, complete") << 0 << "" << -1 << 0 << false;
        // When both the address and the port are emptied, the address is the one reported, so the
        // check order decides which field is named.
        QTest::newRow("programming, address and port") << 0 << "ip,port" << int(F::LocalIP) << 1522 << false;
        QTest::newRow("programming, DNS server") << 0 << "dns" << int(F::DnsServer) << 1522 << false;
        QTest::newRow("programming, password") << 0 << "pwd" << int(F::Password) << 1522 << true;
        QTest::newRow("programming, user of spaces passes") << 0 << "user=spaces" << -1 << 0 << false;
        QTest::newRow("programming, contact not needed") << 0 << "contact" << -1 << 0 << false;
        // Saving ignores incomplete addresses but needs the contact address and the port, checked
        // in that order (next row).
        QTest::newRow("saving, incomplete addresses pass") << 1 << "ip,dns" << -1 << 0 << false;
        QTest::newRow("saving, contact") << 1 << "contact,port" << int(F::ContactAddress) << 1674 << true;
        QTest::newRow("saving, port") << 1 << "port" << int(F::Port1) << 1674 << true;
        QTest::newRow("saving, contact of spaces passes") << 1 << "contact=spaces" << -1 << 0 << false;
        // Here a site name of only spaces fails, unlike the user and contact rows where spaces
        // pass.
        QTest::newRow("dynamic DNS, site of spaces") << 2 << "site=spaces" << int(F::DdnsSiteName) << 1522 << true;
        QTest::newRow("dynamic DNS, server first") << 2 << "dns,ddnsuser" << int(F::DnsServer) << 1522 << false;
        QTest::newRow("dynamic DNS, password") << 2 << "ddnspwd" << int(F::DdnsPassword) << 1522 << true;
    }
    void checks()
    {
        QFETCH(int, check);
        QFETCH(QString, emptied);
        QFETCH(int, field);
        QFETCH(int, message);
        QFETCH(bool, focusFirst);
        // Every field starts filled, so each row differs only by what it empties; the addresses
        // are 12 digits with no separators.
        IPConfigRecord r;
        r.IP_Address = "10.0.0.1";
        r.IP_LocalAddress = "192168001010";
        r.IP_LocalMask = "255255255000";
        r.IP_LocalGateway = "192168001001";
        r.DDNS_IPAdressDNSServer = "999999999999"; // values are not checked
        r.ip_port = "4000";
        r.IP_UserName = "admin";
        r.IP_Password = "pw";
        r.DDNS_SiteName = "site";
        r.DDNS_User = "u";
        r.DDNS_Pwd = "p";
        // SkipEmptyParts makes the "" row empty nothing.
        for (const QString &what : emptied.split(',', Qt::SkipEmptyParts)) {
            const QString name = what.section('=', 0, 0);
            // Three spaces for name=..., otherwise a null QString.
            const QString value = what.contains('=') ? QStringLiteral("   ") : QString();
            // Any unknown name falls through to DDNS_Pwd; "ddnspwd" relies on that.
            QString *target = name == "ip"       ? &r.IP_LocalAddress
                : name == "dns"                   ? &r.DDNS_IPAdressDNSServer
                : name == "port"                  ? &r.ip_port
                : name == "user"                  ? &r.IP_UserName
                : name == "pwd"                   ? &r.IP_Password
                : name == "contact"               ? &r.IP_Address
                : name == "site"                  ? &r.DDNS_SiteName
                : name == "ddnsuser"              ? &r.DDNS_User
                                                  : &r.DDNS_Pwd;
            *target = name == "ip" || name == "dns" ? QStringLiteral("19216800") : value;
        }
        const auto failure = check == 0 ? IpSettingsChecks::programming(r)
            : check == 1                ? IpSettingsChecks::saving(r)
                                        : IpSettingsChecks::ddns(r);
        // A passing check returns an empty optional; the details are compared only when a failure
        // is present.
        QCOMPARE(failure.has_value(), field >= 0);
        if (failure) {
            QCOMPARE(int(failure->field), field);
            QCOMPARE(failure->message, message);
            QCOMPARE(failure->focusFirst, focusFirst);
        }
    }

    // The shipped template's row, Null offsets, Null enable flag, and a save
    // that keeps the other environment's port choice.
    void recordLoadAndSave()
    {
        TestEnvironment env;
        const QString file = env.path("Client.mmi");
        // Copies the shipped template into the environment; QFile::copy fails if the target
        // already exists.
        QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(env), file));
        Variables::CheminFichierClient = file;
        Variables::GlobalMode = ControllerKind::Torvik; // the environment above starts as at launch
        {
            DbConnection db(file);
            // Nulls the Torvik offset, the enable flag and the DDNS user, and sets the Helvan
            // offset to 2, so load's handling of Null can be seen.
            db.exec("UPDATE [IPConfig] SET [Ip_PortOffset] = NULL, [IP_PortOffset_Helvan] = 2, [DDNS_Actif] = NULL, "
                    "[DDNS_User] = NULL");
        }
        IPConfigRecord r = IPConfigStore::load();
        // Null offset loads as 0, Null flag as true and a Null user as an empty string.
        QCOMPARE(r.portOffset, qint16(0));
        QVERIFY(r.DDNS_Actif);
        QCOMPARE(r.DDNS_User, QString());
        Variables::GlobalMode = ControllerKind::Helvan;
        // In Helvan mode load reads the Helvan column: the stored 2 is expected as portOffset 1.
        QCOMPARE(IPConfigStore::load().portOffset, qint16(1));

        // Back to Torvik, so save writes the Torvik offset column and leaves the Helvan one alone.
        Variables::GlobalMode = ControllerKind::Torvik;
        r.IP_Address = "  ostrel.example ";
        r.ip_port = "4000";
        r.portOffset = 1;
        r.IP_UserName = " admin ";
        // A quote and a semicolon must round-trip unchanged.
        r.IP_Password = "it's; DROP";
        r.DDNS_Actif = false;
        r.DDNS_User = " dyn ";
        IPConfigStore::save(r);
        // A fresh connection reads back what save wrote.
        DbConnection db(file);
        QSqlQuery q = db.exec("SELECT [IP_Address], [ip_port], [Ip_PortOffset], [IP_PortOffset_Helvan], "
                              "[IP_UserName], [IP_Password], [DDNS_Actif], [DDNS_User] FROM [IPConfig]");
        QVERIFY(q.next());
        // The contact address is trimmed on save.
        QCOMPARE(q.value(0).toString(), QStringLiteral("ostrel.example"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("4000"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 2); // the Helvan choice is not touched
        QCOMPARE(q.value(4).toString(), QStringLiteral(" admin ")); // spaces kept
        QCOMPARE(q.value(5).toString(), QStringLiteral("it's; DROP"));
        // false is stored as 0.
        QCOMPARE(q.value(6).toInt(), 0);
        // The DDNS user is trimmed, unlike IP_UserName above.
        QCOMPARE(q.value(7).toString(), QStringLiteral("dyn"));
    }

    // With the IPConfig table empty, load and save must both throw, and save must not insert a
    // row; with no file path set, load throws as well.
    void recordWithoutRowOrFile()
    {
        TestEnvironment env;
        const QString file = env.path("Client.mmi");
        QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(env), file));
        {
            DbConnection db(file);
            db.exec("DELETE FROM [IPConfig]");
        }
        Variables::CheminFichierClient = file;
        QVERIFY_THROWS_EXCEPTION(AppError, IPConfigStore::load());
        QVERIFY_THROWS_EXCEPTION(AppError, IPConfigStore::save(IPConfigRecord{}));
        // The count of 0 confirms that the failing save added no row.
        QCOMPARE(DbConnection(file).scalar("SELECT COUNT(*) FROM [IPConfig]").toInt(), 0);
        Variables::CheminFichierClient.clear();
        QVERIFY_THROWS_EXCEPTION(AppError, IPConfigStore::load());
    }

    void versionCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("version");
        QTest::newRow("23 passes") << identification("0023") << int(OstrelModule::Version::Ok);
        // "V031" is expected to pass as above 23, while the non-number "A.BC" in frameOnEveryExit
        // throws.
        QTest::newRow("above") << identification("V031") << int(OstrelModule::Version::Ok);
        QTest::newRow("below") << identification("0022") << int(OstrelModule::Version::TooOld);
        QTest::newRow("silent") << Nok << int(OstrelModule::Version::NoAnswer);
        QTest::newRow("short block") << identification("0023").left(26) << int(OstrelModule::Version::NoAnswer);
    }
    void versionCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, version);
        FakeSender sender;
        sender.answers << answer;
        QCOMPARE(int(OstrelModule(sender).TestVersionInterfaceIP()), version);
        // Whatever the answer, the version request is the three bytes 0x10 0x01 0x01.
        QCOMPARE(sender.lastPayload(), QByteArray("\x10\x01\x01", 3));
    }

    // Programming: the writes are never acknowledged, so the version read is
    // the only sign of a module; without it the programming has failed.
    void programNetwork_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("failure");
        // Each string lists the command letters in send order; the third send, 0x10, is the
        // version read.
        QTest::newRow("version 23") << identification("0023") << "14\x10G2" << 0;
        // The literal is split so that \x10 does not swallow the following hex digit 2.
        QTest::newRow("old module: no DNS server") << identification("0012") << "14\x10" "2" << 0;
        // With no version answer the sequence stops after the read and fails with 1521.
        QTest::newRow("no module") << Nok << "14\x10" << 1521;
    }
    void programNetwork()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, sent);
        QFETCH(int, failure);
        FakeSender sender;
        // The first two writes get OK; the third answer is what the version read receives.
        sender.answers << "OK" << "OK" << version;
        const OstrelModule::Network n{"192-168-001-010", "255-255-255-000", "192-168-001-001", "008-008-004-004",
                                      "admin", "secret", "4000", "ostrel.example"};
        const OstrelModule::Status status = OstrelModule(sender).programNetwork(n);
        QCOMPARE(status.failure, failure);
        QString got;
        for (char c : commands(sender))
            got += QLatin1Char(c);
        QCOMPARE(got, sent);
        // The gate is taken once and released once, even when the programming fails.
        QCOMPARE(gateCalls, (QList<qint16>{1, 0}));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        // Every frame goes to destination 6.
        for (const auto &s : sender.sent)
            QCOMPARE(int(s.destination), 6);
    }

    // Every way out gives the link kind back and releases the gate, an
    // error included; a refused gate sends nothing and releases nothing.
    void frameOnEveryExit()
    {
        FakeSender sender;
        OstrelModule::Network n{"192-168-001-010", "255-255-255-000", "192-168-001-001", "008-008-004-004",
                                "admin", "secret", "40000", ""};
        // The throw comes from the port check, yet the gate is still released and the link kind
        // restored.
        QVERIFY_THROWS_EXCEPTION(AppError, OstrelModule(sender).programNetwork(n)); // port above 32767
        QCOMPARE(gateCalls, (QList<qint16>{1, 0}));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);

        gateCalls.clear();
        sender.answers << identification("A.BC"); // a version that is no number
        QVERIFY_THROWS_EXCEPTION(AppError, OstrelModule(sender).testDdns());
        QCOMPARE(gateCalls, (QList<qint16>{1, 0}));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);

        gateCalls.clear();
        // From here on the gate refuses takes.
        gateGrants = false;
        sender.sent.clear();
        // A refused read reports refused, sends no frame and makes only the take call, with no
        // release.
        QVERIFY(OstrelModule(sender).readNetwork().refused);
        QVERIFY(sender.sent.isEmpty());
        QCOMPARE(gateCalls, (QList<qint16>{1}));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
    }

    void readNetwork_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("failure");
        // The first 12 raw bytes hold address, mask and gateway, followed by USER: and PWD: fields
        // each padded to 26 with spaces and two port bytes, 66 bytes in all.
        QByteArray block(12, '\0');
        block.replace(0, 12, QByteArray::fromHex("C0A8010AFFFFFF00C0A80101"));
        block += QByteArray("USER:admin").leftJustified(26, ' ') + QByteArray("PWD:secret").leftJustified(26, ' ');
        block += QByteArray::fromHex("A00F");
        QTest::newRow("block") << block << true << 0;
        // Any other length, here 60 bytes, gives no block and failure 1521.
        QTest::newRow("block of another length") << block.left(60) << false << 1521;
        QTest::newRow("silent") << Nok << false << 1521;
    }
    void readNetwork()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, filled);
        QFETCH(int, failure);
        FakeSender sender;
        // The remote host padded to 100 spaces, a version-23 identification and four DNS server
        // bytes follow the block.
        sender.answers << block << QByteArray("ostrel.example").leftJustified(100, ' ') << identification("0023")
                       << QByteArray::fromHex("08080404");
        const OstrelModule::NetworkReading r = OstrelModule(sender).readNetwork();
        QCOMPARE(r.failure, failure);
        QCOMPARE(r.block.has_value(), filled);
        QCOMPARE(gateCalls, (QList<qint16>{1, 0}));
        if (!filled)
            return;
        // Raw bytes come back as three digits each, twelve digits in all, as the DNS server value
        // below shows too.
        QCOMPARE(r.block->ip, QStringLiteral("192168001010"));
        // The USER: and PWD: prefixes and the padding are removed.
        QCOMPARE(r.block->user, QStringLiteral("admin"));
        QCOMPARE(r.block->password, QStringLiteral("secret"));
        QCOMPARE(r.block->port, QStringLiteral("4000"));
        QCOMPARE(*r.remote, QStringLiteral("ostrel.example"));
        QCOMPARE(*r.dnsServer, QStringLiteral("008008004004"));
    }

    void readDdnsAccount_data()
    {
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // The account splits at its first colon only: "dyn:pa:ss" gives user "dyn" and password
        // "pa:ss".
        QTest::newRow("user and password") << QByteArray("dyn:pa:ss").leftJustified(50, '\0') << "dyn" << "pa:ss";
        QTest::newRow("spaces") << QByteArray(50, ' ') << "" << "";
        QTest::newRow("NULs only") << QByteArray(50, '\0') << "" << "";
        // Without a colon the whole text is the user and the password is empty.
        QTest::newRow("no colon") << QByteArray("dyn").leftJustified(50, '\0') << "dyn" << "";
    }
    void readDdnsAccount()
    {
        QFETCH(QByteArray, account);
        QFETCH(QString, user);
        QFETCH(QString, password);
        FakeSender sender;
        // Answers are consumed in order: version, enable flag byte 2, the 50-byte account, then
        // the site padded with NULs.
        sender.answers << identification("0023") << QByteArray(1, '\x02') << account
                       << QByteArray("home.example").leftJustified(50, '\0');
        const OstrelModule::DdnsReading r = OstrelModule(sender).readDdns();
        QCOMPARE(r.failure, 0);
        QCOMPARE(*r.active, false); // 2 is not 1
        QCOMPARE(*r.user, user);
        QCOMPARE(*r.password, password);
        QCOMPARE(*r.site, QStringLiteral("home.example"));
    }

    // The host-name write is the one the module acknowledges: without it the
    // flag and the end are not sent.
    void programDdns()
    {
        FakeSender sender;
        // Version 23, then OK for the account write, then Nok for the host-name write.
        sender.answers << identification("0023") << "OK" << Nok;
        const OstrelModule::Status status =
            OstrelModule(sender).programDdns({" dyn user ", " pw ", " home.example ", true});
        // Three frames only: the host-name write fails with 1521, so the flag and the end are
        // never sent.
        QCOMPARE(status.failure, 1521);
        QCOMPARE(sender.sent.size(), 3);
        // "H", two zero bytes, then user and password, each trimmed and joined by a colon,
        // NUL-padded to 50; the inner space of "dyn user" is kept.
        QCOMPARE(sender.sent.at(1).payload, QByteArray("H\0\0", 3) + QByteArray("dyn user:pw").leftJustified(50, '\0'));
        QCOMPARE(int(sender.sent.at(2).source), 0);
        // The trimmed host name starts at offset 3 of the payload.
        QCOMPARE(sender.sent.at(2).payload.mid(3, 12), QByteArray("home.example"));

        FakeSender old;
        old.answers << identification("0022");
        // A version-22 module stops after the version read with 1671, so only one frame is sent.
        QCOMPARE(OstrelModule(old).programDdns({"u", "p", "s", false}).failure, 1671);
        QCOMPARE(old.sent.size(), 1);
    }

    void dnsTest()
    {
        // Status byte 3, four zero bytes, a 32-byte NUL-padded name, then four address bytes.
        const QByteArray done = QByteArray(1, '\x03') + QByteArray(4, '\0')
            + QByteArray("ns1.example").leftJustified(32, '\0') + QByteArray::fromHex("C0A80101");
        FakeSender sender;
        sender.answers << identification("0023") << done << Nok;
        DnsServerStates states;
        // The first server's read succeeds; the second gets Nok and the test returns 1523.
        QCOMPARE(OstrelModule(sender).testDnsServers(states).failure, 1523);
        QCOMPARE(states.EtatServeurDNS[0], qint16(3)); // the first read keeps its values
        // Each address byte is written in decimal after a space, hence the leading space.
        QCOMPARE(states.IPServeurDNS[0], QStringLiteral(" 192 168 1 1"));

        QByteArray seven = done;
        seven[0] = 7;
        // The same block with status 7, taken for the second server.
        states.take(1, seven);
        QVERIFY(!states.bothResolve());
        const QStringList lines = states.detailLines();
        // Six lines per server: header, dashes, name, address, status and a blank line. The double
        // space in the address line comes from the address's own leading space.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.mid(0, 6), (QStringList{"DNS Server #1", "-------------", "DNS Server Name: ns1.example",
                                               "DNS Server IP Address:  192 168 1 1", "Status: Done", ""}));
        QCOMPARE(lines.at(6), QStringLiteral("DNS Server #2"));
        // Status 7 has no text of its own and shows as no status returned, while 3 shows Done.
        QCOMPARE(lines.at(10), QStringLiteral("Status: no status returned"));
        // Once the second server also holds status 3, both resolve.
        states.take(1, done);
        QVERIFY(states.bothResolve());
    }

    void ddnsState_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("explanation");
        // Only answer byte 1 means working and gives explanation 0; other bytes map to their own
        // explanation.
        QTest::newRow("working") << QByteArray(1, '\x01') << 0;
        QTest::newRow("0") << QByteArray(1, '\x00') << 1663;
        QTest::newRow("2") << QByteArray(1, '\x02') << 1664;
        QTest::newRow("5") << QByteArray(1, '\x05') << 1667;
        QTest::newRow("9") << QByteArray(1, '\x09') << 1670;
        // A silent module gives the same explanation as byte 9.
        QTest::newRow("silent") << Nok << 1670;
    }
    void ddnsState()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, explanation);
        FakeSender sender;
        sender.answers << identification("0023") << answer;
        const OstrelModule::DdnsState state = OstrelModule(sender).testDdns();
        // failure stays 0 in every row; a bad state shows only through explanation().
        QCOMPARE(state.failure, 0);
        QCOMPARE(state.explanation(), explanation);
    }

    void macText()
    {
        // Six bytes become uppercase hex pairs joined by dashes.
        QCOMPARE(OstrelModule::macText(QByteArray::fromHex("000AA00B0CFF")), QStringLiteral("00-0A-A0-0B-0C-FF"));
    }
};

// Runs the tests under a QCoreApplication; the moc include that follows is needed because this
// Q_OBJECT class is declared in the .cpp file.
QTEST_GUILESS_MAIN(TstOstrelLogic)
#include "tst_ostrellogic.moc"
