// The port selection dialog against the simulated bus: which port it
// preselects from the USB adapters found, how the serial port follows the
// list (and goes back when a port cannot be opened), the link test, and how
// it closes.

#include "common/forms/widgetui.h"
#include "tst_commfixture.h"

#include "link/forms/frmselectport.h"

#include "common/conversions.h"
#include "simtorvik.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QCloseEvent>
#include <QtTest/qtestspontaneevent.h>

// Every test gets a fresh CommFixture from init, and cleanup removes the dialog, then the
// simulated controller, then the fixture, in that order, so no window, wait pointer or stored
// state carries over from one data row to the next.
class TestFrmSelectPort : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommFixture> f;
    // Simulated Torvik on the fixture's bus. Only linkTest creates one, and cleanup resets it
    // before the fixture it was built on.
    std::unique_ptr<SimTorvik> torvik;
    // A guarded pointer that goes null when the dialog is deleted, so cleanup and
    // closeBoxIsRefused can test or delete it even after the dialog deleted itself.
    QPointer<FrmSelectPort> w;

    // Every test opens the dialog through here so that cleanup finds it in w. The assertions right
    // after each call show that the list is filled and a port chosen by the time this returns.
    FrmSelectPort *open()
    {
        w = new FrmSelectPort;
        w->show();
        return w;
    }

    // Acts like a user pick. setCurrentIndex alone does not emit activated, so the signal is
    // emitted by hand. Ports count from 1 and rows from 0, so port 6 is row 5.
    void choose(int port)
    {
        w->CmbPort->setCurrentIndex(port - 1);
        emit w->CmbPort->activated(port - 1);
    }

    void setStoredPort(const QString &port)
    {
        // An empty port removes the stored setting through the fixture rather than writing an
        // empty string, so the load finds no stored port at all.
        if (port.isEmpty())
            f->forgetStoredPort();
        else
            Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), port);
    }

private slots:
    void init()
    {
        WidgetUi::install(); // the wait pointer is the screen's
        // The fixture must have started and loaded its host, or every later check would fail for
        // reasons unrelated to the dialog.
        f = std::make_unique<CommFixture>();
        QVERIFY2(f->started, qPrintable(f->error));
        QVERIFY(f->hostLoaded);
    }

    void cleanup()
    {
        // delete on a null QPointer does nothing, so this also covers a dialog that already went
        // away on its own.
        delete w.data();
        // Runs pending deleteLater requests so that the dialog's widgets are gone before the
        // controller and fixture are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        torvik.reset();
        f.reset();
        // Each test must end with no override cursor, meaning every wait pointer set during it was
        // restored.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void loadPreselectsPort_data()
    {
        QTest::addColumn<Ports>("adapters");
        // Holds an AdapterNotice as an int, because the row compares it as a plain number when
        // choosing the stored port.
        QTest::addColumn<int>("message"); // an AdapterNotice
        const int none = int(AdapterNotice::NoSingleAdapter);
        QTest::newRow("one adapter") << Ports{ftdiPort(5)} << int(AdapterNotice::None);
        QTest::newRow("no adapter") << Ports{} << none;
        QTest::newRow("two adapters") << Ports{ftdiPort(5), ftdiPort(7)} << none;
        QTest::newRow("another maker's adapter") << Ports{ftdiPort(2, 0x10C4)} << none;
        QTest::newRow("adapter above 16") << Ports{ftdiPort(20)} << int(AdapterNotice::AboveSixteen);
    }
    void loadPreselectsPort()
    {
        QFETCH(Ports, adapters);
        QFETCH(int, message);
        f->setAdapters(adapters);
        // Where the adapter is not taken, the stored port is the simulated one.
        setStoredPort(message ? QStringLiteral("5") : QStringLiteral("3"));

        // Every row expects row 4 (port 5). With one adapter on port 5 and 3 stored, the adapter
        // wins. In the other rows 5 is stored, so the same index comes from the setting, and only
        // the notice differs.
        open();

        QCOMPARE(w->windowTitle(), messageText(41));
        QCOMPARE(w->Label1->text(), messageText(43));
        QCOMPARE(w->CmbPort->count(), 16);
        QCOMPARE(w->CmbPort->currentIndex(), 4);
        QCOMPARE(Variables::PortCom, qint16(5));
        QCOMPARE(w->previousPort(), qint16(5));
        QCOMPARE(f->comm().portNumber(), 5);
        QVERIFY(f->comm().isOpen());
        QVERIFY(w->LblResultatCommunication->text().isEmpty());
        // Empty when the prompter's messages match the expected notice; otherwise a description
        // that QVERIFY2 prints.
        const QString mismatch = adapterNoticeMismatch(f->prompter, AdapterNotice(message), 46, 47, 48);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void firstPortIsSwitchedToToo()
    {
        // The list starts with nothing selected, so port 1 is a change too.
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice1"),
                        f->pty.devicePath());
        // PortDevice1 points at the simulated device, so opening port 1 succeeds and the switch
        // can be seen as an open port 1.
        f->setAdapters({ftdiPort(1)});
        open();
        QCOMPARE(w->CmbPort->currentIndex(), 0);
        QCOMPARE(f->comm().portNumber(), 1);
        QVERIFY(f->comm().isOpen());
    }

    void storedPortThatCannotBeUsedEndsLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("items");
        QTest::newRow("not a number: the list is not filled") << "COM5" << 13 << 0;
        QTest::newRow("above 16: filled, nothing selected") << "17" << 380 << 16;
    }
    void storedPortThatCannotBeUsedEndsLoad()
    {
        QFETCH(QString, stored);
        QFETCH(int, error);
        QFETCH(int, items);
        setStoredPort(stored);
        open();
        QCOMPARE(f->prompter.messages.size(), 2); // no adapter, then the report
        const QString report = f->prompter.messages.at(1).text;
        QVERIFY2(report.contains(QStringLiteral("Project Name : (Sebrin)")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Module Name : (FrmSelectPort)")));
        QVERIFY(report.contains(QStringLiteral("Routine Name : (Form_Load)")));
        QVERIFY(report.contains(QStringLiteral("Error (%1)").arg(error)));
        QCOMPARE(f->prompter.messages.at(1).icon, Prompter::Icon::Warning);
        QCOMPARE(w->CmbPort->count(), items);
        // In both rows the load stops before it selects anything, so the index stays -1 even when
        // all 16 items were added.
        QCOMPARE(w->CmbPort->currentIndex(), -1);
        // The dialog still closes.
        w->CmdAnnuler->click();
        // Checked by form name: after Cancel, no FrmSelectPort is reported loaded, even though its
        // load failed.
        QVERIFY(!Conversions::TestFormChargee(QStringLiteral("FrmSelectPort")));
    }

    void choosingAPort_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a port that opens") << 6 << true;
        QTest::newRow("a port without device") << 9 << false;
    }
    void choosingAPort()
    {
        QFETCH(int, chosen);
        QFETCH(bool, opens);
        // Port 6 reaches the same simulated bus.
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice6"),
                        f->pty.devicePath());
        f->setAdapters({ftdiPort(5)});
        open();

        choose(chosen);

        // Worked case: port 9 fails, so the dialog goes back to the previous port 5. That gives
        // row 4, PortCom 5, and port 5 open again.
        const int inUse = opens ? chosen : 5;
        QCOMPARE(w->CmbPort->currentIndex(), inUse - 1);
        QCOMPARE(Variables::PortCom, qint16(inUse));
        QCOMPARE(f->comm().portNumber(), inUse);
        QVERIFY(f->comm().isOpen());
        QCOMPARE(w->previousPort(), qint16(inUse));
        if (opens) {
            QVERIFY(f->prompter.messages.isEmpty());
        } else {
            QCOMPARE(f->prompter.messageTexts(), QStringList{messageText(150)});
            QCOMPARE(f->prompter.messages.first().title, messageText(23));
            QCOMPARE(f->prompter.messages.first().icon, Prompter::Icon::Warning);
        }
    }

    void fallbackEndsWhenNoPortOpens()
    {
        // No adapter and nothing stored: port 15, which does not open, and
        // the port the serial link had (3) does not open either.
        setStoredPort(QString());
        open();
        // In order: the no-adapter notice, then one open failure for port 15 and one for port 3.
        QCOMPARE(f->prompter.messageTexts(), (QStringList{messageText(46), messageText(150), messageText(150)}));
        // Row 2 is port 3. The list and PortCom stay on the last port tried, even though it is
        // closed.
        QCOMPARE(w->CmbPort->currentIndex(), 2);
        QCOMPARE(Variables::PortCom, qint16(3));
        QCOMPARE(f->comm().portNumber(), 3);
        QVERIFY(!f->comm().isOpen());
    }

    void linkTest_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("controller answers") << true;
        QTest::newRow("controller silent") << false;
    }
    void linkTest()
    {
        QFETCH(bool, answers);
        torvik = std::make_unique<SimTorvik>(f->bus, 30, CommFixture::TorvikListenMs);
        f->setAdapters({ftdiPort(5)});
        open();
        if (!answers) {
            f->bus.setSilent(true);
            f->prompter.answerMessage(Prompter::No); // the gate's retry box
        }
        // Clears the frames recorded so far, so that the release check below sees only what the
        // test click sent.
        f->bus.clearRecords();

        w->CmdTestConnexion->click();

        QCOMPARE(w->LblResultatCommunication->text(), messageText(answers ? 44 : 45));
        // The result label is coloured pure green on success and pure red on failure.
        QCOMPARE(w->LblResultatCommunication->palette().color(QPalette::WindowText),
                 answers ? QColor(0, 255, 0) : QColor(255, 0, 0));
        QVERIFY(w->CmdTestConnexion->isEnabled());
        QVERIFY(w->CmdOk->isEnabled());
        QVERIFY(w->CmdAnnuler->isEnabled());
        // A take that failed is not released.
        bool released = false;
        for (const SimFrame &frame : f->bus.framesFromPc()) {
            if (frame.payload == QByteArray("\x02\x00\x00\x00", 4))
                released = true;
        }
        QCOMPARE(released, answers);
        // A silent controller gives exactly one prompt, the retry box answered No. An answering
        // one gives none.
        QCOMPARE(f->prompter.messages.size(), answers ? 0 : 1);
    }

    void linkTestWithAHelvan_data()
    {
        QTest::addColumn<bool>("portOpens");
        QTest::newRow("port opens") << true;
        QTest::newRow("port cannot be opened") << false;
    }
    void linkTestWithAHelvan()
    {
        // The Helvan gate opens the port and its release always answers
        // false: the test must still pass when the port opened.
        QFETCH(bool, portOpens);
        Variables::GlobalMode = ControllerKind::Helvan;
        Variables::TypeCentrale = 0;
        f->setAdapters({ftdiPort(5)});
        open();
        if (!portOpens)
            Variables::PortCom = 7; // a number that points at no device
        w->CmdTestConnexion->click();
        // With the open port 5 the success text shows despite the release's false result. With
        // port 7 the gate cannot open the port, and the failure text shows.
        QCOMPARE(w->LblResultatCommunication->text(), messageText(portOpens ? 44 : 45));
        QVERIFY(w->CmdOk->isEnabled());
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("storedPort");
        // OK stores the chosen port 6. Cancel leaves the stored Port setting at 3, its value
        // before the choice.
        QTest::newRow("OK") << "ok" << "6";
        QTest::newRow("Cancel") << "cancel" << "3";
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(QString, storedPort);
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice6"),
                        f->pty.devicePath());
        f->setAdapters({ftdiPort(5)});
        open();
        choose(6);

        (how == QLatin1String("ok") ? w->CmdOk : w->CmdAnnuler)->click();

        QCOMPARE(w->result(), how == QLatin1String("ok") ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!w->isVisible());
        QCOMPARE(f->setting(QStringLiteral("Port")), storedPort);
        // Either way the port chosen in the list stays in use.
        QCOMPARE(Variables::PortCom, qint16(6));
        QCOMPARE(f->comm().portNumber(), 6);
        QVERIFY(f->comm().isOpen());
    }

    void closeBoxIsRefused()
    {
        f->setAdapters({ftdiPort(5)});
        open();
        // What the close box sends: a close event from the window system.
        QCloseEvent closeBox;
        // Marked spontaneous so the dialog sees it as coming from the window system rather than
        // from a close() in code.
        QSpontaneKeyEvent::setSpontaneous(&closeBox);
        qApp->notify(w, &closeBox); // as QTest delivers its spontaneous events
        QVERIFY(!closeBox.isAccepted());
        // Flushes deferred deletes so that, had the close been accepted, w would be null here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        // Unloading from code still closes it.
        w->close();
        // Either the dialog deleted itself on close, making w null, or it is only hidden; both
        // count as closed.
        QVERIFY(!w || !w->isVisible());
    }
};

QTEST_MAIN(TestFrmSelectPort)
#include "tst_frmselectport.moc"
