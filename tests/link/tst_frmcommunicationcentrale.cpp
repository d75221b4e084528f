// The communication settings window and its link tests, driven through its
// controls against the simulated bus: the serial side on a pseudo-terminal,
// the UDP side through a simulated Ostrel interface.

#include "tst_commfixture.h"

#include "link/forms/frmcommunicationcentrale.h"
#include "link/lienprg_ostrel.h"

#include "common/conversions.h"
#include "common/database.h"
#include "common/forms/widgetui.h"
#include "link/etatliaison.h"
#include "sim_ostrel_udp.h"
#include "simostrel.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// "Shown" as the window sets it: the window itself need not be on screen.
bool shown(const QWidget *w)
{
    return !w->isHidden();
}

// Where a click ticks a check box whatever the width of its text.
QPoint indicator(const QWidget *box)
{
    return QPoint(6, box->height() / 2);
}

const QString Utilisateur = QStringLiteral("installateur");
const QString MotDePasse = QStringLiteral("Zx9-ligne-privee");

// The wait of every try where nothing on the bus can answer any more: no
// answer can come late there, so the try only has to end.
constexpr int SilentWaitMs = 10;

// A ZEF input module at a bus address: it answers its configuration read.
void addZef(SimBus &bus, quint8 address)
{
    bus.setHandler(address, '9', [](const SimFrame &) {
        return SimAnswer::withData(QByteArray("9\x00\x01\x02\x03\x04\x05", 7));
    });
}

} // namespace

class TestFrmCommunicationCentrale : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommFixture> f;
    std::unique_ptr<SimTorvik> torvik;
    std::unique_ptr<SimTorvikProgram> program;
    std::unique_ptr<SimOstrel> ostrel;
    std::unique_ptr<SimOstrelUdp> udp;

    FrmCommunicationCentrale *open()
    {
        FrmCommunicationCentrale *w = FrmCommunicationCentrale::load();
        if (w)
            w->show();
        return w;
    }

    // The UDP link to the simulated interface, logged in; the customer file
    // holds its address and login.
    bool connectUdp()
    {
        udp = std::make_unique<SimOstrelUdp>(f->bus);
        if (!udp->start())
            return false;
        udp->setCredentials(Utilisateur, MotDePasse);
        // Keeps the short silence limit below from reconnecting in the
        // middle of a long bus search.
        udp->setAlivePeriodMs(200);
        FrmUDP::setTiming({50, 20, 60});
        // Short waits, still far above an answer over the loopback (the
        // interface answers from this thread's event loop, within a few ms).
        IpCarrier::setTiming({100, {80, 80, 80, 80}});
        {
            DbConnection db(Variables::CheminFichierClient);
            db.exec(QStringLiteral("UPDATE [IPConfig] SET [IP_Address] = ?, [ip_port] = ?, [Ip_PortOffset] = 0, "
                                   "[IP_PortOffset_Helvan] = 0, [IP_UserName] = ?, [IP_Password] = ?"),
                    {QStringLiteral("127.0.0.1"), QString::number(udp->port()), Utilisateur, MotDePasse});
        }
        FrmUDP::load();
        return QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->statut() == FrmUDP::Connected; }, 5000);
    }

    QStringList shownTexts() const { return f->prompter.messageTexts(); }

private slots:
    void init()
    {
        WidgetUi::install();
        f = std::make_unique<CommFixture>();
        QVERIFY2(f->started, qPrintable(f->error));
        QVERIFY(f->hostLoaded);
    }

    void cleanup()
    {
        if (FrmCommunicationCentrale *w = FrmCommunicationCentrale::instance())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        udp.reset();
        f.reset();
        ostrel.reset();
        program.reset();
        torvik.reset();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // --- The UDP link's state ------------------------------------------------

    void linkStateDisplay_data()
    {
        QTest::addColumn<IpLinkState>("etat");
        QTest::addColumn<bool>("ipOk");
        QTest::addColumn<bool>("testEnabled");
        QTest::addColumn<bool>("controllerOk");
        QTest::addColumn<bool>("controllerNotOk");
        // A regained link leaves the controller test's pictures as they were.
        QTest::newRow("connected") << IpLinkState::Connected << true << true << true << false;
        QTest::newRow("lost") << IpLinkState::NotConnected << false << false << false << true;
    }
    void linkStateDisplay()
    {
        QFETCH(IpLinkState, etat);
        QFETCH(bool, ipOk);
        QFETCH(bool, testEnabled);
        QFETCH(bool, controllerOk);
        QFETCH(bool, controllerNotOk);

        FrmCommunicationCentrale *w = open();
        QVERIFY(w);
        w->ImgOstrelCentraleOk->setVisible(true);
        w->ImgOstrelCentralePasOk->setVisible(false);

        AfficheEtatLiaison(LinkKind::Ip, etat);
        QCOMPARE(shown(w->ImgIPOk), ipOk);
        QCOMPARE(shown(w->ImgIPPasOk), !ipOk);
        QCOMPARE(w->CmdTestOstrelCentrale->isEnabled(), testEnabled);
        QCOMPARE(shown(w->ImgOstrelCentraleOk), controllerOk);
        QCOMPARE(shown(w->ImgOstrelCentralePasOk), controllerNotOk);

        // Once unloaded it is told nothing more.
        w->close();
        QCOMPARE(IpLinkStateView::current(), nullptr);
    }

    // --- Load ---------------------------------------------------------------

    void loadChoosesPortFromAdapters_data()
    {
        QTest::addColumn<Ports>("adapters");
        QTest::addColumn<QString>("stored"); // "" = no stored port
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("message"); // an AdapterNotice
        QTest::addColumn<bool>("adapterOk");
        const int none = int(AdapterNotice::NoSingleAdapter);
        const int above = int(AdapterNotice::AboveSixteen);
        QTest::newRow("one adapter") << Ports{ftdiPort(5)} << "3" << 5 << 0 << true;
        QTest::newRow("one adapter at 16") << Ports{ftdiPort(16)} << "3" << 16 << 0 << true;
        QTest::newRow("no adapter") << Ports{} << "3" << 3 << none << false;
        QTest::newRow("no adapter, nothing stored") << Ports{} << "" << 15 << none << false;
        QTest::newRow("two adapters") << Ports{ftdiPort(5), ftdiPort(7)} << "3" << 3 << none << false;
        QTest::newRow("another maker's adapter") << Ports{ftdiPort(5, 0x067B)} << "3" << 3 << none << false;
        QTest::newRow("adapter above 16") << Ports{ftdiPort(20)} << "3" << 3 << above << false;
    }
    void loadChoosesPortFromAdapters()
    {
        QFETCH(Ports, adapters);
        QFETCH(QString, stored);
        QFETCH(int, port);
        QFETCH(int, message);
        QFETCH(bool, adapterOk);
        f->setAdapters(adapters);
        if (!stored.isEmpty())
            Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), stored);
        else
            f->forgetStoredPort();

        FrmCommunicationCentrale *w = open();
        QVERIFY(w);
        QCOMPARE(Variables::PortCom, qint16(port));
        QCOMPARE(w->CmbPort->count(), 16);
        QCOMPARE(w->CmbPort->itemText(0), QStringLiteral("1"));
        QCOMPARE(w->CmbPort->itemText(15), QStringLiteral("16"));
        QCOMPARE(w->CmbPort->currentIndex(), port - 1);
        QCOMPARE(shown(w->ImgUSBOk), adapterOk);
        QCOMPARE(shown(w->ImgUSBPasOk), !adapterOk);
        const QString mismatch = adapterNoticeMismatch(f->prompter, AdapterNotice(message), 1178, 1334, 1335);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // No customer file: USB only.
        QVERIFY(w->OptUSB->isChecked());
        QVERIFY(!w->OptIP->isEnabled());
        QVERIFY(shown(w->FraUSB));
        QVERIFY(!shown(w->FraIP));
        QCOMPARE(w->windowTitle(), texte(247));
        QCOMPARE(w->CmdTestComCentrale->text(), texte(250));
        QCOMPARE(w->CmdOk->text(), texte(7));
        QVERIFY(Conversions::TestFormChargee(QStringLiteral("FrmCommunicationCentrale")));
        // Choosing the port neither opens nor moves the serial port.
        QVERIFY(!f->comm().isOpen());
        QCOMPARE(f->comm().portNumber(), 3);
    }

    void storedPortTheListCannotShowEndsLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("error");
        QTest::newRow("not a number") << "COM3" << 13;
        QTest::newRow("above 16") << "17" << 380;
        QTest::newRow("zero") << "0" << 380;
    }
    void storedPortTheListCannotShowEndsLoad()
    {
        QFETCH(QString, stored);
        QFETCH(int, error);
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), stored);
        FrmCommunicationCentrale *w = open();
        QVERIFY(w);
        QCOMPARE(f->prompter.messages.size(), 2); // no adapter, then the report
        const QString report = f->prompter.messages.at(1).text;
        QVERIFY2(report.contains(QStringLiteral("Error (%1)").arg(error)), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Project Name : (Sebrin)")));
        QVERIFY(report.contains(QStringLiteral("Module Name : (FrmCommunicationCentrale)")));
        QVERIFY(report.contains(QStringLiteral("Routine Name : (Form_Load)")));
        QCOMPARE(w->CmbPort->currentIndex(), -1);
        // The window still opens and closes normally.
        w->CmdAnnuler->click();
        QVERIFY(!FrmCommunicationCentrale::instance());
    }

    void helvanCaptions()
    {
        f->setEnvironment(QStringLiteral("Helvan"));
        FrmCommunicationCentrale *w = open();
        QCOMPARE(w->windowTitle(), texte(248));
        QCOMPARE(w->CmdTestComCentrale->text(), texte(249));
        QCOMPARE(w->CmdTestOstrelCentrale->text(), texte(249));
    }

    // --- OK, Cancel, close box ---------------------------------------------

    void endingTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("portAfter");
        QTest::addColumn<int>("ipEnableAfter");
        QTest::addColumn<QString>("storedPort");
        QTest::addColumn<QString>("storedIpEnable");
        QTest::newRow("OK") << "ok" << 5 << 1 << "5" << "1";
        QTest::newRow("Cancel") << "cancel" << 3 << 0 << "3" << "<none>";
        QTest::newRow("Esc") << "escape" << 3 << 0 << "3" << "<none>";
        QTest::newRow("close box") << "close" << 5 << 1 << "3" << "<none>";
    }
    void endingTheWindow()
    {
        QFETCH(QString, how);
        QFETCH(int, portAfter);
        QFETCH(int, ipEnableAfter);
        QFETCH(QString, storedPort);
        QFETCH(QString, storedIpEnable);
        f->openCustomerFile();
        Variables::IPEnable = 0;
        FrmCommunicationCentrale *w = open();
        QCOMPARE(Variables::PortCom, qint16(3));
        QCOMPARE(w->portComOrigine(), qint16(3));

        // The port the adapter test opens, and the IP choice.
        w->CmbPort->setCurrentIndex(4);
        w->CmdTestPresenceUSB->click();
        QCOMPARE(Variables::PortCom, qint16(5));
        QTest::mouseClick(w->OptIP, Qt::LeftButton); // the IP side, where the box is
        QTest::mouseClick(w->ChkIPParDefaut, Qt::LeftButton, {}, indicator(w->ChkIPParDefaut));
        QVERIFY(w->ChkIPParDefaut->isChecked());
        QCOMPARE(Variables::IPEnable, qint16(1));
        Variables::TypeCom = LinkKind::Ip; // as a link opened meanwhile would leave it

        if (how == QLatin1String("ok")) {
            w->CmdOk->click();
        } else if (how == QLatin1String("cancel")) {
            w->CmdAnnuler->click();
        } else if (how == QLatin1String("escape")) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_Escape);
        } else {
            w->close();
        }

        QVERIFY(!FrmCommunicationCentrale::instance());
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmCommunicationCentrale")));
        QCOMPARE(Variables::PortCom, qint16(portAfter));
        QCOMPARE(Variables::IPEnable, qint16(ipEnableAfter));
        // The link kind is never stored; Cancel puts it back.
        QCOMPARE(Variables::TypeCom, how == QLatin1String("cancel") || how == QLatin1String("escape")
                                         ? LinkKind::Usb
                                         : LinkKind::Ip);
        QCOMPARE(f->setting(QStringLiteral("Port")), storedPort);
        QCOMPARE(f->setting(QStringLiteral("IP-Enable")), storedIpEnable);
        QCOMPARE(f->setting(QStringLiteral("TypeCom")), QStringLiteral("<none>"));
    }

    void okAfterClearingTheBoxStoresZero()
    {
        Variables::IPEnable = 1;
        f->openCustomerFile();
        FrmCommunicationCentrale *w = open();
        QTest::mouseClick(w->OptIP, Qt::LeftButton);
        QVERIFY(w->ChkIPParDefaut->isChecked());
        QTest::mouseClick(w->ChkIPParDefaut, Qt::LeftButton, {}, indicator(w->ChkIPParDefaut));
        QCOMPARE(Variables::IPEnable, qint16(0));
        w->CmdOk->click();
        QCOMPARE(f->setting(QStringLiteral("IP-Enable")), QStringLiteral("0"));
    }

    void ipEnableFollowsTheMousePress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("ipEnable");
        QTest::newRow("click") << "click" << true << 1;
        QTest::newRow("press, release elsewhere") << "away" << false << 1;
        QTest::newRow("space bar") << "key" << true << 0;
        QTest::newRow("right button") << "right" << false << 1;
    }
    void ipEnableFollowsTheMousePress()
    {
        QFETCH(QString, how);
        QFETCH(bool, ticked);
        QFETCH(int, ipEnable);
        f->openCustomerFile();
        Variables::IPEnable = 0;
        FrmCommunicationCentrale *w = open();
        QTest::mouseClick(w->OptIP, Qt::LeftButton);
        QCheckBox *box = w->ChkIPParDefaut;
        QVERIFY(!box->isChecked());
        if (how == QLatin1String("click")) {
            QTest::mouseClick(box, Qt::LeftButton, {}, indicator(box));
        } else if (how == QLatin1String("away")) {
            QTest::mousePress(box, Qt::LeftButton, {}, indicator(box));
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(-40, -40));
        } else if (how == QLatin1String("right")) {
            QTest::mouseClick(box, Qt::RightButton, {}, indicator(box));
        } else {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        }
        QCOMPARE(box->isChecked(), ticked);
        QCOMPARE(Variables::IPEnable, qint16(ipEnable));
    }

    // --- Link kind ----------------------------------------------------------

    void usbOptionRebuildsTheListOnce()
    {
        f->setAdapters({ftdiPort(7)});
        f->openCustomerFile();
        FrmCommunicationCentrale *w = open();
        f->comm().setSettings(QStringLiteral("9600,E,7,2"));
        w->ImgUSBOk->setVisible(false);
        w->LblVersion->setText(QStringLiteral("old"));
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(w->OptUSB, Qt::LeftButton);
        QCOMPARE(w->CmbPort->count(), 16);
        QCOMPARE(w->CmbPort->currentIndex(), 6);
        QVERIFY(shown(w->ImgUSBOk));
        QVERIFY(w->LblVersion->text().isEmpty());
        QCOMPARE(f->comm().settings(), QStringLiteral("19200,N,8,1"));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(f->prompter.messages.isEmpty());
    }

    void ipOptionWithIncompleteSettingsOpensNothing()
    {
        f->openCustomerFile(); // the template's IPConfig row is empty
        FrmCommunicationCentrale *w = open();
        f->prompter.messages.clear(); // the load's "no adapter"
        QVERIFY(w->OptIP->isEnabled());
        QTest::mouseClick(w->OptIP, Qt::LeftButton);
        QVERIFY(w->OptIP->isChecked());
        QVERIFY(shown(w->FraIP));
        QVERIFY(!shown(w->FraUSB));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(!FrmUDP::instance());
        QVERIFY2(f->prompter.messages.isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    }

    void ipOptionOpensTheLinkWhichCancelLeavesOpen()
    {
        f->openCustomerFile();
        FrmCommunicationCentrale *w = open();
        QVERIFY(connectUdp());
        FrmUDP::unload(); // the window opens it again itself
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);

        QTest::mouseClick(w->OptIP, Qt::LeftButton);
        QVERIFY(FrmUDP::instance());
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        QTRY_COMPARE(FrmUDP::instance()->statut(), FrmUDP::Connected);

        w->CmdAnnuler->click();
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(FrmUDP::instance());
    }

    void endOfTheLinkShowsTheUsbSide()
    {
        f->openCustomerFile();
        QVERIFY(connectUdp());
        // A reconnect that failed before the window was loaded still shows.
        UdpLinkNotices::instance().setLblMsgIP(QStringLiteral("11001 - Host not found"), true);
        FrmCommunicationCentrale *w = open();
        QVERIFY(shown(w->LblMsgIP));
        QCOMPARE(w->LblMsgIP->text(), QStringLiteral("11001 - Host not found"));
        QVERIFY(w->OptIP->isChecked());
        QVERIFY(shown(w->FraIP));
        QVERIFY(w->CmbPort->count() == 0); // filled when USB is chosen

        // A failed reconnect shows its error; the next attempt hides it.
        UdpLinkNotices::instance().setLblMsgIP(QStringLiteral("3704 - Operation not allowed"), true);
        QVERIFY(shown(w->LblMsgIP));
        QCOMPARE(w->LblMsgIP->text(), QStringLiteral("3704 - Operation not allowed"));
        UdpLinkNotices::instance().setLblMsgIP(QString(), false);
        QVERIFY(!shown(w->LblMsgIP));

        FrmUDP::unload();
        QVERIFY(w->OptUSB->isChecked());
        QVERIFY(shown(w->FraUSB));
        QVERIFY(!shown(w->FraIP));
    }

    void usbOptionClosesTheLink()
    {
        f->openCustomerFile();
        QVERIFY(connectUdp());
        FrmCommunicationCentrale *w = open();
        QTest::mouseClick(w->OptUSB, Qt::LeftButton);
        QVERIFY(!FrmUDP::instance());
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(shown(w->FraUSB));
        QCOMPARE(w->CmbPort->count(), 16);
    }

    void unloadClosesTheSerialPort()
    {
        Variables::PortCom = CommFixture::PortSimule;
        QVERIFY(OuvrePortCom());
        FrmCommunicationCentrale *w = open();
        QVERIFY(f->comm().isOpen());
        w->close();
        QVERIFY(!f->comm().isOpen());
    }

    // --- Adapter test -------------------------------------------------------

    void adapterTest_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the simulated port") << 5 << true;
        QTest::newRow("a port without device") << 9 << false;
    }
    void adapterTest()
    {
        QFETCH(int, chosen);
        QFETCH(bool, opens);
        FrmCommunicationCentrale *w = open();
        w->CmbPort->setCurrentIndex(chosen - 1);
        w->CmdTestPresenceUSB->click();

        const int portAfter = opens ? chosen : 3;
        QCOMPARE(Variables::PortCom, qint16(portAfter));
        QCOMPARE(f->comm().portNumber(), portAfter);
        QCOMPARE(w->CmbPort->currentIndex(), portAfter - 1);
        QVERIFY(!f->comm().isOpen()); // the test only opens the port
        QCOMPARE(shown(w->ImgUSBOk), opens);
        QCOMPARE(shown(w->ImgUSBPasOk), !opens);
        QCOMPARE(w->CmdTestComCentrale->isEnabled(), opens);
        if (opens) {
            QCOMPARE(f->prompter.messages.size(), 1); // only the load's "no adapter"
        } else {
            QCOMPARE(f->prompter.messages.size(), 2);
            QCOMPARE(f->prompter.messages.last().text, texte(472));
            QCOMPARE(f->prompter.messages.last().title, texte(401));
            QCOMPARE(f->prompter.messages.last().icon, Prompter::Icon::Warning);
        }
    }

    // --- Controller test over the serial port ------------------------------

    void torvikSerialTestShowsAndStoresVersion_data()
    {
        QTest::addColumn<bool>("fileOpen");
        QTest::newRow("customer file open") << true;
        QTest::newRow("no customer file") << false;
    }
    void torvikSerialTestShowsAndStoresVersion()
    {
        QFETCH(bool, fileOpen);
        torvik = std::make_unique<SimTorvik>(f->bus, 30);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        const QString file = fileOpen ? f->openCustomerFile() : QString();
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();

        w->CmdTestComCentrale->click();

        QVERIFY(shown(w->ImgComCentraleOk));
        QVERIFY(!shown(w->ImgComCentralePasOk));
        QVERIFY(shown(w->LblVersion));
        QCOMPARE(w->LblVersion->text(), texte(1432) + QStringLiteral(": 3.10"));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        QVERIFY(f->prompter.messages.isEmpty());
        QCOMPARE(Variables::RetourCom, QStringLiteral("OK"));
        // Access taken and given back twice, identity read once between.
        const SimTorvik::State s = torvik->state();
        QCOMPARE(s.accessValue, 0);
        QCOMPARE(s.accessWrites, 4);
        if (fileOpen) {
            DbConnection db(file);
            QCOMPARE(db.scalar(QStringLiteral("SELECT [Version] FROM [Divers]")).toString(), QStringLiteral("3.10"));
            QCOMPARE(db.scalar(QStringLiteral("SELECT [Twr] FROM [Divers]")).toInt(), 1);
            QCOMPARE(db.scalar(QStringLiteral("SELECT [NomCentrale] FROM [Divers]")).toString(),
                     QStringLiteral("Torvik"));
        }
    }

    void torvikSerialTestFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("silent controller, no retry") << "silent";
        QTest::newRow("identity unreadable") << "identity";
    }
    void torvikSerialTestFailures()
    {
        QFETCH(QString, fault);
        // The gate's own retry box, or the test's message.
        const QString expected =
            fault == QLatin1String("silent") ? texte(49) + QLatin1Char('\r') + texte(268) : texte(49);
        torvik = std::make_unique<SimTorvik>(f->bus, 30);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        const QString file = f->openCustomerFile();
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();
        w->LblVersion->setVisible(true);
        // Only the wait for what never comes is shortened: the silent
        // controller's invitation, or the identity's answer.
        SerialCarrier::Timing waits = SerialSimFixture::ShortWaits;
        if (fault == QLatin1String("silent")) {
            f->bus.setSilent(true);
            f->prompter.answerMessage(Prompter::No);
            waits.pollWindowMs = SilentWaitMs;
        } else {
            f->bus.setHandler(1, 0x10, [](const SimFrame &) { return SimAnswer::silent(); });
            waits.dataMs = SilentWaitMs;
        }
        SerialCarrier::setTiming(waits);

        w->CmdTestComCentrale->click();

        QCOMPARE(shownTexts(), QStringList{expected});
        QCOMPARE(f->prompter.messages.first().title, texte(401));
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        QVERIFY(!shown(w->ImgComCentraleOk));
        QVERIFY(shown(w->ImgComCentralePasOk));
        QVERIFY(!shown(w->LblVersion));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        DbConnection db(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [Version] FROM [Divers]")).toString(), QString());
    }

    void torvikSerialTestWithoutIdentityRowReportsError()
    {
        torvik = std::make_unique<SimTorvik>(f->bus, 30);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        const QString file = f->openCustomerFile();
        {
            DbConnection db(file);
            db.exec(QStringLiteral("DELETE FROM [Divers]"));
        }
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();

        w->CmdTestComCentrale->click();

        QCOMPARE(f->prompter.messages.size(), 1);
        const QString report = f->prompter.messages.first().text;
        QVERIFY2(report.contains(QStringLiteral("Routine Name : (CmdTestComCentrale_Click)")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Error (3021)")));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        DbConnection db(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Divers]")).toInt(), 0);
    }

    void helvanSerialTest_data()
    {
        QTest::addColumn<int>("zefAddress"); // 0: no module
        QTest::newRow("module 3 answers") << 22;
        QTest::newRow("no module on the bus") << 0;
    }
    void helvanSerialTest()
    {
        QFETCH(int, zefAddress);
        const bool found = zefAddress != 0;
        f->setEnvironment(QStringLiteral("Helvan"));
        if (found) {
            addZef(f->bus, quint8(zefAddress));
        } else {
            SerialCarrier::Timing waits = SerialSimFixture::ShortWaits;
            waits.dataMs = SilentWaitMs;
            SerialCarrier::setTiming(waits);
        }
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();

        w->CmdTestComCentrale->click();

        QCOMPARE(Variables::RetourCom, found ? QStringLiteral("ZefCentPresent") : QStringLiteral("ZefCentNotPresent"));
        QCOMPARE(shown(w->ImgComCentraleOk), found);
        QCOMPARE(shown(w->ImgComCentralePasOk), !found);
        QVERIFY(!shown(w->LblVersion));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        // The simulated bus reads the last frame on its own thread.
        QTRY_COMPARE(f->bus.framesFromPc().size(), found ? zefAddress - 19 : 16);
        QCOMPARE(int(f->bus.framesFromPc().last().destination), found ? zefAddress : 35);
        if (found) {
            QVERIFY(f->prompter.messages.isEmpty());
            QVERIFY(!f->comm().isOpen());
        } else {
            QCOMPARE(shownTexts(), QStringList{texte(232)});
            QCOMPARE(f->prompter.messages.first().title, QStringLiteral("Sebrin"));
            // Closed only when the window unloads.
            QVERIFY(f->comm().isOpen());
            w->close();
            QVERIFY(!f->comm().isOpen());
        }
    }

    // --- Controller test over the UDP link ----------------------------------

    void udpTest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("ostrelAnswers");
        QTest::addColumn<bool>("controllerAnswers");
        QTest::addColumn<bool>("versionShown");
        QTest::addColumn<int>("message"); // 0 none, else its number (49: the gate's retry box)
        QTest::addColumn<int>("controllerOk"); // 1 ok, 0 not ok, -1 unchanged
        QTest::newRow("Torvik answers") << "Torvik" << true << true << true << 0 << 1;
        QTest::newRow("Torvik, interface module silent") << "Torvik" << false << true << true << 0 << 1;
        QTest::newRow("Torvik silent") << "Torvik" << true << false << false << 49 << 0;
        QTest::newRow("Helvan with a module") << "Helvan" << true << true << false << 0 << 1;
        QTest::newRow("Helvan without module") << "Helvan" << true << false << false << 232 << 0;
        QTest::newRow("Helvan, interface module silent") << "Helvan" << false << true << false << 1691 << -1;
    }
    void udpTest()
    {
        QFETCH(QString, mode);
        QFETCH(bool, ostrelAnswers);
        QFETCH(bool, controllerAnswers);
        QFETCH(bool, versionShown);
        QFETCH(int, message);
        QFETCH(int, controllerOk);
        const QString ostrelLabel = texte(1690) + (ostrelAnswers ? QStringLiteral(" 2.31") : QStringLiteral(" <31"));
        const QString controllerLabel = versionShown ? texte(1432) + QStringLiteral(": 3.10") : QString();
        QStringList messages;
        if (message == 49)
            messages << texte(49) + QLatin1Char('\r') + texte(268);
        else if (message)
            messages << texte(message);
        f->setEnvironment(mode);
        if (ostrelAnswers)
            ostrel = std::make_unique<SimOstrel>(f->bus);
        if (controllerAnswers && mode == QLatin1String("Torvik")) {
            torvik = std::make_unique<SimTorvik>(f->bus, 0);
            program = std::make_unique<SimTorvikProgram>(f->bus);
        }
        if (controllerAnswers && mode == QLatin1String("Helvan"))
            addZef(f->bus, 27);
        f->openCustomerFile();
        QVERIFY(connectUdp());
        FrmCommunicationCentrale *w = open();
        // What the link's tick shows while it is connected.
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        QVERIFY(w->CmdTestOstrelCentrale->isEnabled());
        if (mode == QLatin1String("Torvik") && !controllerAnswers)
            f->prompter.answerMessage(Prompter::No);
        if (ostrelAnswers && !controllerAnswers) {
            // The interface answers on the link's own waits; from the first
            // frame that goes on to the bus behind it, nobody answers.
            connect(udp.get(), &SimOstrelUdp::datagramReceived, w, [](const QByteArray &datagram) {
                if (datagram.startsWith('#') && datagram.size() > 1
                    && quint8(datagram.at(1)) != LienPrgOstrel::AdresseOstrel)
                    IpCarrier::setTiming({SilentWaitMs, {SilentWaitMs, SilentWaitMs, SilentWaitMs, SilentWaitMs}});
            });
        }
        f->bus.clearRecords();

        w->CmdTestOstrelCentrale->click();

        QCOMPARE(shownTexts(), messages);
        QVERIFY(shown(w->LblVersionOSTRELFromIP));
        QCOMPARE(w->LblVersionOSTRELFromIP->text(), ostrelLabel);
        QCOMPARE(shown(w->LblVersionFromIP), !controllerLabel.isEmpty());
        if (!controllerLabel.isEmpty())
            QCOMPARE(w->LblVersionFromIP->text(), controllerLabel);
        if (controllerOk >= 0) {
            QCOMPARE(shown(w->ImgOstrelCentraleOk), controllerOk == 1);
            QCOMPARE(shown(w->ImgOstrelCentralePasOk), controllerOk == 0);
        } else {
            QVERIFY(!shown(w->ImgOstrelCentraleOk));
            QVERIFY(shown(w->ImgOstrelCentralePasOk));
        }
        if (message == 1691) {
            QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Information);
            QCOMPARE(f->prompter.messages.first().title, QStringLiteral("Sebrin"));
            // No bus search without the interface module.
            for (const SimFrame &frame : f->bus.framesFromPc())
                QVERIFY(frame.destination < 20 || frame.destination > 35);
        }
        QVERIFY(w->CmdTestOstrelCentrale->isEnabled());
        // The test writes nothing into the customer file.
        DbConnection db(Variables::CheminFichierClient);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [Version] FROM [Divers]")).toString(), QString());
    }

    // The window closes while its IP test waits for the silent interface:
    // it hides at once, outlives the handler, which stops there (the
    // controller is not asked, no message), and goes afterwards.
    void closingDuringTheIpTest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close box";
    }
    void closingDuringTheIpTest()
    {
        QFETCH(QString, how);
        f->openCustomerFile();
        torvik = std::make_unique<SimTorvik>(f->bus, 0);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        QVERIFY(connectUdp());
        QPointer<FrmCommunicationCentrale> w = open();
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        f->bus.clearRecords();
        bool closed = false;
        connect(udp.get(), &SimOstrelUdp::datagramReceived, w, [&](const QByteArray &datagram) {
            if (closed || !datagram.startsWith('#'))
                return;
            closed = true;
            // Runs inside the test's wait for the interface's answer.
            QTimer::singleShot(0, [&] {
                if (how == QLatin1String("cancel"))
                    w->CmdAnnuler->click();
                else
                    w->close();
            });
        });

        w->CmdTestOstrelCentrale->click();

        QVERIFY(closed);
        QVERIFY(w); // still there while the handler was on the stack
        QVERIFY(!w->isVisible());
        QVERIFY(!FrmCommunicationCentrale::instance());
        QCOMPARE(shownTexts(), QStringList());
        for (const SimFrame &frame : f->bus.framesFromPc())
            QCOMPARE(frame.destination, LienPrgOstrel::AdresseOstrel);
        QVERIFY(FrmUDP::instance()); // the link stays, as after any Cancel
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // The tick of the connected link enables the test button again while
    // the test waits; a second press then does nothing, and the first test
    // ends as if alone.
    void secondPressDuringTheIpTestDoesNothing()
    {
        f->openCustomerFile();
        ostrel = std::make_unique<SimOstrel>(f->bus);
        torvik = std::make_unique<SimTorvik>(f->bus, 0);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        QVERIFY(connectUdp());
        FrmCommunicationCentrale *w = open();
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        // The first answer comes after the second press, within the link's
        // own waits; the later ones at once.
        IpCarrier::setTiming({1000, {2000, 5000, 10000, 15000}});
        f->bus.setAnswerDelayMs(100);
        int presses = 0;
        QTimer::singleShot(20, w, [&] {
            AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
            ++presses;
            w->CmdTestOstrelCentrale->click();
            f->bus.setAnswerDelayMs(1);
        });

        w->CmdTestOstrelCentrale->click();

        QCOMPARE(presses, 1);
        QCOMPARE(shownTexts(), QStringList());
        QCOMPARE(w->LblVersionOSTRELFromIP->text(), texte(1690) + QStringLiteral(" 2.31"));
        QCOMPARE(w->LblVersionFromIP->text(), texte(1432) + QStringLiteral(": 3.10"));
        QVERIFY(shown(w->ImgOstrelCentraleOk));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void linkStateDisplayReachesTheWindow()
    {
        f->openCustomerFile();
        ostrel = std::make_unique<SimOstrel>(f->bus);
        torvik = std::make_unique<SimTorvik>(f->bus, 0);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        QVERIFY(connectUdp());
        FrmCommunicationCentrale *w = open();
        QVERIFY(!w->CmdTestOstrelCentrale->isEnabled());
        QVERIFY(shown(w->ImgIPPasOk));

        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        QVERIFY(shown(w->ImgIPOk));
        QVERIFY(!shown(w->ImgIPPasOk));
        QVERIFY(w->CmdTestOstrelCentrale->isEnabled());
        w->CmdTestOstrelCentrale->click();
        QVERIFY(shown(w->ImgOstrelCentraleOk));

        // A regained link leaves the test's pictures; a lost one resets them.
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        QVERIFY(shown(w->ImgOstrelCentraleOk));
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::NotConnected);
        QVERIFY(!shown(w->ImgIPOk));
        QVERIFY(shown(w->ImgIPPasOk));
        QVERIFY(!w->CmdTestOstrelCentrale->isEnabled());
        QVERIFY(!shown(w->ImgOstrelCentraleOk));
        QVERIFY(shown(w->ImgOstrelCentralePasOk));
    }
};

QTEST_MAIN(TestFrmCommunicationCentrale)
#include "tst_frmcommunicationcentrale.moc"
