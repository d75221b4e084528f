// The UDP link and the customer file, through the real main window against
// the simulated Ostrel interface: the session ends with its DISCONNECT when
// the file closes and at quit, and a quit while the communication window's
// IP test waits neither crashes nor leaves the file unarchived.

#include "app/customerfile.h"
#include "customerfixture.h"
#include "common/database.h"
#include "link/etatliaison.h"
#include "link/forms/frmcommunicationcentrale.h"
#include "link/ipcarrier.h"
#include "app/forms/mdiprincipale.h"
#include "scriptedprompter.h"
#include "link/securiteip.h"
#include "sim_ostrel_udp.h"
#include "simudpanswerclock.h"
#include "simbus.h"
#include "testenvironment.h"
#include "link/receiveparser.h"
#include "link/frmudp.h"
#include "common/variables.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include "app/forms/frmnouveaunom.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QString User = QStringLiteral("installateur");
const QString Password = QStringLiteral("Zx9-ligne-privee");

} // namespace

namespace {

// Answers the new-name window once it shows.
void typeNewName(const QString &name)
{
    QTimer::singleShot(0, [name] {
        auto *dialog = qobject_cast<FrmNouveauNom *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->TxtNouveauNom->setText(name);
        dialog->CmdOk->click();
    });
}

} // namespace

class TestIpSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimOstrelUdp> sim;
    std::unique_ptr<SimUdpAnswerClock> clock;
    std::unique_ptr<MDIPrincipale> window;

    // A new customer file "Dupont" whose IPConfig row points at the
    // simulated interface, and the link logged in to it.
    bool openFileWithLink()
    {
        typeNewName(QStringLiteral("Dupont"));
        window->menu(QStringLiteral("MnuCreerFichier"))->trigger();
        if (Variables::CheminFichierClient != CustomerFile::workingPath(QStringLiteral("Dupont")))
            return false;
        {
            DbConnection db(Variables::CheminFichierClient);
            db.exec(QStringLiteral("UPDATE [IPConfig] SET [IP_Address] = ?, [ip_port] = ?, [Ip_PortOffset] = 0, "
                                   "[IP_PortOffset_Helvan] = 0, [IP_UserName] = ?, [IP_Password] = ?"),
                    {QStringLiteral("127.0.0.1"), QString::number(sim->port()), User, Password});
        }
        // The link's tick, which would start a new attempt in the middle of
        // the login on a loaded machine, is held back until logged in.
        const FrmUDP::Timing timing = FrmUDP::timing();
        FrmUDP::setTiming({3600 * 1000, timing.silenceTicks, timing.aliveTicks});
        FrmUDP::load();
        const bool loggedIn = QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->status() == FrmUDP::Connected; }, 20000);
        FrmUDP::setTiming(timing);
        return loggedIn;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        prompter = std::make_unique<ScriptedPrompter>();
        CustomerFixture::ensureTemplate(*env);
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        Variables::TypeCom = LinkKind::Usb;
        ErreurIP = false;
        TorvikCOMRS485::reset();
        FrmUDP::setTiming({50, 20, 60});
        IpCarrier::setTiming({300, {400, 400, 400, 400}});
        bus = std::make_unique<SimBus>();
        sim = std::make_unique<SimOstrelUdp>(*bus);
        QVERIFY(sim->start());
        // The link's clock stands still while the interface owes an answer.
        clock = std::make_unique<SimUdpAnswerClock>(*sim);
        sim->setCredentials(User, Password);
        sim->setAlivePeriodMs(200);
        window = std::make_unique<MDIPrincipale>();
    }

    void cleanup()
    {
        FrmUDP::unload();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.reset();
        sim.reset();
        bus.reset();
        Variables::CheminFichierClient.clear();
        FrmUDP::setTiming({});
        IpCarrier::setTiming({});
        SecuriteIP::SecuriteIPActive = false;
        TorvikCOMRS485::reset();
        prompter.reset();
        env.reset();
    }

    // Every close of the file ends the session: the interface is told, the
    // status bar and the link kind are back to the serial link, so the next
    // file does not find the last one's link.
    void closingTheFileEndsTheSession_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("close before a new file") << "MnuCreerFichier";
        QTest::newRow("close before an open") << "MnuOuvrirFichier";
        QTest::newRow("quit") << "MnuQuitter";
    }
    void closingTheFileEndsTheSession()
    {
        QFETCH(QString, menu);
        QVERIFY(openFileWithLink());
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        if (menu == QLatin1String("MnuCreerFichier")) {
            typeNewName(QStringLiteral("Martin"));
        }

        window->menu(menu)->trigger();

        QVERIFY(!FrmUDP::instance());
        QTRY_COMPARE(sim->receivedCount("DISCONNECT"), 1);
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(window->panel(3)->text().endsWith(QStringLiteral(" USB")));
        QVERIFY(QFile::exists(CustomerFile::archivePath(QStringLiteral("Dupont"))));
        QCOMPARE(prompter->messageTexts(), QStringList());
    }

    // The quit menu while the communication window's IP test waits: the
    // file is archived, the session ended, the window goes after its
    // handler has returned.
    void quitDuringTheIpTest()
    {
        QVERIFY(openFileWithLink());
        window->menu(QStringLiteral("MnuGestionCom"))->trigger();
        QPointer<FrmCommunicationCentrale> comm = FrmCommunicationCentrale::instance();
        QVERIFY(comm);
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        QVERIFY(comm->CmdTestOstrelCentrale->isEnabled());
        bool quit = false;
        // Nothing answers on the bus: the quit comes during the first wait.
        connect(sim.get(), &SimOstrelUdp::datagramReceived, this, [&](const QByteArray &datagram) {
            if (quit || !datagram.startsWith('#'))
                return;
            quit = true;
            QTimer::singleShot(0, this, [&] { window->menu(QStringLiteral("MnuQuitter"))->trigger(); });
        });

        comm->CmdTestOstrelCentrale->click();

        QVERIFY(quit);
        QVERIFY(window->ended());
        QVERIFY(comm);
        QVERIFY(!FrmUDP::instance());
        QTRY_COMPARE(sim->receivedCount("DISCONNECT"), 1);
        QVERIFY(QFile::exists(CustomerFile::archivePath(QStringLiteral("Dupont"))));
        QVERIFY(!QFile::exists(CustomerFile::workingPath(QStringLiteral("Dupont"))));
        QCOMPARE(prompter->messageTexts(), QStringList());
        QCOMPARE(bus->framesFromPc().size(), 1); // no try after the session ended
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!comm);
    }
};

QTEST_MAIN(TestIpSession)
#include "tst_ipsession.moc"
