// The bus simulator program as the README offers it: started on its own,
// the communication window pointed at the terminal and the UDP port it
// prints, the window's adapter, controller and IP tests all pass; the
// modules, terminal states and button presses it plays reach the program;
// it prints frames only when asked to.

#include "tst_commfixture.h"

#include "link/forms/frmcommunicationcentrale.h"

#include "helvan/progresswindow.h"
#include "helvan/modulestrouves.h"
#include "helvan/presence.h"
#include "link/etatliaison.h"
#include "link/framesender.h"
#include "link/lienprg_rs485.h"
#include "link/torvikfcomrs485.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>

class TestBusSimProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommFixture> f;
    QProcess sim;

    // Reads the simulator's first lines until it said where it listens.
    bool readAddresses(QString *terminal, quint16 *udpPort)
    {
        while (terminal->isEmpty() || *udpPort == 0) {
            if (!sim.canReadLine() && !sim.waitForReadyRead(10000))
                return false;
            while (sim.canReadLine()) {
                const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
                if (line.startsWith(QLatin1String("terminal: ")))
                    *terminal = line.mid(10);
                else if (line.startsWith(QLatin1String("udp-port: ")))
                    *udpPort = quint16(line.mid(10).section(QLatin1Char(' '), 0, 0).toUInt());
            }
        }
        return true;
    }

    // Starts the simulator and points port 5 at its terminal, which stays
    // open for the frames of the test; on a Torvik bus the communication
    // window's controller test first shows that the link works.
    bool startOnPort5(const QStringList &arguments, bool torvik = true)
    {
        sim.start(QStringLiteral(QUARNEL_BUSSIM), arguments);
        QString terminal;
        quint16 udpPort = 0;
        if (!readAddresses(&terminal, &udpPort))
            return false;
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice5"), terminal);
        f->setAdapters({ftdiPort(5)});
        if (torvik) {
            FrmCommunicationCentrale *w = FrmCommunicationCentrale::load();
            w->show();
            w->CmdTestPresenceUSB->click();
            w->CmdTestComCentrale->click();
            if (w->ImgComCentraleOk->isHidden())
                return false;
        } else {
            f->setEnvironment(QStringLiteral("Helvan"));
            Variables::PortCom = CommFixture::SimulatedPort;
        }
        return reopenSerialPort();
    }

    // Types a command to the simulator and waits for its answer line.
    QString type(const QByteArray &command)
    {
        sim.write(command + '\n');
        while (sim.canReadLine() || sim.waitForReadyRead(10000)) {
            const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
            if (!line.isEmpty() && !isFrameLine(line))
                return line;
        }
        return QString();
    }

    static bool isFrameLine(const QString &line)
    {
        return line.contains(QLatin1String("PC->")) || line.contains(QLatin1String("->PC"));
    }

    // A read request to the Torvik: command, read, index.
    static QByteArray readFromTorvik(int command, int index, int answerLength)
    {
        const QByteArray payload = QByteArray(1, char(command)) + char(1) + char(index);
        return TransportSender::instance().send(1, 0, payload, answerLength, LienPrgRS485::Tries);
    }

private slots:
    void init()
    {
        f = std::make_unique<CommFixture>();
        QVERIFY2(f->started, qPrintable(f->error));
        // The simulator is a separate process.
        f->useProgramCarrier();
    }

    void cleanup()
    {
        if (FrmCommunicationCentrale *w = FrmCommunicationCentrale::instance())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.reset();
        if (sim.state() == QProcess::NotRunning)
            return;
        // Ctrl+C or a kill ends it cleanly.
        sim.terminate();
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
    }

    void helpSaysHowToUseIt()
    {
        QProcess help;
        help.start(QStringLiteral(QUARNEL_BUSSIM), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(10000));
        const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
        QCOMPARE(help.exitCode(), 0);
        for (const char *word : {"PortDevice", "--ip-settings", "--poll-period", "--helvan", "udp-port", "--frames",
                                 "--zef", "--qel", "--qel-audio", "standard input"})
            QVERIFY2(text.contains(QLatin1String(word)), word);
    }

    void windowTestsPassAgainstTheProgram()
    {
        const QString customerFile = f->openCustomerFile();
        sim.start(QStringLiteral(QUARNEL_BUSSIM), {QStringLiteral("--ip-settings"), customerFile});
        QString terminal;
        quint16 udpPort = 0;
        QVERIFY2(readAddresses(&terminal, &udpPort), sim.readAllStandardError().constData());
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice5"), terminal);
        f->setAdapters({ftdiPort(5)});
        FrmCommunicationCentrale *w = FrmCommunicationCentrale::load();
        QVERIFY(w);
        w->show();

        w->CmdTestPresenceUSB->click();
        QVERIFY(!w->ImgUSBOk->isHidden());

        w->CmdTestComCentrale->click();
        QVERIFY(!w->ImgComCentraleOk->isHidden());
        QCOMPARE(w->LblVersion->text(), messageText(1432) + QStringLiteral(": 3.10"));
        QCOMPARE(Variables::RetourCom, QStringLiteral("OK"));

        FrmUDP::load();
        QVERIFY(QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->status() == FrmUDP::Connected; }, 10000));
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        w->CmdTestOstrelCentrale->click();
        QCOMPARE(w->LblVersionOSTRELFromIP->text(), messageText(1690) + QStringLiteral(" 2.31"));
        QCOMPARE(w->LblVersionFromIP->text(), messageText(1432) + QStringLiteral(": 3.10"));
        QVERIFY(!w->ImgOstrelCentraleOk->isHidden());
        QCOMPARE(f->prompter.messageTexts(), QStringList());
        QCOMPARE(sim.state(), QProcess::Running);
    }

    // What a bus scan, the terminal test, the QEL relay test and the button
    // identification read from the Torvik: the modules the simulator plays,
    // its terminals in every state, and the buttons typed to it.
    void theTorvikKnowsTheInstallationPlayed()
    {
        QVERIFY2(startOnPort5({QStringLiteral("--zef"), QStringLiteral("3")}), sim.readAllStandardError().constData());
        QCOMPARE(readFromTorvik(0x1C, 2, 2), QByteArray::fromHex("0201"));  // keypad 1
        QCOMPARE(readFromTorvik(0x1C, 20, 2), QByteArray::fromHex("0601")); // ZEF 1
        QCOMPARE(readFromTorvik(0x1C, 22, 2), QByteArray::fromHex("0603")); // ZEF 3
        QCOMPARE(readFromTorvik(0x1C, 23, 2), QByteArray(2, '\0'));
        QCOMPARE(readFromTorvik(0x2D, 1, 26).at(16), '\1');                // QEL 2
        QCOMPARE(readFromTorvik(0x2D, 2, 26).at(16), '\0');

        QByteArray terminals = readFromTorvik(0x30, 0, 56);
        QCOMPARE(terminals.size(), 56);
        for (int n = 1; n <= 14; ++n)
            QCOMPARE(int(terminals.at(4 * (n - 1))), n <= 4 ? n : 1);
        QCOMPARE(type("terminal 9 3"), QStringLiteral("terminal 9: 3"));
        terminals = readFromTorvik(0x30, 0, 56);
        QCOMPARE(int(terminals.at(4 * 8)), 3);

        QCOMPARE(readFromTorvik(0x3F, 0, 9), QByteArray(9, '\0'));
        QCOMPARE(type("press B112131415161718"), QStringLiteral("pressed B112131415161718"));
        QCOMPARE(readFromTorvik(0x3F, 0, 9), QByteArray::fromHex("B112131415161718FF"));
        QVERIFY(type("jump").startsWith(QLatin1String("commands:")));
        QCOMPARE(f->prompter.messageTexts(), QStringList());
    }

    // On a Helvan bus (no polls) the ZEF input modules and the QEL output
    // modules answer the presence test that the Helvan link test and
    // connected mode start with.
    void aHelvanBusHasItsModules()
    {
        // Every address answers: no wait for a silent one.
        QVERIFY2(startOnPort5({QStringLiteral("--helvan"), QStringLiteral("--zef"), QStringLiteral("16"),
                               QStringLiteral("--qel"), QStringLiteral("16")},
                              false),
                 sim.readAllStandardError().constData());
        struct : ProgressWindow
        {
            void open(const QString &) override {}
            void advance(int) override {}
            void close() override {}
        } noWindow;
        QCOMPARE(TestPresenceHardHelvan(TransportSender::instance(), noWindow), PresenceVerdict::Sup8);
        QCOMPARE(HelvanBus::ListeModuleIn.size(), 16);
        QCOMPARE(HelvanBus::ListeModuleOut.size(), 16);
        QCOMPARE(f->prompter.messageTexts(), QStringList());
    }

    // Quiet unless asked: only --frames prints the frames both ways.
    void printsFramesOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("frames");
        QTest::newRow("default") << QStringList() << false;
        QTest::newRow("--frames") << QStringList{QStringLiteral("--frames")} << true;
    }
    void printsFramesOnlyWhenAsked()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, frames);
        QVERIFY2(startOnPort5(arguments), sim.readAllStandardError().constData());
        // The controller test's exchange is over; a typed command is
        // answered after whatever the simulator printed of it.
        QStringList printed;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            sim.write("help\n");
            sim.waitForReadyRead(1000);
            while (sim.canReadLine())
                printed << QString::fromLocal8Bit(sim.readLine()).trimmed();
            return printed.contains(QStringLiteral("commands:"))
                   && (!frames || std::any_of(printed.cbegin(), printed.cend(), isFrameLine));
        }(), 20000);
        QCOMPARE(std::any_of(printed.cbegin(), printed.cend(), isFrameLine), frames);
    }
};

QTEST_MAIN(TestBusSimProgram)
#include "tst_bussim_program.moc"
