#pragma once

// What the UDP link tests share: a scratch program folder and settings, a
// customer file holding only the IPConfig row, a simulated Ostrel interface
// on 127.0.0.1 with a bus behind it, and short periods so that no test waits
// for the real 30 s keep-alive. The transport's waits are short, for the
// silences; they run on a clock that stands still while the interface owes
// the program an answer (SimUdpAnswerClock), so a stall never makes an
// answer late.

#include "common/database.h"
#include "common/errorlog.h"
#include "link/ipcarrier.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "link/securiteip.h"
#include "sim_ostrel_udp.h"
#include "simbus.h"
#include "simudpanswerclock.h"
#include "testenvironment.h"
#include "link/receiveparser.h"
#include "link/frmudp.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QtTest>

struct IPConfigRow
{
    QVariant address;
    QVariant port;
    QVariant offsetTorvik = 0;
    QVariant offsetHelvan = 0;
    QVariant user;
    QVariant password;
};

// Everything the program wrote to the error log of its folder so far.
inline QString errorLogText(const TestEnvironment &env)
{
    QString all;
    const QDir dir(QDir(env.programFolder()).filePath(QStringLiteral("ErrorLog")));
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        all += QString::fromLatin1(f.readAll());
    }
    return all;
}

// Waits until the UDP link is loaded and logged in.
inline bool waitForUdpLogin(int timeoutMs = 5000)
{
    return QTest::qWaitFor([] { return FrmUDP::instance() && FrmUDP::instance()->status() == FrmUDP::Connected; },
                           timeoutMs);
}

// A wait for a login that no stall of a loaded machine reaches. It is
// stall-proof only while the link's own tick, which starts a new attempt
// after a few ticks, does not run: the attempts are then started by hand.
constexpr int LoginWaitMs = 20000;
// A wait for anything else the interface or the link is expected to do.
constexpr int StallProofMs = 20000;
// A tick that never comes during a test.
constexpr int HandTickMs = 3600 * 1000;

// Ticks the link by hand until it starts its next attempt (each attempt
// flips the scrambling).
inline bool tickToNextAttempt(FrmUDP *link)
{
    const bool active = SecuriteIP::SecuriteIPActive;
    for (int tick = 0; tick < 20; ++tick) {
        link->Timer1_Timer();
        if (SecuriteIP::SecuriteIPActive != active)
            return true;
    }
    return false;
}

// Loads the UDP link and waits for its login, the link's tick held back
// meanwhile: the interface answers the first attempt (scrambled) or, when
// it takes plain logins only, the second one, started by hand. The tick
// set before holds again once logged in.
inline bool connectUdpLink(bool plainOnly = false, int timeoutMs = LoginWaitMs)
{
    const FrmUDP::Timing timing = FrmUDP::timing();
    FrmUDP::setTiming({HandTickMs, timing.silenceTicks, timing.aliveTicks});
    FrmUDP *link = FrmUDP::load();
    bool loggedIn = link && (!plainOnly || tickToNextAttempt(link));
    loggedIn = loggedIn && waitForUdpLogin(timeoutMs);
    FrmUDP::setTiming(timing);
    return loggedIn;
}

// Holds the link's tick back for as long as it lives, so that a login the
// test waits for is not raced by a new attempt.
class HeldUdpTick
{
public:
    HeldUdpTick() : m_timing(FrmUDP::timing())
    {
        FrmUDP::setTiming({HandTickMs, m_timing.silenceTicks, m_timing.aliveTicks});
    }
    ~HeldUdpTick() { FrmUDP::setTiming(m_timing); }
    HeldUdpTick(const HeldUdpTick &) = delete;
    HeldUdpTick &operator=(const HeldUdpTick &) = delete;

private:
    FrmUDP::Timing m_timing;
};

// One column of a customer file's IPConfig row.
inline QVariant ipConfigColumn(const QString &customerFile, const QString &name)
{
    DbConnection db(customerFile);
    return db.scalar(QStringLiteral("SELECT %1 FROM [IPConfig]").arg(Database::quoteName(name)));
}

inline const QString SimUser = QStringLiteral("installateur");
inline const QString SimPassword = QStringLiteral("Zx9-ligne-privee");

class UdpFixture
{
public:
    UdpFixture()
        : env(TestEnvironment::Shipped::None)
        , sim(bus)
    {
        env.copyShipped(QStringLiteral("Sebrin.001")); // the messages' texts
        customerFile = env.path(QStringLiteral("Client.mmi"));
        QFile file(customerFile);
        file.open(QIODevice::WriteOnly);
        file.close();
        {
            DbConnection db(customerFile);
            db.exec(QStringLiteral(
                "CREATE TABLE [IPConfig] ([IP_Address] TEXT, [IP_LocalAddress] TEXT, [IP_LocalMask] TEXT, "
                "[IP_LocalGateway] TEXT, [ip_port] TEXT, [IP_PortOffset_Helvan] INTEGER, [Ip_PortOffset] INTEGER, "
                "[IP_UserName] TEXT, [IP_Password] TEXT, [DDNS_Actif] INTEGER, [DDNS_IPAdressDNSServer] TEXT, "
                "[DDNS_User] TEXT, [DDNS_Pwd] TEXT, [DDNS_SiteName] TEXT)"));
        }
        Variables::CheminFichierClient = customerFile;
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        Variables::TypeCom = LinkKind::Usb;
        ErreurIP = false;
        SecuriteIP::SecuriteIPActive = false;
        TorvikCOMRS485::reset();
        FrmUDP::setTiming({50, 20, 60});
        IpCarrier::setTiming({300, {800, 600, 400, 300}});
        IpCarrier::install();

        started = sim.start();
        sim.setCredentials(SimUser, SimPassword);
        writeRow({QStringLiteral("127.0.0.1"), QString::number(sim.port()), 0, 0, SimUser, SimPassword});
    }

    ~UdpFixture()
    {
        FrmUDP::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Variables::CheminFichierClient.clear();
        FrmUDP::setTiming({});
        IpCarrier::setTiming({});
        ErreurIP = false;
        SecuriteIP::SecuriteIPActive = false;
        TorvikCOMRS485::reset();
    }

    void writeRow(const IPConfigRow &row)
    {
        DbConnection db(customerFile);
        db.exec(QStringLiteral("DELETE FROM [IPConfig]"));
        db.exec(QStringLiteral("INSERT INTO [IPConfig] ([IP_Address], [ip_port], [Ip_PortOffset], "
                               "[IP_PortOffset_Helvan], [IP_UserName], [IP_Password], [DDNS_Actif]) "
                               "VALUES (?, ?, ?, ?, ?, ?, 0)"),
                {row.address, row.port, row.offsetTorvik, row.offsetHelvan, row.user, row.password});
    }

    QVariant column(const QString &name) { return ipConfigColumn(customerFile, name); }

    // Loads the link and waits for its login (connectUdpLink).
    bool connect(int timeoutMs = LoginWaitMs) { return connectUdpLink(!sim.acceptsScrambled(), timeoutMs); }

    // Everything written to the error log so far.
    QString errorLog() const { return errorLogText(env); }

    TestEnvironment env;
    ScriptedPrompter prompter;
    SimBus bus;
    SimOstrelUdp sim;
    SimUdpAnswerClock clock{sim};
    QString customerFile;
    bool started = false;
};
