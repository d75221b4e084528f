// The communication settings window driven through its controls: its load,
// its endings, the link kind and the tests of the adapter and of the
// controller over the serial port, against the simulated bus on a
// pseudo-terminal.

#include "commwindowtest.h"

// Drives FrmCommunicationCentrale through its widgets using the CommWindowTest base. The base's
// fixture f supplies the USB adapter list, stored settings, a prompter that records messages, the
// serial port and a simulated bus. Each test opens the window with open(), clicks buttons or sets
// controls, then checks Variables, the stored settings, which pictures are shown and which
// messages were recorded. Load tests fix how the port is chosen; ending tests fix what OK, Cancel,
// Esc and the close box keep or store; link-kind and adapter tests check the port and the
// pictures. Controller tests run the Torvik or Helvan exchange against simulated stations,
// shortening SerialCarrier timing only for the waits meant to fail.
class TestFrmCommunicationCentrale : public CommWindowTest
{
    Q_OBJECT

private slots:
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
        // A single adapter of the expected maker, numbered 16 or below, becomes the port and shows
        // OK with no notice. Otherwise the stored port 3 stays, or 15 when nothing is stored, and
        // a notice is raised: AboveSixteen for an adapter at 20, NoSingleAdapter for the rest.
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
        // The list always holds ports 1 to 16, so port n sits at index n - 1.
        QCOMPARE(Variables::PortCom, qint16(port));
        QCOMPARE(w->CmbPort->count(), 16);
        QCOMPARE(w->CmbPort->itemText(0), QStringLiteral("1"));
        QCOMPARE(w->CmbPort->itemText(15), QStringLiteral("16"));
        QCOMPARE(w->CmbPort->currentIndex(), port - 1);
        QCOMPARE(shown(w->ImgUSBOk), adapterOk);
        QCOMPARE(shown(w->ImgUSBPasOk), !adapterOk);
        // The helper returns an empty string when the prompter's messages match the row's notice,
        // and a description of the difference otherwise.
        const QString mismatch = adapterNoticeMismatch(f->prompter, AdapterNotice(message), 1178, 1334, 1335);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // No customer file: USB only.
        QVERIFY(w->OptUSB->isChecked());
        QVERIFY(!w->OptIP->isEnabled());
        QVERIFY(shown(w->FraUSB));
        QVERIFY(!shown(w->FraIP));
        // Without the Helvan environment the title and the controller-test button use 247 and 250.
        QCOMPARE(w->windowTitle(), messageText(247));
        QCOMPARE(w->CmdTestComCentrale->text(), messageText(250));
        QCOMPARE(w->CmdOk->text(), messageText(7));
        QVERIFY(Conversions::TestFormChargee(QStringLiteral("FrmCommunicationCentrale")));
        // Choosing the port neither opens nor moves the serial port.
        QVERIFY(!f->comm().isOpen());
        // Still 3, as before the window opened.
        QCOMPARE(f->comm().portNumber(), 3);
    }

    void storedPortTheListCannotShowEndsLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("error");
        // Text that is not a number fails with error 13, and a number outside 1 to 16 with 380.
        // The load then reports the error after the no-adapter notice and leaves no port selected.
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
        // In the Helvan environment the title uses 248, and both test buttons use 249.
        QCOMPARE(w->windowTitle(), messageText(248));
        QCOMPARE(w->CmdTestComCentrale->text(), messageText(249));
        QCOMPARE(w->CmdTestOstrelCentrale->text(), messageText(249));
    }

    // --- OK, Cancel, close box ---------------------------------------------

    void endingTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("portAfter");
        QTest::addColumn<int>("ipEnableAfter");
        QTest::addColumn<QString>("storedPort");
        QTest::addColumn<QString>("storedIpEnable");
        // OK keeps and stores port 5 and IP-Enable 1. Cancel and Esc restore port 3 and IP-Enable
        // 0 and store nothing. The close box keeps the new values in Variables but stores nothing.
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
        // The adapter test copies the chosen port into PortCom before any OK.
        w->CmdTestPresenceUSB->click();
        QCOMPARE(Variables::PortCom, qint16(5));
        QTest::mouseClick(w->OptIP, Qt::LeftButton); // the IP side, where the box is
        // The press lands on the checkbox's indicator, at the point indicator() gives.
        QTest::mouseClick(w->ChkIPParDefaut, Qt::LeftButton, {}, indicator(w->ChkIPParDefaut));
        QVERIFY(w->ChkIPParDefaut->isChecked());
        QCOMPARE(Variables::IPEnable, qint16(1));
        Variables::TypeCom = LinkKind::Ip; // as a link opened meanwhile would leave it

        if (how == QLatin1String("ok")) {
            w->CmdOk->click();
        } else if (how == QLatin1String("cancel")) {
            w->CmdAnnuler->click();
        } else if (how == QLatin1String("escape")) {
            // Esc reaches the window only once it is active.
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
        // The stored port and IP-Enable show which endings write settings; TypeCom is never
        // written by any of them.
        QCOMPARE(f->setting(QStringLiteral("Port")), storedPort);
        QCOMPARE(f->setting(QStringLiteral("IP-Enable")), storedIpEnable);
        QCOMPARE(f->setting(QStringLiteral("TypeCom")), QStringLiteral("<none>"));
    }

    void okAfterClearingTheBoxStoresZero()
    {
        // Starting from IPEnable 1 the box opens ticked. Unticking sets 0 at once, and OK then
        // writes "0" instead of leaving the key out.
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
        // IPEnable follows a left press on the indicator, not the final tick. A press released
        // elsewhere leaves the box unticked yet sets 1; the space bar ticks it yet leaves 0; a
        // right click sets 1 without ticking.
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
        // The serial settings, the USB picture and the version label are changed before the
        // clicks, to show which of them the USB option restores.
        f->comm().setSettings(QStringLiteral("9600,E,7,2"));
        w->ImgUSBOk->setVisible(false);
        w->LblVersion->setText(QStringLiteral("old"));
        // Three clicks on the already chosen option must still end in one list of 16 entries and
        // no message.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(w->OptUSB, Qt::LeftButton);
        QCOMPARE(w->CmbPort->count(), 16);
        // Index 6 is port 7, the single adapter.
        QCOMPARE(w->CmbPort->currentIndex(), 6);
        QVERIFY(shown(w->ImgUSBOk));
        QVERIFY(w->LblVersion->text().isEmpty());
        QCOMPARE(f->comm().settings(), QStringLiteral("19200,N,8,1"));
        QCOMPARE(Variables::TypeCom, LinkKind::Usb);
        QVERIFY(f->prompter.messages.isEmpty());
    }

    void unloadClosesTheSerialPort()
    {
        // The simulated port is opened before the window, so only the unload can close it.
        Variables::PortCom = CommFixture::SimulatedPort;
        QVERIFY(reopenSerialPort());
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
        // Port 5 is the simulated device and opens. Port 9 has none, so the port falls back to 3,
        // the controller test stays disabled and message 472 warns.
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
            QCOMPARE(f->prompter.messages.last().text, messageText(472));
            QCOMPARE(f->prompter.messages.last().title, messageText(401));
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
        torvik = std::make_unique<SimTorvik>(f->bus, 30, CommFixture::TorvikListenMs);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        // With no customer file the name is empty and the database checks below are skipped.
        const QString file = fileOpen ? f->openCustomerFile() : QString();
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();

        w->CmdTestComCentrale->click();

        QVERIFY(shown(w->ImgComCentraleOk));
        QVERIFY(!shown(w->ImgComCentralePasOk));
        QVERIFY(shown(w->LblVersion));
        // The label shows word 1432 with the version 3.10 read from the simulated station.
        QCOMPARE(w->LblVersion->text(), messageText(1432) + QStringLiteral(": 3.10"));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        QVERIFY(f->prompter.messages.isEmpty());
        QCOMPARE(Variables::RetourCom, QStringLiteral("OK"));
        // Access taken and given back twice, identity read once between.
        const SimTorvik::State s = torvik->state();
        QCOMPARE(s.accessValue, 0);
        QCOMPARE(s.accessWrites, 4);
        // With a customer file open, the version, Twr 1 and the controller name are written into
        // the Divers row.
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
            fault == QLatin1String("silent") ? messageText(49) + QLatin1Char('\r') + messageText(268) : messageText(49);
        torvik = std::make_unique<SimTorvik>(f->bus, 30, CommFixture::TorvikListenMs);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        const QString file = f->openCustomerFile();
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();
        w->LblVersion->setVisible(true);
        // Only the wait for what never comes is shortened: the silent
        // controller's invitation, or the identity's answer.
        SerialCarrier::Timing waits = SerialSimFixture::ShortWaits;
        // Silent: the bus answers nothing and the retry box is answered No, so the shown text is
        // message 49 joined to 268 by a carriage return. Identity: only the identity's answer is
        // withheld, and message 49 alone is shown.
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
        QCOMPARE(f->prompter.messages.first().title, messageText(401));
        QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        QVERIFY(!shown(w->ImgComCentraleOk));
        QVERIFY(shown(w->ImgComCentralePasOk));
        // The version label made visible above is hidden again on failure, and Divers keeps an
        // empty Version.
        QVERIFY(!shown(w->LblVersion));
        QVERIFY(w->CmdTestComCentrale->isEnabled());
        DbConnection db(file);
        QCOMPARE(db.scalar(QStringLiteral("SELECT [Version] FROM [Divers]")).toString(), QString());
    }

    void torvikSerialTestWithoutIdentityRowReportsError()
    {
        torvik = std::make_unique<SimTorvik>(f->bus, 30, CommFixture::TorvikListenMs);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        const QString file = f->openCustomerFile();
        {
            // Scoped so this connection ends before the window opens the file.
            DbConnection db(file);
            db.exec(QStringLiteral("DELETE FROM [Divers]"));
        }
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = open();

        w->CmdTestComCentrale->click();

        // With the Divers row gone, the test ends in a single error report, error 3021 from
        // CmdTestComCentrale_Click, and no row is added.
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
            // Only the no-module case shortens the data wait, because every address there goes
            // unanswered.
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
        // When the module is found the port is closed at once. When it is not, message 232 is
        // shown and the port stays open until the window unloads.
        if (found) {
            QVERIFY(f->prompter.messages.isEmpty());
            QVERIFY(!f->comm().isOpen());
        } else {
            QCOMPARE(shownTexts(), QStringList{messageText(232)});
            QCOMPARE(f->prompter.messages.first().title, QStringLiteral("Sebrin"));
            // Closed only when the window unloads.
            QVERIFY(f->comm().isOpen());
            w->close();
            QVERIFY(!f->comm().isOpen());
        }
    }
};

QTEST_MAIN(TestFrmCommunicationCentrale)
#include "tst_frmcommunicationcentrale.moc"
