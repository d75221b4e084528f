/*
 * Tests the UDP link (FrmUDP) against the simulated Ostrel interface that UdpFixture starts on the
 * loopback address. The tests cover the login, with or without scrambling, and which attempt
 * succeeds; the order and timing of retries; how the IPConfig row and its port offsets are read;
 * the login datagrams; keep-alives in both directions; silence, busy and forged datagrams; session
 * tables; the unload; and TestParametreIP. Each test builds its own fixture, whose destructor
 * unloads the link and resets the shared globals. Many tests call slowTimer and then drive the
 * link by hand through Timer1_Timer or ReconnectUDP. SecuriteIPActive flips at each new attempt,
 * so watching that flag shows when an attempt starts.
 */
#include "tst_udpfixture.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/settings.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "link/linkmessages.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

using SecuriteIP::SecuriteIPActive;

namespace {

// Builds a key that differs from the default one in all three tables, for an interface or settings
// store that must not match the default.
SecuriteIP::Tables otherKey()
{
    // Mode 1 XORs two tables: change them by different amounts, or the
    // changes cancel out.
    SecuriteIP::Tables t = SecuriteIP::Tables::defaults();
    // Each byte of a table is XORed with that table's own delta. In mode 1 the mode1 and mode0
    // changes combine: 0xA5 ^ 0x5A = 0xFF, which is never zero, so every combined byte still
    // differs from the default.
    const QList<QPair<QByteArray *, quint8>> changes = {{&t.session, 0x3C}, {&t.mode1, 0xA5}, {&t.mode0, 0x5A}};
    // The tables are reached through pointers into t, so the XOR edits the copy that is returned.
    for (const auto &[table, delta] : changes) {
        for (char &b : *table)
            b = char(quint8(b) ^ delta);
    }
    return t;
}

// Writes all three tables to the Communication section of the Sebrin settings, each under its
// SecuriteIP key and in its item text form. This is where the login rows expect the link to find
// its key.
void storeKey(const SecuriteIP::Tables &t)
{
    using SecuriteIP::Table;
    const QString section = QStringLiteral("Communication");
    Settings::write(Settings::Sebrin, section, SecuriteIP::settingsKey(Table::Session), SecuriteIP::toItemText(t.session));
    Settings::write(Settings::Sebrin, section, SecuriteIP::settingsKey(Table::Mode1), SecuriteIP::toItemText(t.mode1));
    Settings::write(Settings::Sebrin, section, SecuriteIP::settingsKey(Table::Mode0), SecuriteIP::toItemText(t.mode0));
}

// Drives the tick by hand: the link's own timer is pushed out of the way.
void slowTimer()
{
    // Only the tick period changes, to an hour. The 20 silence ticks and 60 alive ticks stay as
    // the fixture set them, and the fixture's destructor resets the timing anyway.
    FrmUDP::setTiming({HandTickMs, 20, 60});
}

// Ticks the link by hand and lists the ticks at which it started a new
// attempt (each attempt flips the scrambling).
QList<int> attemptTicks(FrmUDP *link, int ticks)
{
    // Ticks are counted from 1. The returned list holds the numbers of the ticks after which the
    // scrambling flag had changed.
    QList<int> at;
    bool active = SecuriteIPActive;
    for (int tick = 1; tick <= ticks; ++tick) {
        link->Timer1_Timer();
        // The flag is compared with its state one tick earlier, not at the start, so flips on
        // consecutive ticks are each counted. For example, a silent interface over 9 ticks gives
        // {3, 5, 7, 9}.
        if (SecuriteIPActive != active)
            at << tick;
        active = SecuriteIPActive;
    }
    return at;
}

} // namespace

class TestUdpLink : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets what the interface accepts and whether each side holds the other key. It then
    // gives the verdict, whether the session ended up scrambled, and how many attempts were
    // started before that verdict.
    void login_data()
    {
        QTest::addColumn<bool>("acceptsPlain");
        QTest::addColumn<bool>("acceptsScrambled");
        QTest::addColumn<bool>("otherKeyInSettings");
        QTest::addColumn<bool>("otherKeyInInterface");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<int>("attempts"); // the link's attempts before the verdict
        // A plain interface ignores the first (scrambled, mode 0) attempt
        // and answers the second, plain one.
        QTest::newRow("plain-only interface") << true << false << false << false << true << false << 2;
        // A scrambling interface answers the first attempt.
        QTest::newRow("scrambling interface") << true << true << false << false << true << true << 1;
        // With no plain fallback, only the first attempt, scrambled with the default key on both
        // sides, can succeed.
        QTest::newRow("scrambled-only interface") << false << true << false << false << true << true << 1;
        // The key comes from the settings: a key of the installation's own,
        // stored on both sides, works like the default one...
        QTest::newRow("stored key on both sides") << false << true << true << true << true << true << 1;
        // ... and a key that differs keeps a scrambled-only interface deaf
        // to every kind of attempt.
        QTest::newRow("keys differ") << false << true << false << true << false << false << 5;
    }
    // Checks which attempt logs in and how the session ends up scrambled. In the keys-differ row,
    // five attempts cover both scrambled modes and both plain attempts, and all of them stay
    // unanswered.
    void login()
    {
        QFETCH(bool, acceptsPlain);
        QFETCH(bool, acceptsScrambled);
        QFETCH(bool, otherKeyInSettings);
        QFETCH(bool, otherKeyInInterface);
        QFETCH(bool, connects);
        QFETCH(bool, scrambled);
        QFETCH(int, attempts);
        UdpFixture f;
        QVERIFY(f.started);
        f.sim.setAcceptsPlain(acceptsPlain);
        f.sim.setAcceptsScrambled(acceptsScrambled);
        if (otherKeyInSettings)
            storeKey(otherKey());
        if (otherKeyInInterface)
            f.sim.setTables(otherKey());

        // The attempts are started by hand, so that an attempt the
        // interface answers has all the time it needs to log in.
        slowTimer();
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        // FrmUDP::load starts attempt 1 by itself, so the loop starts at 2. Each tickToNextAttempt
        // then brings on one more attempt, four more for the keys-differ row.
        for (int attempt = 2; attempt <= attempts; ++attempt)
            QVERIFY(tickToNextAttempt(link));
        if (connects) {
            QVERIFY(waitForUdpLogin(LoginWaitMs));
        } else {
            // No answer is expected here, so a short wait is enough to see that no login happens.
            QVERIFY(!waitForUdpLogin(1500));
        }
        // Exactly one login on success proves that no second attempt raced the first.
        QCOMPARE(f.sim.loginCount(), connects ? 1 : 0);
        // The link kind is switched to IP as soon as the link loads, whether or not the login
        // succeeds.
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        if (!connects)
            return;
        QCOMPARE(SecuriteIPActive, scrambled);
        QCOMPARE(f.sim.sessionScrambled(), scrambled);
        if (scrambled) {
            QCOMPARE(f.sim.sessionStartMode(), 0); // the first attempt
            // The session table that the interface handed over at login is the one the scrambler
            // now uses.
            QCOMPARE(SecuriteIP::scrambler().tables().session, f.sim.lastSessionTable());
        } else {
            // The plain attempt after a mode-0 one: the second (the fourth
            // would follow a mode-1 attempt).
            QCOMPARE(FrmUDP::instance()->modeSecurite(), qint16(0));
        }
    }

    // Checks the order of attempts and their scrambling modes when nobody answers. ReconnectUDP is
    // called directly, so each call starts one attempt without any tick counting. The load's own
    // attempt is the first pair in the list.
    void attemptCycle()
    {
        // Nobody answers: the attempts go scrambled mode 0, plain, scrambled
        // mode 1, plain, scrambled mode 0 ...
        UdpFixture f;
        f.sim.setSilent(true);
        slowTimer();
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        QList<QPair<bool, int>> attempts;
        attempts << qMakePair(SecuriteIPActive, int(link->modeSecurite()));
        for (int i = 0; i < 4; ++i) {
            link->ReconnectUDP();
            attempts << qMakePair(SecuriteIPActive, int(link->modeSecurite()));
        }
        const QList<QPair<bool, int>> expected = {{true, 0}, {false, 0}, {true, 1}, {false, 1}, {true, 0}};
        QCOMPARE(attempts, expected);
    }

    // Checks that a login which never completes is retried on a fixed tick schedule. With the
    // interface silent, the status never leaves Connecting, so every retry comes from the tick
    // count alone.
    void retriesFollowTheTickCount()
    {
        // A login that never ends is retried at the third tick after the
        // load, then every second tick.
        UdpFixture f;
        f.sim.setSilent(true);
        slowTimer();
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        QCOMPARE(attemptTicks(link, 9), QList<int>({3, 5, 7, 9}));
        QCOMPARE(link->status(), FrmUDP::Connecting);
    }

    // Checks what happens when a reconnect fails before it ends. Port 70000 does not fit the
    // port's range, so the reconnect fails and reports error 380 in the notice label. The error
    // goes to the error log under ReconnectUDP, and no message box appears.
    void failingReconnectRetriesTenTicksLater()
    {
        UdpFixture f;
        slowTimer();
        // A port that is not a number fails every reconnect before its end.
        f.writeRow({QStringLiteral("127.0.0.1"), QStringLiteral("70000"), 0, 0, SimUser, SimPassword});
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        QVERIFY(UdpLinkNotices::instance().lblMsgIPVisible());
        QCOMPARE(UdpLinkNotices::instance().lblMsgIP(), QStringLiteral("380 - Invalid property value"));
        QVERIFY(f.prompter.messages.isEmpty()); // logged, not shown
        QVERIFY(f.errorLog().contains(QStringLiteral("(ReconnectUDP)")));

        // After the load's failed attempt the first retry still comes at tick 3. Each failed
        // reconnect then pushes the next one ten ticks later: 3, 13, 23.
        QCOMPARE(attemptTicks(link, 25), QList<int>({3, 13, 23}));
    }

    // Checks that the tick counter keeps working far beyond the range of a 16-bit count. 33000
    // ticks pass 32767.
    void countersOutliveTheirRange()
    {
        // Every reconnect fails before its end, so the tick counter only
        // grows: past 32767 ticks (4.5 hours) the link must still retry.
        UdpFixture f;
        slowTimer();
        f.writeRow({QStringLiteral("127.0.0.1"), QStringLiteral("70000"), 0, 0, SimUser, SimPassword});
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        for (int tick = 0; tick < 33000; ++tick)
            link->Timer1_Timer();
        // The counter must not have wrapped to a negative value.
        QVERIFY(link->compteurTimer() >= 0);
        // Twenty more ticks still hold two retries, ten ticks apart, as in the test above.
        QCOMPARE(attemptTicks(link, 20).size(), 2);
    }

    // The offset column of the current controller kind picks the port. Offset 0 gives the row's
    // port, 1 gives the next port, and 2 gives no port. The other kind's column is set to the
    // opposite value to show that it is ignored.
    void portFromTheRow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariant>("offsetTorvik");
        QTest::addColumn<QVariant>("offsetHelvan");
        QTest::addColumn<int>("portDelta"); // -1: no port
        QTest::newRow("Torvik port 1") << "Torvik" << QVariant(0) << QVariant(1) << 0;
        QTest::newRow("Torvik port 2") << "Torvik" << QVariant(1) << QVariant(0) << 1;
        QTest::newRow("Helvan port 2") << "Helvan" << QVariant(0) << QVariant(1) << 1;
        QTest::newRow("Helvan port 1") << "Helvan" << QVariant(1) << QVariant(0) << 0;
        QTest::newRow("Null offsets mean port 1") << "Torvik" << QVariant() << QVariant() << 0;
        QTest::newRow("offset 2 leaves no port") << "Torvik" << QVariant(2) << QVariant(0) << -1;
    }
    // Checks which port the link takes from the row. The mode text goes through
    // ControllerKinds::fromSettingsText, as a stored setting would. For example, Helvan with a
    // Helvan offset of 1 on row port 40123 gives 40124.
    void portFromTheRow()
    {
        QFETCH(QString, mode);
        QFETCH(QVariant, offsetTorvik);
        QFETCH(QVariant, offsetHelvan);
        QFETCH(int, portDelta);
        UdpFixture f;
        slowTimer();
        Variables::GlobalMode = ControllerKinds::fromSettingsText(mode);
        f.writeRow({QStringLiteral("127.0.0.1"), QStringLiteral("40123"), offsetTorvik, offsetHelvan, SimUser,
                    SimPassword});
        FrmUDP *link = FrmUDP::load();
        QVERIFY(link);
        QCOMPARE(link->lblIP(), QStringLiteral("127.0.0.1"));
        QCOMPARE(link->lblUser(), SimUser);
        if (portDelta < 0) {
            QCOMPARE(link->lblPort(), QString());
            QVERIFY(UdpLinkNotices::instance().lblMsgIPVisible());
        } else {
            QCOMPARE(link->lblPort(), QString::number(40123 + portDelta));
            QCOMPARE(link->remotePort(), quint16(40123 + portDelta));
        }
        // A Null offset is repaired in the file, in both columns.
        QVERIFY(!f.column(QStringLiteral("Ip_PortOffset")).isNull());
        QVERIFY(!f.column(QStringLiteral("IP_PortOffset_Helvan")).isNull());
        // When both offsets are Null, the Torvik column is rewritten as 0.
        if (!offsetTorvik.isValid())
            QCOMPARE(f.column(QStringLiteral("Ip_PortOffset")).toInt(), 0);
    }

    // Checks that the row is read again only when MiseAJourParametre is set. The new row names
    // port simPort - 1 with a Torvik offset of 1, and the fixture runs in Torvik mode. Once the
    // row is reread, the port works out to (simPort - 1) + 1 = simPort, so a login is still
    // possible.
    void rowIsReadAgainOnlyWhenAsked()
    {
        UdpFixture f;
        QVERIFY(f.connect());
        FrmUDP *link = FrmUDP::instance();
        const quint16 simPort = f.sim.port();
        f.writeRow({QStringLiteral("127.0.0.1"), QString::number(simPort - 1), 1, 0, SimUser, SimPassword});
        link->ReconnectUDP();
        QCOMPARE(link->remotePort(), simPort); // the parameters in use stay
        link->MiseAJourParametre = true;
        link->ReconnectUDP();
        QCOMPARE(link->remotePort(), simPort); // port 2 of the new row: the same place
        QCOMPARE(link->lblPort(), QString::number(simPort));
        // A reconnect that reread the row clears the flag, so later reconnects keep the parameters
        // again.
        QVERIFY(!link->MiseAJourParametre);
        QVERIFY(f.connect());
    }

    // Checks that a host name in the row is resolved to an address. Machines where localhost
    // resolves only to ::1 skip the test, because the interface listens on 127.0.0.1.
    void hostNameIsResolved()
    {
        UdpFixture f;
        const QHostInfo info = QHostInfo::fromName(QStringLiteral("localhost"));
        bool ipv4 = false;
        for (const QHostAddress &a : info.addresses())
            ipv4 = ipv4 || a == QHostAddress(QHostAddress::LocalHost);
        if (!ipv4)
            QSKIP("localhost does not resolve to 127.0.0.1 here");
        f.writeRow({QStringLiteral("localhost"), QString::number(f.sim.port()), 0, 0, SimUser, SimPassword});
        QVERIFY(f.connect());
        QCOMPARE(QHostAddress(FrmUDP::instance()->remoteAddress()), QHostAddress(QHostAddress::LocalHost));
    }

    // Checks that a host name that cannot be resolved fails the reconnect. The .invalid top-level
    // domain never resolves, so the reconnect fails with a number 11001 notice and no message box.
    void unknownHostIsAReconnectError()
    {
        UdpFixture f;
        slowTimer();
        f.writeRow({QStringLiteral("no-such-host.invalid"), QStringLiteral("4000"), 0, 0, SimUser, SimPassword});
        QVERIFY(FrmUDP::load());
        QVERIFY(UdpLinkNotices::instance().lblMsgIPVisible());
        QVERIFY(UdpLinkNotices::instance().lblMsgIP().startsWith(QStringLiteral("11001 - ")));
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // The name goes after "USER:" in a field of 20 characters, padded or cut to that width. The
    // password goes after "PWD:" in a field of 21 characters. Either datagram is then 25 bytes
    // long.
    void loginAnswers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("userDatagram");
        QTest::addColumn<QByteArray>("passwordDatagram");
        QTest::newRow("short values are padded")
            << "bob" << "pw" << QByteArray("USER:bob                 ") << QByteArray("PWD:pw                   ");
        QTest::newRow("30-character name is cut to 20")
            << "abcdefghijklmnopqrstuvwxyz1234" << "x" << QByteArray("USER:abcdefghijklmnopqrst")
            << QByteArray("PWD:x                    ");
        QTest::newRow("empty name") << "" << "p" << QByteArray("USER:                    ")
                                    << QByteArray("PWD:p                    ");
        QTest::newRow("21-character password is sent whole")
            << "u" << "123456789012345678901" << QByteArray("USER:u                   ")
            << QByteArray("PWD:123456789012345678901");
        QTest::newRow("accented name in the single-byte code page")
            << "Zoë" << "pw" << QByteArray("USER:Zo\xEB                 ") << QByteArray("PWD:pw                   ");
    }
    // The interface gets the same credentials as the row, so the login completes. received() keeps
    // every datagram, and each expected datagram must be there byte for byte.
    void loginAnswers()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, userDatagram);
        QFETCH(QByteArray, passwordDatagram);
        UdpFixture f;
        f.sim.setCredentials(user, password);
        f.writeRow({QStringLiteral("127.0.0.1"), QString::number(f.sim.port()), 0, 0, user, password});
        QVERIFY(f.connect());
        QCOMPARE(userDatagram.size(), 25);
        QCOMPARE(passwordDatagram.size(), 25);
        QVERIFY(f.sim.received().contains(userDatagram));
        QVERIFY(f.sim.received().contains(passwordDatagram));
    }

    // After a login only a Helvan link announces itself. The word order of the announcement
    // follows the scrambling: HELVANALIVE when scrambled, ALIVEHELVAN when plain.
    void helvanAnnouncesItself_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("acceptsScrambled");
        QTest::addColumn<QByteArray>("expected"); // empty: nothing after the login
        QTest::newRow("Torvik, scrambled") << "Torvik" << true << QByteArray();
        QTest::newRow("Torvik, plain") << "Torvik" << false << QByteArray();
        QTest::newRow("Helvan, scrambled") << "Helvan" << true << QByteArray("HELVANALIVE");
        QTest::newRow("Helvan, plain") << "Helvan" << false << QByteArray("ALIVEHELVAN");
    }
    void helvanAnnouncesItself()
    {
        QFETCH(QString, mode);
        QFETCH(bool, acceptsScrambled);
        QFETCH(QByteArray, expected);
        UdpFixture f;
        Variables::GlobalMode = ControllerKinds::fromSettingsText(mode);
        f.sim.setAcceptsScrambled(acceptsScrambled);
        QVERIFY(f.connect());
        // The unload's "DISCONNECT" reaches the interface after whatever the
        // login sent.
        FrmUDP::unload();
        QTRY_COMPARE_WITH_TIMEOUT(f.sim.receivedCount("DISCONNECT"), 1, StallProofMs);
        // Both spellings are counted, so that the wrong one, or both, would fail the total.
        const int helvanAlive = f.sim.receivedCount("HELVANALIVE");
        const int aliveHelvan = f.sim.receivedCount("ALIVEHELVAN");
        QCOMPARE(helvanAlive + aliveHelvan, expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(f.sim.receivedCount(expected), 1);
    }

    // The timing is a 30 ms tick, silence after 1000 ticks, and a keep-alive every 6 ticks, about
    // 180 ms. The silence limit is never reached, so three keep-alives must come without a second
    // login.
    void keepAlive()
    {
        UdpFixture f;
        FrmUDP::setTiming({30, 1000, 6});
        QVERIFY(f.connect());
        QTRY_VERIFY_WITH_TIMEOUT(f.sim.receivedCount("ALIVE") >= 3, StallProofMs);
        QCOMPARE(f.sim.loginCount(), 1);
        QCOMPARE(FrmUDP::instance()->status(), FrmUDP::Connected);
    }

    // Checks that the interface's keep-alives keep the link up. A silence period of 8 ticks is
    // about 240 ms, and the link sends no keep-alive of its own. 14 datagrams from the interface
    // at 60 ms each take about 840 ms, which is more than three periods of 720 ms.
    void aliveFromTheInterfaceKeepsTheLinkUp()
    {
        UdpFixture f;
        FrmUDP::setTiming({30, 8, 1000});
        f.sim.setAlivePeriodMs(60);
        QVERIFY(f.connect());
        QSignalSpy handled(FrmUDP::instance(), &FrmUDP::datagramHandled);
        // 14 of the interface's keep-alives span more than three silence periods.
        QTRY_VERIFY_WITH_TIMEOUT(handled.size() >= 14, StallProofMs);
        QCOMPARE(f.sim.loginCount(), 1);
        QCOMPARE(FrmUDP::instance()->status(), FrmUDP::Connected);
    }

    // Checks that silence makes the link reconnect. The link leaves Connected once the silent
    // interface lets 8 ticks pass, and it keeps retrying. When the interface speaks again, a
    // second login follows.
    void silenceReconnects()
    {
        UdpFixture f;
        FrmUDP::setTiming({30, 8, 1000});
        QVERIFY(f.connect());
        f.sim.setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(FrmUDP::instance()->status() != FrmUDP::Connected, StallProofMs);
        QVERIFY(FrmUDP::instance()); // still loaded, trying again
        f.sim.setSilent(false);
        QTRY_COMPARE_WITH_TIMEOUT(f.sim.loginCount(), 2, StallProofMs);
        QTRY_COMPARE_WITH_TIMEOUT(FrmUDP::instance()->status(), FrmUDP::Connected, StallProofMs);
    }

    // Checks that a BUSY interface stops the link. The link unloads itself and warns once under
    // the "Vorlis" title. The link kind and status panel 3 go back to USB, and linkUnloaded fires
    // once.
    void busyStopsTheLink()
    {
        UdpFixture f;
        QSignalSpy unloaded(&UdpLinkNotices::instance(), &UdpLinkNotices::linkUnloaded);
        f.sim.setBusy(true);
        FrmUDP::load();
        QTRY_VERIFY_WITH_TIMEOUT(!FrmUDP::instance(), LoginWaitMs);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages.first().text, TexteTraduction(LinkMessage::OstrelAlreadyInUse));
        QCOMPARE(f.prompter.messages.first().title, QStringLiteral("Vorlis"));
        QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Warning);
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(UiHooks::statusPanel(3).endsWith(QStringLiteral(" USB")));
        // It stays down: the link, which owns the socket and the timer that
        // would try again, is gone.
        QCOMPARE(f.sim.receivedCount("CONNECT"), 1);
    }

    // After each handled datagram, the status is recorded. A USER? from the interface must take
    // the link through User and Password back to Connected.
    void sessionWordsInAnyStatus()
    {
        UdpFixture f;
        QVERIFY(f.connect());
        FrmUDP *link = FrmUDP::instance();
        QStringList seen;
        QObject scope;
        QObject::connect(link, &FrmUDP::datagramHandled, &scope, [&] { seen << link->status(); });
        // "USER?" while connected is answered: the login runs again (no
        // new attempt of the tick comes in its way).
        const HeldUdpTick heldTick;
        f.sim.sendToPc("USER?");
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3, LoginWaitMs);
        QCOMPARE(seen.mid(0, 3), QStringList({FrmUDP::User, FrmUDP::Password, FrmUDP::Connected}));
        QCOMPARE(f.sim.loginCount(), 2);
    }

    // The interface's password differs from the row, so the link stops at Password. An ALIVE from
    // the interface then brings it to Connected with no completed login.
    void aliveConnectsWithoutLogin()
    {
        UdpFixture f;
        slowTimer();
        f.sim.setCredentials(SimUser, QStringLiteral("not the stored one"));
        FrmUDP::load();
        QTRY_COMPARE_WITH_TIMEOUT(FrmUDP::instance()->status(), FrmUDP::Password, StallProofMs);
        f.sim.sendToPc("ALIVE");
        QTRY_COMPARE_WITH_TIMEOUT(FrmUDP::instance()->status(), FrmUDP::Connected, StallProofMs);
        QCOMPARE(f.sim.loginCount(), 0);
    }

    void datagramsFromElsewhereAreDropped_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("otherAddress"); // false: other port on the interface's address
        QTest::newRow("BUSY from another port") << QByteArray("BUSY") << false;
        QTest::newRow("USER? from another port") << QByteArray("USER?") << false;
        QTest::newRow("BUSY from another address") << QByteArray("BUSY") << true;
        QTest::newRow("bus answer from another port") << QByteArray("#\x00\x01\x02!!", 6) << false;
    }
    // A dropped datagram must not fire datagramHandled, change the status, set the bus acknowledge
    // flag or show a message.
    void datagramsFromElsewhereAreDropped()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, otherAddress);
        UdpFixture f;
        f.sim.setAcceptsScrambled(false); // a plain link: the forged text needs no key
        QVERIFY(f.connect());
        FrmUDP *link = FrmUDP::instance();
        QUdpSocket intruder;
        if (otherAddress) {
            // Same port as the interface, another loopback address.
            if (!intruder.bind(QHostAddress(QStringLiteral("127.0.0.2")), f.sim.port()))
                QSKIP("127.0.0.2 cannot be bound here");
        } else {
            // Port 0 lets the system pick any free port, which can never be the interface's.
            QVERIFY(intruder.bind(QHostAddress::LocalHost, 0));
        }
        TorvikCOMRS485::AcquitRecu = false;
        QSignalSpy handled(link, &FrmUDP::datagramHandled);
        intruder.writeDatagram(datagram, QHostAddress::LocalHost, link->localPort());
        // The interface speaks after the intruder (a keep-alive, which asks
        // for no answer): once its datagram is handled, the intruder's,
        // queued before it, was read too.
        f.sim.sendToPc("ALIVE");
        QTRY_VERIFY_WITH_TIMEOUT(!handled.isEmpty(), StallProofMs);
        // Only the interface's ALIVE was handled. The intruder's datagram, read before it, left no
        // trace.
        QCOMPARE(handled.size(), 1);
        QVERIFY(FrmUDP::instance());
        QCOMPARE(link->status(), FrmUDP::Connected);
        QVERIFY(!TorvikCOMRS485::AcquitRecu);
        QVERIFY(f.prompter.messages.isEmpty());
    }

    // Checks how a datagram longer than 255 bytes is handled. USER? would otherwise start a login.
    // Because the leftover 45 bytes are placed in front of it, the status stays Connected, and
    // both datagrams count as handled.
    void longDatagramIsHandledIn255Pieces()
    {
        UdpFixture f;
        f.sim.setAcceptsScrambled(false);
        QVERIFY(f.connect());
        FrmUDP *link = FrmUDP::instance();
        // 300 bytes: the first 255 go to the bus buffer now, the other 45
        // in front of the next datagram, which is therefore no keyword.
        TorvikCOMRS485::reset();
        QSignalSpy handled(link, &FrmUDP::datagramHandled);
        f.sim.sendToPc(QByteArray(300, 'x'));
        f.sim.sendToPc("USER?");
        QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, StallProofMs);
        QCOMPARE(link->status(), FrmUDP::Connected);
    }

    // Checks that a session table shorter than a full one is a receive error. While scrambled,
    // CONNECTED is followed by only 100 table bytes, where a full table has 128. The link records
    // the IP error, shows "Invalid procedure call" and the IP-failure text under the "Sebrin"
    // title, logs the error under Socket_DataArrival, and unloads, which sets the link kind back
    // to USB.
    void shortSessionTableIsAReceiveError()
    {
        UdpFixture f;
        slowTimer();
        f.sim.setCredentials(SimUser, QStringLiteral("not the stored one")); // never logs in itself
        QVERIFY(FrmUDP::load());
        QTRY_COMPARE_WITH_TIMEOUT(FrmUDP::instance()->status(), FrmUDP::Password, StallProofMs);
        QVERIFY(SecuriteIPActive);
        f.sim.sendToPc(QByteArray("CONNECTED") + QByteArray(100, '\x11'));
        QTRY_VERIFY_WITH_TIMEOUT(!FrmUDP::instance(), StallProofMs);
        QVERIFY(ErreurIP);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages.first().title, QStringLiteral("Sebrin"));
        QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Information);
        QVERIFY(f.prompter.messages.first().text.startsWith(QStringLiteral("Invalid procedure call")));
        QVERIFY(f.prompter.messages.first().text.endsWith("\r\n\r\n" + TexteTraduction(LinkMessage::IpLinkFailed)));
        QVERIFY(f.errorLog().contains(QStringLiteral("(Socket_DataArrival)")));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
    }

    // Checks that a second session table replaces the first. After CONNECTED, the first 128 bytes
    // become the new session table, and the text after them is ignored. A reload starts again from
    // the default table, because nothing was stored in the settings.
    void secondTableReplacesTheFirst()
    {
        UdpFixture f;
        const QByteArray first(128, '\x21');
        f.sim.setNextSessionTable(first);
        QVERIFY(f.connect());
        QCOMPARE(SecuriteIP::scrambler().tables().session, first);
        const QByteArray second(128, '\x42');
        f.sim.sendToPc(QByteArray("CONNECTED") + second + QByteArray("ignored tail"));
        QTRY_COMPARE_WITH_TIMEOUT(SecuriteIP::scrambler().tables().session, second, StallProofMs);
        // The next load starts again from the stored table.
        FrmUDP::unload();
        slowTimer();
        FrmUDP::load();
        QCOMPARE(SecuriteIP::scrambler().tables().session, SecuriteIP::Tables::defaults().session);
    }

    void unload_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected: DISCONNECT") << true;
        QTest::newRow("not connected: nothing") << false;
    }
    // Checks what the unload sends. A connected link tells the interface DISCONNECT and the
    // interface notes the session as closed. A link still at Password sends nothing. clearReceived
    // makes sure only datagrams sent from the unload on are counted.
    void unload()
    {
        QFETCH(bool, connected);
        UdpFixture f;
        if (connected) {
            QVERIFY(f.connect());
        } else {
            f.sim.setCredentials(SimUser, QStringLiteral("wrong"));
            FrmUDP::load();
            QTRY_COMPARE_WITH_TIMEOUT(FrmUDP::instance()->status(), FrmUDP::Password, StallProofMs);
        }
        f.sim.clearReceived();
        FrmUDP::unload();
        QVERIFY(!FrmUDP::instance());
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        if (connected) {
            QTRY_COMPARE_WITH_TIMEOUT(f.sim.receivedCount("DISCONNECT"), 1, StallProofMs);
            QVERIFY(!f.sim.isConnected());
        } else {
            // A datagram sent after the unload reaches the interface after
            // anything the unload sent.
            QUdpSocket probe;
            // The probe's CONNECT works as a marker. Once it has arrived, a DISCONNECT sent
            // earlier would have arrived too.
            probe.writeDatagram(QByteArrayLiteral("CONNECT"), QHostAddress::LocalHost, f.sim.port());
            QTRY_COMPARE_WITH_TIMEOUT(f.sim.receivedCount("CONNECT"), 1, StallProofMs);
            QCOMPARE(f.sim.receivedCount("DISCONNECT"), 0);
        }
    }

    // Checks that the loaded link counts as a loaded form. The second check uses the lower-case
    // name, so the lookup by form name ignores case.
    void loadedLinkIsAForm()
    {
        UdpFixture f;
        slowTimer();
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmUDP")));
        FrmUDP::load();
        QVERIFY(Conversions::TestFormChargee(QStringLiteral("frmudp")));
        FrmUDP::unload();
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmUDP")));
    }

    // Checks that Send loads the link when none is loaded. That load starts the first, scrambled
    // attempt. The caller's buffer is then scrambled in place, and its length is kept.
    void sendLoadsTheLink()
    {
        UdpFixture f;
        f.sim.setAcceptsScrambled(false);
        QVERIFY(!FrmUDP::instance());
        QByteArray text("hello");
        FrmUDP::Send(text);
        QVERIFY(FrmUDP::instance());
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        // First attempt scrambled: the caller's text was scrambled in place.
        QVERIFY(text != QByteArray("hello"));
        QCOMPARE(text.size(), 5);
    }

    // Checks that 256 bytes is too long to send scrambled. Send throws the Overflow error number,
    // and the caller's buffer is left as it was.
    void tooLongForTheScrambler()
    {
        UdpFixture f;
        QVERIFY(f.connect());
        QVERIFY(SecuriteIPActive);
        QByteArray text(256, 'a');
        try {
            FrmUDP::Send(text);
            QFAIL("a 256-byte text was sent scrambled");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumber::Overflow);
        }
        QCOMPARE(text, QByteArray(256, 'a'));
    }

    // Checks that the password appears nowhere in the error log, the debug trace, any message box
    // or the notice label. The debug sink and ModeDebug are switched off again before the checks,
    // so later output is not collected.
    void passwordsStayOutOfLogsAndTraces()
    {
        UdpFixture f;
        QStringList debug;
        UiHooks::setDebugSink([&](const QString &line) { debug << line; });
        Variables::ModeDebug = 1;
        QVERIFY(f.connect());
        // A reconnect error (a port that is no number), logged; the link's
        // socket is closed by it, so nothing more arrives.
        f.writeRow({QStringLiteral("127.0.0.1"), QStringLiteral("port?"), 0, 0, SimUser, SimPassword});
        FrmUDP::instance()->MiseAJourParametre = true;
        FrmUDP::instance()->ReconnectUDP();
        UiHooks::setDebugSink({});
        Variables::ModeDebug = 0;
        const QString log = f.errorLog();
        QVERIFY(log.contains(QStringLiteral("ReconnectUDP")));
        QVERIFY(!log.contains(SimPassword));
        QVERIFY(!debug.join(QLatin1Char('\n')).contains(SimPassword));
        for (const auto &m : f.prompter.messages)
            QVERIFY(!m.text.contains(SimPassword));
        QVERIFY(!UdpLinkNotices::instance().lblMsgIP().contains(SimPassword));
    }

    // The answer column is what TestParametreIP returns for the row. The reported column says
    // whether it also warns. An empty user or address gives false silently. A Null password gives
    // false and a warning naming the routine.
    void testParametreIP_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<QVariant>("port");
        QTest::addColumn<QVariant>("user");
        QTest::addColumn<QVariant>("password");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("reported");
        const QVariant null;
        QTest::newRow("complete") << QVariant("10.0.0.5") << QVariant("4001") << QVariant("u") << QVariant("p") << true << false;
        QTest::newRow("port 0 counts as present") << QVariant("10.0.0.5") << QVariant(0) << QVariant("u") << QVariant("p") << true << false;
        QTest::newRow("empty user") << QVariant("10.0.0.5") << QVariant("4001") << QVariant("") << QVariant("p") << false << false;
        QTest::newRow("empty address") << QVariant("") << QVariant("4001") << QVariant("u") << QVariant("p") << false << false;
        QTest::newRow("Null password") << QVariant("10.0.0.5") << QVariant("4001") << QVariant("u") << null << false << true;
    }
    void testParametreIP()
    {
        QFETCH(QVariant, address);
        QFETCH(QVariant, port);
        QFETCH(QVariant, user);
        QFETCH(QVariant, password);
        QFETCH(bool, answer);
        QFETCH(bool, reported);
        UdpFixture f;
        f.writeRow({address, port, 0, 0, user, password});
        QCOMPARE(TestParametreIP(), answer);
        QCOMPARE(f.prompter.messages.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(f.prompter.messages.first().icon, Prompter::Icon::Warning);
            QVERIFY(f.prompter.messages.first().text.contains(QStringLiteral("TestParametreIP")));
        }
    }

    // Checks TestParametreIP first with the IPConfig row deleted, then with the customer-file path
    // cleared. Both calls answer false, and together they give two messages, one for each case.
    void testParametreIPWithoutRowOrFile()
    {
        UdpFixture f;
        {
            DbConnection db(f.customerFile);
            db.exec(QStringLiteral("DELETE FROM [IPConfig]"));
        }
        QVERIFY(!TestParametreIP());
        Variables::CheminFichierClient.clear();
        QVERIFY(!TestParametreIP());
        QCOMPARE(f.prompter.messages.size(), 2);
    }
};

QTEST_MAIN(TestUdpLink)
#include "tst_udplink.moc"
