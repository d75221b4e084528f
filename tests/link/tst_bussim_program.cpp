// The bus simulator program as the README offers it: started on its own,
// the communication window pointed at the terminal and the UDP port it
// prints, the window's adapter, controller and IP tests all pass.

#include "tst_commfixture.h"

#include "link/forms/frmcommunicationcentrale.h"

#include "link/etatliaison.h"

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
        for (const char *word : {"PortDevice", "--ip-settings", "--poll-period", "--helvan", "udp-port"})
            QVERIFY2(text.contains(QLatin1String(word)), word);
    }

    void windowTestsPassAgainstTheProgram()
    {
        const QString customerFile = f->openCustomerFile();
        sim.start(QStringLiteral(QUARNEL_BUSSIM), {QStringLiteral("--quiet"), QStringLiteral("--ip-settings"), customerFile});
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
        QCOMPARE(w->LblVersion->text(), texte(1432) + QStringLiteral(": 3.10"));
        QCOMPARE(Variables::RetourCom, QStringLiteral("OK"));

        FrmUDP::load();
        QVERIFY(QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->statut() == FrmUDP::Connected; }, 10000));
        AfficheEtatLiaison(LinkKind::Ip, IpLinkState::Connected);
        w->CmdTestOstrelCentrale->click();
        QCOMPARE(w->LblVersionOSTRELFromIP->text(), texte(1690) + QStringLiteral(" 2.31"));
        QCOMPARE(w->LblVersionFromIP->text(), texte(1432) + QStringLiteral(": 3.10"));
        QVERIFY(!w->ImgOstrelCentraleOk->isHidden());
        QCOMPARE(f->prompter.messageTexts(), QStringList());
        QCOMPARE(sim.state(), QProcess::Running);
    }
};

QTEST_MAIN(TestBusSimProgram)
#include "tst_bussim_program.moc"
