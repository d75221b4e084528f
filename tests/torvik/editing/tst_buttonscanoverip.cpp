// The push-button scan and identification over the UDP link, whose waits
// run events: Stop, the window's close, the quit and the dialog's close box
// may come while a poll waits for the Torvik. The poll ends first; the bus
// is given back after it, never inside it, and nothing is used after it
// went. (Run under the sanitizer build, a poll that outlives its poller is
// a use after free.)

#include "editingfixture.h"
#include "sim_ostrel_udp.h"
#include "simudpanswerclock.h"
#include "simostrel.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include "common/database.h"
#include "link/frmudp.h"
#include "link/ipcarrier.h"
#include "torvik/editing/forms/frmidentificationbouton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using E = ContextMenuEntry;

namespace {

const QString User = QStringLiteral("installateur");
const QString Password = QStringLiteral("Zx9-ligne-privee");

// A Torvik behind a simulated Ostrel interface on 127.0.0.1, and the UDP
// link to it, logged in.
struct IpTorvik
{
    SimBus bus;
    SimOstrel ostrel{bus};
    SimTorvik torvik{bus, 0};
    SimTorvikProgram program{bus};
    SimOstrelUdp udp{bus};
    SimUdpAnswerClock clock{udp};

    bool connect(const QString &customerFile)
    {
        if (!udp.start())
            return false;
        udp.setCredentials(User, Password);
        udp.setAlivePeriodMs(200);
        FrmUDP::setTiming({50, 20, 60});
        // Far above an answer over the loopback (the interface answers from
        // this thread's event loop).
        IpCarrier::setTiming({2000, {3000, 3000, 3000, 3000}});
        IpCarrier::install();
        {
            DbConnection db(customerFile);
            db.exec(QStringLiteral("UPDATE [IPConfig] SET [IP_Address] = ?, [ip_port] = ?, [Ip_PortOffset] = 0, "
                                   "[IP_PortOffset_Helvan] = 0, [IP_UserName] = ?, [IP_Password] = ?"),
                    {QStringLiteral("127.0.0.1"), QString::number(udp.port()), User, Password});
        }
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCentrale = 1;
        Variables::TypeCom = LinkKind::Ip;
        FrmUDP::load();
        return QTest::qWaitFor(
            [] { return FrmUDP::instance() && FrmUDP::instance()->status() == FrmUDP::Connected; }, 10000);
    }

    ~IpTorvik()
    {
        FrmUDP::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrmUDP::setTiming({});
        IpCarrier::setTiming({});
        Variables::TypeCom = LinkKind::Usb;
    }

    // Runs the action once, inside the program's wait for the answer to the
    // next bus frame the interface receives.
    void duringTheNextExchange(QObject *context, std::function<void()> action, bool *done)
    {
        *done = false;
        QObject::connect(&udp, &SimOstrelUdp::datagramReceived, context, [action, done](const QByteArray &plain) {
            QByteArray copy = plain;
            if (*done || !SimFrame::takeFront(copy))
                return;
            *done = true;
            action();
        });
    }
};

} // namespace

class TestButtonScanOverIp : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { StructureWindowEditing::setModalRunner({}); }

    void theScanSurvivesWhatRunsDuringItsWait_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("stop") << "stop";
        QTest::newRow("close box") << "close box";
        QTest::newRow("quit") << "quit";
        QTest::newRow("window deleted") << "deleted";
    }
    void theScanSurvivesWhatRunsDuringItsWait()
    {
        QFETCH(QString, what);
        EditingFixture f;
        f.load({"10 B4 ActiveCondition c5 Nom=A102030405060708"});
        IpTorvik ip;
        QVERIFY(ip.connect(f.steps.path()));
        f.form->show();
        f.window->MnuScanBouton_Click();
        QVERIFY(f.editing().ScanEnCours);
        QCOMPARE(ip.torvik.state().accessValue, 1);

        QPointer<FrmTorvikStructure> form = f.form.get();
        bool done = false;
        ip.duringTheNextExchange(this, [&] {
            if (what == "stop") {
                f.form->CmdStopperScanBouton->click();
            } else if (what == "close box") {
                f.form->close();
            } else if (what == "quit") {
                CloseRequest::ProgramClose byProgram;
                f.form->close();
            } else {
                f.form.release()->deleteLater();
            }
        }, &done);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        // The bus goes back once the poll is over.
        QTRY_COMPARE_WITH_TIMEOUT(ip.torvik.state().accessValue, 0, 10000);
        if (what == "deleted") {
            QTRY_VERIFY(!form);
        } else {
            // No tick will poll again.
            QVERIFY(!f.editing().ScanEnCours);
            QVERIFY(!f.form->TmrScanBouton->isActive());
        }
    }

    void theIdentificationSurvivesItsCloseBoxDuringItsWait()
    {
        EditingFixture f;
        f.load({"10 B4 ActiveCondition c5"});
        IpTorvik ip;
        QVERIFY(ip.connect(f.steps.path()));
        bool done = false;
        int accessDuringThePoll = -1;
        StructureWindowEditing::setModalRunner([&](FrmIdentificationBouton &dialog) {
            dialog.show();
            ip.duringTheNextExchange(this, [&] {
                dialog.close();
                accessDuringThePoll = ip.torvik.state().accessValue;
            }, &done);
            QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);
        });
        QVERIFY(f.choose("N004-002-004-000", E::MnuIdentifierBouton));
        f.window->MnuIdentifierBouton_Click();
        QCOMPARE(accessDuringThePoll, 1); // not given back inside the exchange
        QTRY_COMPARE_WITH_TIMEOUT(ip.torvik.state().accessValue, 0, 10000);
        QCOMPARE(f.steps.row(10).value("Nom").toString() == "A102030405060708", false);
    }
};

QTEST_MAIN(TestButtonScanOverIp)
#include "tst_buttonscanoverip.moc"
