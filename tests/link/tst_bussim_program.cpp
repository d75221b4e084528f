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
#include <QFileInfo>
#include <QProcess>
#include <QUdpSocket>
#include <QPushButton>

class TestBusSimProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<CommFixture> f;
    QProcess sim;

    // Reads the simulator's first lines until it said where it listens.
    bool readAddresses(QString *terminal, quint16 *udpPort, QString *link = nullptr)
    {
        while (terminal->isEmpty() || *udpPort == 0 || (link && link->isEmpty())) {
            if (!sim.canReadLine() && !sim.waitForReadyRead(10000))
                return false;
            while (sim.canReadLine()) {
                const QString line = QString::fromLocal8Bit(sim.readLine()).trimmed();
                if (line.startsWith(QLatin1String("terminal: ")))
                    *terminal = line.mid(10);
                else if (line.startsWith(QLatin1String("udp-port: ")))
                    *udpPort = quint16(line.mid(10).section(QLatin1Char(' '), 0, 0).toUInt());
                else if (link && line.startsWith(QLatin1String("link: ")))
                    *link = line.mid(6);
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

    // The Helvan's presence test (the start of connected mode), without a
    // progress window.
    static PresenceVerdict searchHelvanBus()
    {
        struct : ProgressWindow
        {
            void open(const QString &) override {}
            void advance(int) override {}
            void close() override {}
        } noWindow;
        return TestPresenceHardHelvan(TransportSender::instance(), noWindow);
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
                                 "--zef", "--qel", "--qel-audio", "--link", "--udp-port", "--quick-absent",
                                 "standard input"})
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
        QCOMPARE(searchHelvanBus(), PresenceVerdict::Sup8);
        QCOMPARE(HelvanBus::ListeModuleIn.size(), 16);
        QCOMPARE(HelvanBus::ListeModuleOut.size(), 16);
        QCOMPARE(f->prompter.messageTexts(), QStringList());
    }

    // With --link and --udp-port a restarted simulator is found where the
    // settings point: the serial side through the link (to the new
    // terminal), the UDP side at the same port. The link goes at the end.
    void restartedSimulatorIsFoundAtTheSamePlace()
    {
        const QString linkPath = f->env.path(QStringLiteral("bussim-link"));
        quint16 fixedPort = 0;
        {
            QUdpSocket probe;
            QVERIFY(probe.bind(QHostAddress::LocalHost, 0));
            fixedPort = probe.localPort();
        }
        const QStringList arguments{QStringLiteral("--link"), linkPath, QStringLiteral("--udp-port"),
                                    QString::number(fixedPort)};
        for (int run = 0; run < 2; ++run) {
            sim.start(QStringLiteral(QUARNEL_BUSSIM), arguments);
            QString terminal, link;
            quint16 udpPort = 0;
            QVERIFY2(readAddresses(&terminal, &udpPort, &link), sim.readAllStandardError().constData());
            QCOMPARE(udpPort, fixedPort);
            QCOMPARE(link, linkPath);
            QCOMPARE(QFileInfo(linkPath).symLinkTarget(), terminal);

            Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice5"), linkPath);
            f->setAdapters({ftdiPort(5)});
            FrmCommunicationCentrale *w = FrmCommunicationCentrale::load();
            QVERIFY(w);
            w->show();
            w->CmdTestComCentrale->click();
            QVERIFY(!w->ImgComCentraleOk->isHidden());
            QCOMPARE(w->LblVersion->text(), messageText(1432) + QStringLiteral(": 3.10"));
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

            sim.terminate();
            QVERIFY(sim.waitForFinished(10000));
            QCOMPARE(sim.exitCode(), 0);
            QVERIFY(!QFileInfo(linkPath).isSymLink());
        }
    }

    // Only a link is replaced: a file at the --link path stays and the
    // simulator says why it does not start.
    void linkNeverReplacesAFile()
    {
        const QString path = f->env.path(QStringLiteral("not-a-link"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        sim.start(QStringLiteral(QUARNEL_BUSSIM), {QStringLiteral("--link"), path});
        QVERIFY(sim.waitForFinished(10000));
        QCOMPARE(sim.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(sim.readAllStandardError()).contains(QLatin1String("is not a link")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }

    // With --quick-absent the addresses without a module acknowledge, so
    // that over the IP link, where a silent address is asked four times
    // over 32 s, the Helvan's bus search asks each of them once and ends at
    // once. It finds the default modules (2 and 2, at addresses up to 8: no
    // warning).
    void quickAbsentAsksEachEmptyAddressOnce()
    {
        const QString customerFile = f->openCustomerFile();
        sim.start(QStringLiteral(QUARNEL_BUSSIM), {QStringLiteral("--helvan"), QStringLiteral("--quick-absent"),
                                                   QStringLiteral("--frames"), QStringLiteral("--ip-settings"),
                                                   customerFile});
        QString terminal;
        quint16 udpPort = 0;
        QVERIFY2(readAddresses(&terminal, &udpPort), sim.readAllStandardError().constData());
        f->setEnvironment(QStringLiteral("Helvan"));
        FrmUDP::load();
        QVERIFY(QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->status() == FrmUDP::Connected; }, 10000));
        QCOMPARE(Variables::TypeCom, LinkKind::Ip);
        QCOMPARE(searchHelvanBus(), PresenceVerdict::OK);
        QCOMPARE(HelvanBus::ListeModuleIn.size(), 2);
        QCOMPARE(HelvanBus::ListeModuleOut.size(), 2);
        // The frames are printed in order: once the request to the last QEL
        // address (75) is out, every earlier one is too.
        QMap<int, int> requests; // destination -> frames from the PC
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            while (sim.canReadLine() || sim.waitForReadyRead(200)) {
                const QStringList bytes = QString::fromLocal8Bit(sim.readLine()).simplified().split(QLatin1Char(' '));
                if (bytes.size() > 3 && bytes.at(1) == QLatin1String("PC->"))
                    ++requests[bytes.at(3).toInt(nullptr, 16)];
            }
            return requests.contains(75);
        }(), 20000);
        for (int address : {20, 22, 35, 60, 62, 75})
            QCOMPARE(requests.value(address), 1);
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
