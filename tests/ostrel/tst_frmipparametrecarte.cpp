// The IP interface settings window driven through its controls: the row of
// the customer file, the checks, OK and Cancel, and the module actions
// against the simulated Ostrel module behind the serial adapter, whose
// memory the simulator decodes by itself; and the UDP link that logs in with
// the settings once they are programmed and saved.

#include "tst_commfixture.h"
#include "tst_udpfixture.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/forms/widgetui.h"
#include "common/forms/windowplacement.h"
#include "common/uihooks.h"
#include "link/forms/frmcommunicationcentrale.h"
#include "ostrel/forms/addressbox.h"
#include "ostrel/forms/frmafficheinfo.h"
#include "ostrel/forms/frmipparametrecarte.h"
#include "ostrel/ostrelmodule.h"
#include "simostrel.h"
#include "simostrelsettings.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Login filled into LblUser by fillComplete; the module must hold it after programming, reading
// back must return it, and OK must save it in the row for the UDP login.
const QString User = QStringLiteral("poste-central");
// Login password for the module and the UDP link; passwordsStayPrivate checks that it never
// appears in any log, trace or shown message.
const QString Password = QStringLiteral("Vq7!porte-nord");
// The dynamic DNS password; dynamicDns expects it unchanged in the module, and
// passwordsStayPrivate checks it stays out of every log alongside Password.
const QString DdnsPassword = QStringLiteral("Dyn#secret-42");

// Uses isHidden rather than isVisible, so a widget counts as shown by its own flag even when its
// window or a parent tab is not on screen.
bool shown(const QWidget *w)
{
    return !w->isHidden();
}

// Everything the program printed as a trace.
QStringList traces;
// Installed as the Qt message handler by passwordsStayPrivate; the type and context are dropped
// and only the text is kept for the later search.
void recordTrace(QtMsgType, const QMessageLogContext &, const QString &text)
{
    traces << text;
}

// Answers every message but makes the first one with a given text fail, as
// a message box that cannot be shown does.
class FailingPrompter : public ScriptedPrompter
{
public:
    // Text of the message that must fail; it is cleared on the first match, so only one message
    // throws per setting and any later message with the same text is answered.
    QString failOn;
    // Throws AppError 5 instead of answering the matching message, which is how the window's check
    // sees a message box that cannot be shown.
    Prompter::Button message(const Message &m) override
    {
        if (!failOn.isEmpty() && m.text == failOn) {
            failOn.clear();
            throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
        }
        return ScriptedPrompter::message(m);
    }
};

} // namespace

// Each test gets a fresh fixture, simulated module and customer file from init, and cleanup closes
// the windows and tears them down again.
class TstFrmIPParametreCarte : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommFixture> f;
    // Simulated Ostrel module on the fixture's bus, created in init with identification "0023".
    std::unique_ptr<SimOstrel> ostrel;
    // Simulated UDP interface built by startUdp; it is null in tests that never start the link.
    std::unique_ptr<SimOstrelUdp> udp;
    // Answer clock bound to udp; it is reset before udp is replaced or destroyed, both in startUdp
    // and in cleanup.
    std::unique_ptr<SimUdpAnswerClock> udpClock;

    // Returns the window from the class's own static open, which the other tests reach through
    // instance().
    FrmIPParametreCarte *open()
    {
        FrmIPParametreCarte *w = FrmIPParametreCarte::open();
        return w;
    }

    // Appends the assignments to an UPDATE of [IPConfig] with no WHERE clause, so every row is
    // changed; values bind to the ? placeholders in order, as saveWhileTheLinkRuns does with the
    // port.
    void setRow(const QString &assignments, const QVariantList &values = {})
    {
        DbConnection db(Variables::CheminFichierClient);
        db.exec(QStringLiteral("UPDATE [IPConfig] SET ") + assignments, values);
    }

    // Reads one column of the IPConfig row in the customer file, so tests can check what the
    // window saved or left alone.
    QVariant column(const QString &name) { return ipConfigColumn(Variables::CheminFichierClient, name); }

    // Fields that every check accepts.
    void fillComplete(FrmIPParametreCarte *w)
    {
        w->MskLocalIP->setValue("192168001010");
        w->MskLocalMaskIP->setValue("255255255000");
        w->MskLocalGateway->setValue("192168001001");
        w->MskDDNS_IPAdressDNSServer->setValue("008008004004");
        w->TxtIP->setText("127.0.0.1");
        w->TxtPort1->setText("4000");
        w->LblUser->setText(User);
        w->LblPWD->setText(Password);
        // The spaces around the site and the DDNS user are there to be trimmed: the module and the
        // saved row must get "maison.example.org" and "dynuser".
        w->TxtDDNS_SiteName->setText(" maison.example.org ");
        w->TxtDDNS_User->setText(" dynuser ");
        w->TxtDDNS_Pwd->setText(DdnsPassword);
        // Ticked so that DDNS programming sends the account as active, which dynamicDns checks.
        w->ChkDDNSActif->setChecked(true);
    }

    // Texts of the messages the scripted prompter answered, in the order they were shown.
    QStringList shownTexts() const { return f->prompter.messageTexts(); }

    bool startUdp()
    {
        // The module keeps its port as a signed 16-bit number: the interface
        // listens below 32768, where the system does not choose ports.
        bool started = false;
        // The first port lies between 20000 and 28999, and 200 attempts 17 apart reach at most
        // 28999 + 199 × 17 = 32382, still below 32768. For example, pid 12345 gives 12345 % 9000 =
        // 3345, so the first port is 23345.
        const int first = 20000 + int(QCoreApplication::applicationPid() % 9000);
        // The clock follows the interface it was made for: it goes first.
        udpClock.reset();
        // Each attempt builds a new interface on the bus and tries the next port; the loop stops
        // at the first port that starts.
        for (int attempt = 0; attempt < 200 && !started; ++attempt) {
            udp = std::make_unique<SimOstrelUdp>(f->bus);
            started = udp->start(nullptr, quint16(first + attempt * 17));
        }
        if (!started)
            return false;
        // Short waits, for the silences: the link's clock stands still while
        // the interface owes an answer, so that none is late on a stall.
        udpClock = std::make_unique<SimUdpAnswerClock>(*udp);
        // Short link timings are set only after a start succeeds, so a failed start returns false
        // with the timings untouched.
        FrmUDP::setTiming({50, 20, 60});
        IpCarrier::setTiming({100, {80, 80, 80, 80}});
        return true;
    }

private slots:
    // WidgetUi is installed before the fixture builds anything. The environment defaults to
    // Helvan, and the COM port points at the fixture's simulated adapter.
    void init()
    {
        WidgetUi::install();
        f = std::make_unique<CommFixture>();
        QVERIFY2(f->started, qPrintable(f->error));
        f->setEnvironment(QStringLiteral("Helvan"));
        Variables::PortCom = CommFixture::SimulatedPort;
        // Tests that call setRow or column need the customer file open, so an empty path fails the
        // test here.
        QVERIFY(!f->openCustomerFile().isEmpty());
        ostrel = std::make_unique<SimOstrel>(f->bus);
        // Module version "0023"; programAndReadBack expects it in TxtVersion, and oldModule lowers
        // it to "0022".
        ostrel->change([](SimOstrel::State &s) { s.identification = SimOstrelSettings::identification("0023"); });
        // Zero pauses in module actions; closeDuringAnAction raises them to 40 so events run
        // during programming.
        OstrelModule::setTiming({0, 0});
    }

    // Both windows are closed first so instance() is null for the next test; the simulators and
    // the fixture are released afterwards.
    void cleanup()
    {
        if (FrmIPParametreCarte *w = FrmIPParametreCarte::instance())
            w->close();
        if (FrmCommunicationCentrale *c = FrmCommunicationCentrale::instance())
            c->close();
        // Runs the pending deferred deletions, so the windows closed above are really destroyed
        // before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmCommunicationCentrale::setOstrelSettingsOpener({});
        OstrelModule::setTiming({});
        // ModeDebug is reset because passwordsStayPrivate turns it on.
        Variables::ModeDebug = 0;
        udpClock.reset();
        udp.reset();
        f.reset();
        ostrel.reset();
        // No action may leave a busy cursor behind, whatever path it ended on.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void load_data()
    {
        // Per row: the environment, the SQL assignments for the row, and then the expected port
        // index, port 2 label, DDNS tick, DNS box value and DNS-follows-gateway tick.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("assignments");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("port2");
        QTest::addColumn<bool>("ddnsActive");
        QTest::addColumn<QString>("dns");
        QTest::addColumn<bool>("dnsIsGateway");
        // With every column NULL, the fields come up empty and both DDNS and the gateway box come
        // up ticked.
        QTest::newRow("all Null") << "Torvik"
                                  << "[IP_Address] = NULL, [IP_LocalGateway] = NULL, [ip_port] = NULL, "
                                     "[Ip_PortOffset] = NULL, [DDNS_Actif] = NULL, [DDNS_IPAdressDNSServer] = NULL"
                                  << 0 << "" << true << "" << true;
        // A full gateway and an empty DNS server: the DNS box takes the gateway's digits, and port
        // 2 is port 1 plus one (4000 gives "4001").
        QTest::newRow("gateway fills an empty DNS server")
            << "Torvik" << "[IP_LocalGateway] = '192168001001', [ip_port] = '4000', [DDNS_Actif] = 0" << 0 << "4001"
            << false << "192168001001" << true;
        // An eight-digit gateway is incomplete: the DNS box stays empty and the gateway box is
        // unticked.
        QTest::newRow("incomplete gateway") << "Torvik" << "[IP_LocalGateway] = '19216800'" << 0 << "" << false << ""
                                            << false;
        // Each environment reads its own offset column: with the Helvan column at 2 the Helvan
        // window selects index 1, while the Torvik row below, with its own column at 0, selects
        // index 0.
        QTest::newRow("Helvan port choice") << "Helvan" << "[IP_PortOffset_Helvan] = 2, [Ip_PortOffset] = 0" << 1
                                            << "" << false << "" << true;
        QTest::newRow("Torvik port choice") << "Torvik" << "[IP_PortOffset_Helvan] = 1, [Ip_PortOffset] = 0" << 0
                                            << "" << false << "" << true;
        // A port from the file is at most five digits: anything longer is no port.
        QTest::newRow("largest port") << "Torvik" << "[ip_port] = '65535', [DDNS_Actif] = 0" << 0 << "65536"
                                      << false << "" << true;
        // A 19-digit number, and below it 32767 nines, are both longer than five digits: port 2
        // stays empty and loading shows no error.
        QTest::newRow("largest number in the row")
            << "Torvik" << "[ip_port] = '9223372036854775807', [DDNS_Actif] = 0" << 0 << "" << false << "" << true;
        QTest::newRow("32767 digits in the row")
            << "Torvik" << "[ip_port] = '" + QString(32767, '9') + "', [DDNS_Actif] = 0" << 0 << "" << false << ""
            << true;
    }
    // Opens the window on the prepared row and checks that loading shows no message and sets each
    // field as the data row expects.
    void load()
    {
        QFETCH(QString, mode);
        QFETCH(QString, assignments);
        QFETCH(int, port);
        QFETCH(QString, port2);
        QFETCH(bool, ddnsActive);
        QFETCH(QString, dns);
        QFETCH(bool, dnsIsGateway);
        f->setEnvironment(mode);
        setRow(assignments);
        FrmIPParametreCarte *w = open();
        QVERIFY(f->prompter.messages.isEmpty());
        // The title and the second tab's text come from the message table by number.
        QCOMPARE(w->windowTitle(), messageText(1500));
        QCOMPARE(w->SstParametreIP->tabText(1), messageText(1655));
        QCOMPARE(w->CmbPortSelectionne->currentIndex(), port);
        QCOMPARE(w->LblPort2->text(), port2);
        QCOMPARE(w->ChkDDNSActif->isChecked(), ddnsActive);
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->value(), dns);
        QCOMPARE(w->ChkIPDNS->isChecked(), dnsIsGateway);
        // Before any DNS test, the DNS status shows not-ok and the detail button is hidden.
        QVERIFY(shown(w->ImgDNSPasOk) && !shown(w->ImgDNSOk) && !shown(w->CmdDetailServeurDDNS));
        QVERIFY(!shown(w->LblInfoCompteDynDNS));
    }

    // The row is written once and then every row is deleted, so the table exists but is empty.
    void loadWithoutRow()
    {
        setRow("[IP_Address] = 'x'");
        DbConnection(Variables::CheminFichierClient).exec("DELETE FROM [IPConfig]");
        FrmIPParametreCarte *w = open();
        // The missing row is reported once; the window still opens with its two-entry port list
        // and empty fields.
        QCOMPARE(f->prompter.messages.size(), 1); // the error report
        QVERIFY(w->isVisible());
        QCOMPARE(w->CmbPortSelectionne->count(), 2);
        QVERIFY(w->TxtIP->text().isEmpty());
    }

    void fieldRules()
    {
        FrmIPParametreCarte *w = open();
        w->activateWindow();
        // The window must be active for the key clicks and the focus changes below to reach its
        // fields.
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Port: digits only; port 2 follows.
        w->TxtPort1->setFocus();
        // Letters are dropped as they are typed: "40a0x0" leaves "4000", and port 2 follows as
        // "4001".
        QTest::keyClicks(w->TxtPort1, "40a0x0");
        QCOMPARE(w->TxtPort1->text(), QStringLiteral("4000"));
        QCOMPARE(w->LblPort2->text(), QStringLiteral("4001"));
        w->TxtPort1->clear();
        QCOMPARE(w->LblPort2->text(), QString());
        // A port has five digits at most, typed or pasted.
        QTest::keyClicks(w->TxtPort1, "9223372036854775807");
        // Typing 19 digits keeps only the first five, "92233", and port 2 shows "92234".
        QCOMPARE(w->TxtPort1->text(), QStringLiteral("92233"));
        QCOMPARE(w->LblPort2->text(), QStringLiteral("92234"));
        w->TxtPort1->clear();
        // A paste is cut to five digits as well; port 2 shows "100000", so the label itself is not
        // held to five digits.
        w->TxtPort1->insert(QString(32767, '9'));
        QCOMPARE(w->TxtPort1->text(), QStringLiteral("99999"));
        QCOMPARE(w->LblPort2->text(), QStringLiteral("100000"));
        w->TxtPort1->clear();

        // The login boxes take what the UDP login can send, no more.
        QTest::keyClicks(w->LblUser, QString(26, 'u'));
        // 26 characters typed into each box: the user keeps 20 and the password 21.
        QTest::keyClicks(w->LblPWD, QString(26, 'p'));
        QCOMPARE(w->LblUser->text().size(), 20);
        QCOMPARE(w->LblPWD->text().size(), 21);
        QCOMPARE(w->LblPWD->echoMode(), QLineEdit::Password);
        QCOMPARE(w->TxtDDNS_Pwd->echoMode(), QLineEdit::Password);

        // The DNS server follows the gateway while the box is ticked.
        w->ChkIPDNS->setChecked(false);
        // The box is unticked first, so the click below is what ticks it and copies the gateway.
        w->MskLocalGateway->setValue("010000000001");
        w->MskDDNS_IPAdressDNSServer->setValue("008008008008");
        // Clicked near the left edge at mid-height, as a user would, so the tick goes through the
        // click handler rather than setChecked.
        QTest::mouseClick(w->ChkIPDNS, Qt::LeftButton, {}, QPoint(6, w->ChkIPDNS->height() / 2));
        QVERIFY(w->ChkIPDNS->isChecked());
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->value(), QStringLiteral("010000000001"));
        w->MskLocalGateway->setValue("010000000254");
        // While the box is ticked, each gateway change is copied at once into the DNS server.
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->value(), QStringLiteral("010000000254"));
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->displayedText(), QStringLiteral("010-000-000-254"));
        // The second click unticks the box; from then on a gateway change leaves the DNS server as
        // it was.
        QTest::mouseClick(w->ChkIPDNS, Qt::LeftButton, {}, QPoint(6, w->ChkIPDNS->height() / 2));
        w->MskLocalGateway->setValue("010000000001");
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->value(), QStringLiteral("010000000254"));

        // The contact address is tidied when the focus leaves it.
        w->TxtIP->setFocus();
        w->TxtIP->setText("1924.168.001.1");
        w->TxtPort1->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(w->TxtIP->text(), QStringLiteral("192.168.1.1"));
        QCOMPARE(shownTexts(), QStringList{messageText(1652)});
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        // After the warning, the focus goes back to the address field; QTRY waits for the event
        // processing that moves it.
        QTRY_COMPARE(w->focusWidget(), w->TxtIP);
    }

    // Each check names its first missing field and moves the focus there;
    // its action then does nothing on the bus.
    void validation_data()
    {
        // For each row: the button to click, the field made incomplete, and the message number
        // expected. Programming checks seven fields, DDNS four and OK four, the last with message
        // 1674.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("message");
        QTest::newRow("program, address") << "CmdProgrammeCarte" << "MskLocalIP" << 1522;
        QTest::newRow("program, mask") << "CmdProgrammeCarte" << "MskLocalMaskIP" << 1522;
        QTest::newRow("program, gateway") << "CmdProgrammeCarte" << "MskLocalGateway" << 1522;
        QTest::newRow("program, DNS server") << "CmdProgrammeCarte" << "MskDDNS_IPAdressDNSServer" << 1522;
        QTest::newRow("program, port") << "CmdProgrammeCarte" << "TxtPort1" << 1522;
        QTest::newRow("program, user") << "CmdProgrammeCarte" << "LblUser" << 1522;
        QTest::newRow("program, password") << "CmdProgrammeCarte" << "LblPWD" << 1522;
        QTest::newRow("DDNS, DNS server") << "CmdProgrammeDDNS" << "MskDDNS_IPAdressDNSServer" << 1522;
        QTest::newRow("DDNS, site") << "CmdProgrammeDDNS" << "TxtDDNS_SiteName" << 1522;
        QTest::newRow("DDNS, user") << "CmdProgrammeDDNS" << "TxtDDNS_User" << 1522;
        QTest::newRow("DDNS, password") << "CmdProgrammeDDNS" << "TxtDDNS_Pwd" << 1522;
        QTest::newRow("OK, contact address") << "CmdOk" << "TxtIP" << 1674;
        QTest::newRow("OK, port") << "CmdOk" << "TxtPort1" << 1674;
        QTest::newRow("OK, user") << "CmdOk" << "LblUser" << 1674;
        QTest::newRow("OK, password") << "CmdOk" << "LblPWD" << 1674;
    }
    void validation()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(int, message);
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        // The field is found by its object name, so each name in the data rows must match a child
        // of the window.
        QWidget *target = w->findChild<QWidget *>(field);
        QVERIFY(target);
        // Address boxes get seven digits, too few for a full address; line edits are emptied, and
        // the DDNS ones get only spaces, which count as missing.
        if (auto *box = qobject_cast<AddressBox *>(target))
            box->setValue("1921680");
        else if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->setText(field.startsWith("TxtDDNS") ? QStringLiteral("   ") : QString());
        // The saved user is taken before the click, to show afterwards that a failed check wrote
        // nothing to the row.
        const QString before = column("IP_UserName").toString();
        // The bus records are cleared so that any frame the click sends would show in the check
        // below.
        f->bus.clearRecords();

        w->findChild<QPushButton *>(button)->click();

        // Exactly one information message titled "Sebrin"; the focus is on the faulty field,
        // nothing went over the bus, and the window stays open.
        QCOMPARE(shownTexts(), QStringList{messageText(message)});
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Information);
        QCOMPARE(f->prompter.messages.first().title, QStringLiteral("Sebrin"));
        QCOMPARE(w->focusWidget(), target);
        QVERIFY(f->bus.records().isEmpty());
        QVERIFY(FrmIPParametreCarte::instance());
        QCOMPARE(column("IP_UserName").toString(), before);
    }

    // A check that meets an error does not let its action run.
    void checkWithAnErrorAnswersFalse()
    {
        // Declared before open so the window meets this prompter and not the fixture's.
        FailingPrompter prompter; // takes over from the fixture's
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        w->LblUser->clear();
        // Makes the check's own message 1522 throw, which the check must turn into a false result.
        prompter.failOn = messageText(1522);
        f->bus.clearRecords();
        QVERIFY(!w->TestParametreValideProgrammation());
        // failOn was cleared by the first throw, so it is set again for the button path.
        w->LblUser->clear();
        prompter.failOn = messageText(1522);
        w->CmdProgrammeCarte->click();
        QVERIFY(f->bus.records().isEmpty());
        // At least one report for each of the two failures.
        QVERIFY(prompter.messages.size() >= 2); // the error reports
    }

    // Programming sends the fields as the module's documentation lays them
    // out; reading them back fills the window again, and nothing reaches
    // the customer file.
    void programAndReadBack_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("Helvan") << "Helvan";
        QTest::newRow("Torvik") << "Torvik";
    }
    void programAndReadBack()
    {
        // Both environments must program the same block; Torvik mode adds its own simulators on
        // the bus next to the module.
        QFETCH(QString, mode);
        std::unique_ptr<SimTorvik> torvik;
        std::unique_ptr<SimTorvikProgram> program;
        if (mode == QLatin1String("Torvik")) {
            f->setEnvironment(mode);
            torvik = std::make_unique<SimTorvik>(f->bus, 30, CommFixture::TorvikListenMs);
            program = std::make_unique<SimTorvikProgram>(f->bus);
        }
        // Set to USB so the checks after the action show that the link kind was put back.
        Variables::TypeCom = LinkKind::Usb;
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        // Spaces around the user are trimmed before sending: the module must get User without
        // them.
        w->LblUser->setText(QStringLiteral(" ") + User + QStringLiteral(" "));
        // The row's password is kept so that programming can be shown to leave the customer file
        // alone.
        const QString rowBefore = column("IP_Password").toString();

        w->CmdProgrammeCarte->click();

        QCOMPARE(shownTexts(), QStringList{messageText(1533)});
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Information);
        // The end of programming is not acknowledged: wait until the module has it.
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        const SimOstrel::State state = ostrel->state();
        const SimOstrelSettings s = SimOstrelSettings::decode(state);
        QCOMPARE(s.address, QStringLiteral("192.168.1.10"));
        QCOMPARE(s.mask, QStringLiteral("255.255.255.0"));
        QCOMPARE(s.gateway, QStringLiteral("192.168.1.1"));
        QCOMPARE(s.user, User);
        QCOMPARE(s.password, Password);
        QCOMPARE(s.port, 4000);
        QCOMPARE(s.remote, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.dnsServer, QStringLiteral("8.8.4.4"));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(w->isEnabled());
        QCOMPARE(column("IP_Password").toString(), rowBefore);

        // Read back into emptied fields.
        for (AddressBox *box : {w->MskLocalIP, w->MskLocalMaskIP, w->MskLocalGateway, w->MskDDNS_IPAdressDNSServer})
            box->setValue(QString());
        // Every field is emptied first, so each value after the read can only have come from the
        // module.
        for (QLineEdit *edit : {w->TxtIP, w->TxtPort1, w->LblUser, w->LblPWD})
            edit->clear();
        f->prompter.messages.clear();
        w->CmdLireCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1535)});
        QCOMPARE(w->MskLocalIP->value(), QStringLiteral("192168001010"));
        QCOMPARE(w->MskLocalGateway->value(), QStringLiteral("192168001001"));
        QCOMPARE(w->MskDDNS_IPAdressDNSServer->value(), QStringLiteral("008008004004"));
        QVERIFY(!w->ChkIPDNS->isChecked());
        QCOMPARE(w->TxtIP->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->TxtPort1->text(), QStringLiteral("4000"));
        QCOMPARE(w->LblPort2->text(), QStringLiteral("4001"));
        QCOMPARE(w->LblUser->text(), User);
        QCOMPARE(w->LblPWD->text(), Password);

        f->prompter.messages.clear();
        // The version comes from init's identification "0023", the MAC from the simulator; neither
        // action shows a message.
        w->CmdLireVersion->click();
        w->CmdMacAdres->click();
        QCOMPARE(w->TxtVersion->text(), QStringLiteral("0023"));
        QCOMPARE(w->TxtMAC->text(), QStringLiteral("00-12-A3-B4-C5-D6"));
        QVERIFY(f->prompter.messages.isEmpty());
    }

    // A module older than version 23 gets everything but its DNS server.
    void oldModule()
    {
        ostrel->change([](SimOstrel::State &s) {
            s.identification = SimOstrelSettings::identification("0022");
            s.dnsServer = QByteArray::fromHex("01020304");
        });
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        w->CmdProgrammeCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1533)});
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        QCOMPARE(SimOstrelSettings::decode(ostrel->state()).dnsServer, QStringLiteral("1.2.3.4"));

        f->prompter.messages.clear();
        // DDNS programming is refused with warning 1671, and the module's site stays empty.
        w->CmdProgrammeDDNS->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1671)});
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        QVERIFY(SimOstrelSettings::decode(ostrel->state()).ddnsSite.isEmpty());
    }

    // Without a module on the adapter no action reports success.
    void noModule()
    {
        // The module is made silent for the commands listed in the simulator state, so these
        // actions get no answer.
        ostrel->change([](SimOstrel::State &s) { s.silentCommands = QByteArray("1234\x10" "6FGHIJK"); });
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        const QString ip = w->MskLocalIP->value();

        w->CmdProgrammeCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1521)});
        // A failed programming never sends its end.
        QCOMPARE(ostrel->state().endOfProgramming, 0);

        f->prompter.messages.clear();
        w->CmdLireCarte->click();
        w->CmdLireVersion->click();
        w->CmdTestDNSServer->click();
        // One message for each of the three actions, in click order; the fields are untouched, the
        // window is enabled, and the link kind is back to USB.
        QCOMPARE(shownTexts(), (QStringList{messageText(1521), messageText(1523), messageText(1521)}));
        QCOMPARE(w->MskLocalIP->value(), ip);
        QVERIFY(w->TxtVersion->text().isEmpty());
        QVERIFY(w->isEnabled());
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
    }

    // A network block of another length is a failed read: nothing changes.
    void blockOfWrongLength()
    {
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        // A fault with a lengthDelta of -2 is injected on the bus, so the network block read back
        // is shorter than expected.
        SimFault fault;
        fault.kind = SimFault::Kind::WrongLength;
        fault.lengthDelta = -2;
        f->bus.injectFault(fault, 2);
        w->CmdLireCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1521)});
        // The read fails with 1521, and the fields keep the values fillComplete put in.
        QCOMPARE(w->MskLocalIP->value(), QStringLiteral("192168001010"));
        QCOMPARE(w->LblUser->text(), User);
    }

    void dynamicDns()
    {
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        // The dynamic DNS tab is selected before its button is pressed.
        w->SstParametreIP->setCurrentIndex(1);
        w->CmdProgrammeDDNS->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1533)});
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        SimOstrelSettings s = SimOstrelSettings::decode(ostrel->state());
        // The user and site arrive trimmed, and the DDNS password arrives unchanged.
        QCOMPARE(s.ddnsUser, QStringLiteral("dynuser"));
        QCOMPARE(s.ddnsPassword, DdnsPassword);
        QCOMPARE(s.ddnsSite, QStringLiteral("maison.example.org"));
        QVERIFY(s.ddnsActive);

        // A state of 2, an account holding three colons, and a site with spaces around it, padded
        // with NULs to 50.
        ostrel->change([](SimOstrel::State &st) {
            st.ddnsActive = 2;
            st.ddnsAccount = SimOstrelSettings::field("autre:mot:de:passe", 50, '\0');
            st.ddnsSite = SimOstrelSettings::field("  site.example  ", 50, '\0');
        });
        f->prompter.messages.clear();
        w->CmdLitDDNS->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1535)});
        // A module state of 2 leaves the DDNS box unticked.
        QVERIFY(!w->ChkDDNSActif->isChecked());
        // The account is split at its first colon only: "autre" is the user, and the rest, with
        // its colons, is the password.
        QCOMPARE(w->TxtDDNS_User->text(), QStringLiteral("autre"));
        QCOMPARE(w->TxtDDNS_Pwd->text(), QStringLiteral("mot:de:passe"));
        // Leading spaces and the NUL padding are removed, while the trailing spaces are kept.
        QCOMPARE(w->TxtDDNS_SiteName->text(), QStringLiteral("site.example  ")); // NULs are not spaces
    }

    void dnsAndDynamicDnsTests()
    {
        // The first DNS server has status 3 with a name and an address, the second status 0 and is
        // empty, and the DDNS status is 3.
        ostrel->change([](SimOstrel::State &s) {
            s.dnsState = SimOstrelSettings::dnsState(3, "ns1.example", QByteArray::fromHex("C0A80101"));
            s.dnsState2 = SimOstrelSettings::dnsState(0, "", QByteArray(4, '\0'));
            s.ddnsState = 3;
        });
        FrmIPParametreCarte *w = open();
        // Two servers in different states: message 1661, the not-ok image, and the detail button
        // shown.
        w->CmdTestDNSServer->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1661)});
        QVERIFY(shown(w->ImgDNSPasOk) && !shown(w->ImgDNSOk));
        QVERIFY(shown(w->CmdDetailServeurDDNS));

        QStringList listed;
        QString title;
        QSize listSize, listSizeWhenSmall;
        // The detail window is opened twice, to show that its list is not filled twice.
        for (int round = 0; round < 2; ++round) {
            // The timer fires inside the event processing the click starts while the detail window
            // is up; the checks after the click rely on it having read and closed the window.
            QTimer::singleShot(0, [&] {
                FrmAfficheInfo *detail = FrmAfficheInfo::shown();
                if (!detail)
                    return;
                title = detail->windowTitle();
                listed.clear();
                for (int i = 0; i < detail->LstInfo->count(); ++i)
                    listed << detail->LstInfo->item(i)->text();
                listSize = detail->LstInfo->size();
                // Resized below the margins, 7000 by 900 twips, to see the list keep its last
                // size.
                detail->resize(twips(7000), twips(900));
                listSizeWhenSmall = detail->LstInfo->size();
                detail->close();
            });
            w->CmdDetailServeurDDNS->click();
            QCOMPARE(title, messageText(1669));
            // Twelve lines each round, six for each server.
            QCOMPARE(listed.size(), 12); // each server once, also the second time
        }
        // The list keeps margins to the window's edges, and its last size
        // once the window is smaller than them.
        QCOMPARE(listSize, QSize(twips(7000) - twips(375), twips(3500) - twips(1000)));
        // The expected size above is 7000 − 375 twips wide and 3500 − 1000 twips high; the small
        // window leaves it unchanged.
        QCOMPARE(listSizeWhenSmall, listSize);
        QCOMPARE(listed.at(2), QStringLiteral("DNS Server Name: ns1.example"));
        QCOMPARE(listed.at(3), QStringLiteral("DNS Server IP Address:  192 168 1 1"));
        QCOMPARE(listed.at(4), QStringLiteral("Status: Done"));
        QCOMPARE(listed.at(10), QStringLiteral("Status: Unused"));

        // With both servers in the same state, the test shows the ok image and hides the detail
        // button.
        ostrel->change([](SimOstrel::State &s) { s.dnsState2 = s.dnsState; });
        w->CmdTestDNSServer->click();
        QVERIFY(shown(w->ImgDNSOk) && !shown(w->ImgDNSPasOk));
        QVERIFY(!shown(w->CmdDetailServeurDDNS));

        f->prompter.messages.clear();
        // DDNS status 3 is not-ok and shows the account info label with text 1665; status 1 is ok
        // and hides the label.
        w->CmdTestDynDNS->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1661)});
        QVERIFY(shown(w->ImgDynDNSPasOk) && shown(w->LblInfoCompteDynDNS));
        QCOMPARE(w->LblInfoCompteDynDNS->text(), messageText(1665));
        ostrel->change([](SimOstrel::State &s) { s.ddnsState = 1; });
        w->CmdTestDynDNS->click();
        QVERIFY(shown(w->ImgDynDNSOk) && !shown(w->ImgDynDNSPasOk) && !shown(w->LblInfoCompteDynDNS));
    }

    void cancelLeavesTheRow()
    {
        // A known user in the row, to show that Cancel keeps it after the fields were changed.
        setRow("[IP_UserName] = 'avant'");
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        w->CmdAnnuler->click();
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
        QCOMPARE(column("IP_UserName").toString(), QStringLiteral("avant"));
        // Reopening the window loads the row's old user again.
        QCOMPARE(open()->LblUser->text(), QStringLiteral("avant"));
    }

    // The settings programmed into the module and saved with OK: the IP link
    // starts with them and logs in to the interface that took them.
    void ipLinkLogsInWithTheNewSettings()
    {
        QVERIFY(startUdp());
        // The interface first accepts only "old", so a login can succeed only once the module's
        // new settings are applied.
        udp->setCredentials(QStringLiteral("old"), QStringLiteral("old"));
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        w->TxtPort1->setText(QString::number(udp->port()));
        w->CmdProgrammeCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1533)});
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        const SimOstrelSettings s = SimOstrelSettings::decode(ostrel->state());
        // The test applies the decoded block to the interface, as the module would after
        // programming.
        udp->setCredentials(s.user, s.password); // the module applies its new block

        const HeldUdpTick heldTick;
        w->CmdOk->click();
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
        // OK saved the login, the port, the DDNS password and the trimmed site.
        QCOMPARE(column("IP_UserName").toString(), User);
        QCOMPARE(column("ip_port").toString(), QString::number(udp->port()));
        QCOMPARE(column("DDNS_Pwd").toString(), DdnsPassword);
        QCOMPARE(column("DDNS_SiteName").toString(), QStringLiteral("maison.example.org"));
        QVERIFY(waitForUdpLogin(LoginWaitMs));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        // Exactly one login, made with the new settings, and the link kind is now IP.
        QCOMPARE(udp->loginCount(), 1);
    }

    // While the link runs, the module actions still go out on the serial
    // adapter and give the link kind back; OK asks the link to read the row
    // at its next reconnection, which logs in with the new login.
    void saveWhileTheLinkRuns()
    {
        QVERIFY(startUdp());
        udp->setCredentials(QStringLiteral("ancien"), QStringLiteral("ancien-mdp"));
        // The row points the link at the interface with the old login, and the link connects with
        // it.
        setRow("[IP_Address] = '127.0.0.1', [ip_port] = ?, [IP_UserName] = 'ancien', [IP_Password] = 'ancien-mdp'",
               {QString::number(udp->port())});
        QVERIFY(connectUdpLink());
        // Only the datagrams received from now on are checked below.
        udp->clearReceived();

        FrmIPParametreCarte *w = open();
        fillComplete(w);
        w->TxtPort1->setText(QString::number(udp->port()));
        w->CmdProgrammeCarte->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1533)});
        // Programming went out on the serial adapter, and the link kind was given back as IP.
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        // No datagram carries the password, shown with the datagram in the failure message.
        for (const QByteArray &d : udp->received())
            QVERIFY2(!d.contains(Password.toLatin1()), d.constData()); // nothing went over UDP

        udp->setCredentials(User, Password);
        w->CmdOk->click();
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
        // OK only marks the row for rereading; the reconnection below logs in with the new login,
        // for two logins in all.
        QVERIFY(FrmUDP::instance()->MiseAJourParametre);
        const HeldUdpTick heldTick;
        FrmUDP::instance()->ReconnectUDP();
        QVERIFY(waitForUdpLogin(LoginWaitMs));
        QCOMPARE(udp->loginCount(), 2);
    }

    // OK with an incomplete login while the link runs closes the link and
    // the window; without a link the window stays open.
    void incompleteSaveClosesTheLink()
    {
        // A running link whose saved login matches the interface.
        QVERIFY(startUdp());
        udp->setCredentials(User, Password);
        setRow("[IP_Address] = '127.0.0.1', [ip_port] = ?, [IP_UserName] = ?, [IP_Password] = ?",
               {QString::number(udp->port()), User, Password});
        QVERIFY(connectUdpLink());
        FrmIPParametreCarte *w = open();
        // An empty port makes the login incomplete for OK's check.
        w->TxtPort1->clear();
        w->CmdOk->click();
        QCOMPARE(shownTexts(), QStringList{messageText(1674)});
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
        QVERIFY(!FrmUDP::instance());
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        // The row still holds the old port, so the incomplete login was not saved.
        QCOMPARE(column("ip_port").toString(), QString::number(udp->port()));
    }

    // The communication window's button opens the window; closing the
    // communication window closes it.
    void openedFromTheCommunicationWindow()
    {
        // The communication window opens the settings through this opener; cleanup clears it.
        FrmCommunicationCentrale::setOstrelSettingsOpener([] { return FrmIPParametreCarte::open(); });
        FrmCommunicationCentrale *c = FrmCommunicationCentrale::load();
        c->show();
        c->CmdConfigConIP->click();
        QVERIFY(FrmIPParametreCarte::instance());
        QVERIFY(FrmIPParametreCarte::instance()->isVisible());
        c->close();
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
    }

    // Closing the window or pressing another of its buttons while the
    // programming pauses: the programming ends on the module, nothing else
    // runs and nothing is shown on the closed window.
    void closeDuringAnAction()
    {
        // Pauses of 40 let the timer below run while programming is under way.
        OstrelModule::setTiming({40, 40}); // pauses that run pending events
        FrmIPParametreCarte *w = open();
        fillComplete(w);
        f->bus.clearRecords();
        // Runs during a programming pause: presses read directly, then closes the window.
        QTimer::singleShot(0, w, [w] {
            w->CmdLireCarte_Click();
            w->close();
        });
        w->CmdProgrammeCarte->click();
        // No message, not even on the closed window.
        QVERIFY(f->prompter.messages.isEmpty());
        QTRY_COMPARE(ostrel->state().endOfProgramming, 1);
        // Each record's first frame is parsed; no frame with command '3' was sent from the PC.
        for (const SimRecord &r : f->bus.records()) {
            QByteArray bytes = r.bytes;
            const std::optional<SimFrame> frame = SimFrame::takeFront(bytes);
            if (r.direction == SimRecord::Direction::FromPc && frame)
                QVERIFY(frame->command() != '3'); // the second click read nothing
        }
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QTRY_VERIFY(!FrmIPParametreCarte::instance());
    }

    // Neither password reaches the error log, the debug window, a trace or
    // an error report, whatever goes wrong.
    void passwordsStayPrivate()
    {
        // Debug output goes to the sink, and Qt messages go to recordTrace until the previous
        // handler is restored.
        Variables::ModeDebug = 1;
        QStringList debug;
        UiHooks::setDebugSink([&](const QString &line) { debug << line; });
        traces.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordTrace);

        FrmIPParametreCarte *w = open();
        fillComplete(w);
        // Each action first runs on a module that answers.
        w->CmdProgrammeCarte->click();
        w->CmdProgrammeDDNS->click();
        w->CmdLireCarte->click();
        w->CmdLitDDNS->click();
        // Failures: a silent module, then an error report (a port above
        // 32767).
        ostrel->change([](SimOstrel::State &s) { s.silentCommands = QByteArray("\x10" "3H", 3); });
        // Then on a module silent for the listed commands; a port of 99999, above 32767, makes
        // programming raise an error report.
        w->CmdLireCarte->click();
        w->CmdLitDDNS->click();
        w->TxtPort1->setText("99999");
        w->CmdProgrammeCarte->click();
        // The error left the link kind and the window as they were.
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(w->isEnabled());
        w->CmdOk->click(); // saved: the login starts with both passwords in the row

        qInstallMessageHandler(previous);
        UiHooks::setDebugSink({});
        // The error log must not be empty, or the search below would prove nothing.
        QVERIFY(!errorLogText(f->env).isEmpty());
        const QString everything = errorLogText(f->env) + debug.join('\n') + traces.join('\n') + shownTexts().join('\n')
            + Variables::MessageErreur;
        // Both passwords are searched across the error log, debug lines, traces, shown messages
        // and the last error text.
        for (const QString &secret : {Password, DdnsPassword})
            QVERIFY2(!everything.contains(secret), qPrintable(secret));
    }
};

// Creates the application and runs each test slot between init and cleanup.
QTEST_MAIN(TstFrmIPParametreCarte)
#include "tst_frmipparametrecarte.moc"
