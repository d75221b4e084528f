// The communication settings window with the UDP link: the link's state on
// the window, the IP side of the link kind, and the controller test through
// a simulated Ostrel interface.

#include "commwindowtest.h"

class TestFrmCommunicationCentraleIp : public CommWindowTest
{
    Q_OBJECT

    // The window over a connected UDP link, with an Ostrel interface and a
    // Torvik behind it that answer; null when the link did not connect.
    FrmCommunicationCentrale *openOnLinkToAnsweringTorvik()
    {
        f->openCustomerFile();
        ostrel = std::make_unique<SimOstrel>(f->bus);
        torvik = std::make_unique<SimTorvik>(f->bus, 0);
        program = std::make_unique<SimTorvikProgram>(f->bus);
        return connectUdp() ? open() : nullptr;
    }

private slots:
    // --- The UDP link's state ------------------------------------------------

    void linkStateDisplay_data()
    {
        QTest::addColumn<IpLinkState>("state");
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
        QFETCH(IpLinkState, state);
        QFETCH(bool, ipOk);
        QFETCH(bool, testEnabled);
        QFETCH(bool, controllerOk);
        QFETCH(bool, controllerNotOk);

        FrmCommunicationCentrale *w = open();
        QVERIFY(w);
        w->ImgOstrelCentraleOk->setVisible(true);
        w->ImgOstrelCentralePasOk->setVisible(false);

        AfficheEtatLiaison(LinkKind::Ip, state);
        QCOMPARE(shown(w->ImgIPOk), ipOk);
        QCOMPARE(shown(w->ImgIPPasOk), !ipOk);
        QCOMPARE(w->CmdTestOstrelCentrale->isEnabled(), testEnabled);
        QCOMPARE(shown(w->ImgOstrelCentraleOk), controllerOk);
        QCOMPARE(shown(w->ImgOstrelCentralePasOk), controllerNotOk);

        // Once unloaded it is told nothing more.
        w->close();
        QCOMPARE(IpLinkStateView::current(), nullptr);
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
        QTRY_COMPARE(FrmUDP::instance()->status(), FrmUDP::Connected);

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
        const QString ostrelLabel = messageText(1690) + (ostrelAnswers ? QStringLiteral(" 2.31") : QStringLiteral(" <31"));
        const QString controllerLabel = versionShown ? messageText(1432) + QStringLiteral(": 3.10") : QString();
        QStringList messages;
        if (message == 49)
            messages << messageText(49) + QLatin1Char('\r') + messageText(268);
        else if (message)
            messages << messageText(message);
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
        FrmCommunicationCentrale *w = openOnLinkToAnsweringTorvik();
        QVERIFY(w);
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
        QCOMPARE(w->LblVersionOSTRELFromIP->text(), messageText(1690) + QStringLiteral(" 2.31"));
        QCOMPARE(w->LblVersionFromIP->text(), messageText(1432) + QStringLiteral(": 3.10"));
        QVERIFY(shown(w->ImgOstrelCentraleOk));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void linkStateDisplayReachesTheWindow()
    {
        FrmCommunicationCentrale *w = openOnLinkToAnsweringTorvik();
        QVERIFY(w);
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

QTEST_MAIN(TestFrmCommunicationCentraleIp)
#include "tst_frmcommunicationcentrale_ip.moc"
