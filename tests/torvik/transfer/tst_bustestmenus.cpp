// The tools menu opens the bus test windows: the scan at once, the two
// tests only once the link gate was taken.

#include "serialsimfixture.h"
#include "simtorvikprogram.h"

#include "app/forms/mdiprincipale.h"
#include "common/variables.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "torvik/transfer/forms/frmdevices.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "torvik/transfer/forms/frmtestrelaishelvan.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace {

template<typename Form>
int opened(const MDIPrincipale &w)
{
    int count = 0;
    for (const QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        count += qobject_cast<Form *>(sub->widget()) ? 1 : 0;
    return count;
}

// The main window over the simulated Torvik.
struct Scene
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    MDIPrincipale w;
    SerialSimFixture sim;
    SimTorvikProgram program{sim.bus};
};

} // namespace

class TestBusTestMenus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void testsOpenOnceTheGateIsTaken()
    {
        Scene s;
        QVERIFY(s.sim.started);
        QVERIFY(s.sim.load());
        Variables::Langue = 1;
        MDIPrincipale &w = s.w;
        SerialSimFixture &sim = s.sim;
        ScriptedPrompter &prompter = s.prompter;
        w.menu("MnuInterrogeBusRS485")->trigger();
        QCOMPARE(opened<FrmDevices>(w), 1);
        QCOMPARE(sim.torvik->state().accessWrites, 0);

        w.menu("MnuTestRelaisHelvan")->trigger();
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messageTexts().join('|')));
        QCOMPARE(opened<FrmTestRelaisHelvan>(w), 1);
        QCOMPARE(sim.torvik->state().accessValue, 1);
        w.menu("MnuTestBorneTorvik")->trigger();
        QCOMPARE(opened<FrmEtatZoneSurPCB>(w), 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A failed scan keeps the gate until the next take: a terminal test
    // opened after it takes the gate, and the scan window's close then
    // leaves it to the test.
    void scanWindowClosedAfterAnotherTakeLeavesTheGate()
    {
        Scene s;
        QVERIFY(s.sim.started);
        QVERIFY(s.sim.load());
        Variables::Langue = 1;
        MDIPrincipale &w = s.w;
        SerialSimFixture &sim = s.sim;
        ScriptedPrompter &prompter = s.prompter;
        sim.bus.setHandler(1, 0x1B, [](const SimFrame &) { return SimAnswer::silent(); });
        w.menu("MnuInterrogeBusRS485")->trigger();
        QMdiSubWindow *scanWindow = w.mdiArea()->subWindowList().first();
        auto *scan = qobject_cast<FrmDevices *>(scanWindow->widget());
        QVERIFY(scan);
        scan->CmdActualiser_Click();
        QCOMPARE(prompter.messageTexts(), QStringList{"La centrale ne répond pas."});
        QCOMPARE(sim.torvik->state().accessValue, 1); // kept by the failed scan
        w.menu("MnuTestBorneTorvik")->trigger();
        QCOMPARE(opened<FrmEtatZoneSurPCB>(w), 1);
        const int writes = sim.torvik->state().accessWrites;
        scanWindow->close();
        QTRY_COMPARE(opened<FrmDevices>(w), 0);
        QCOMPARE(sim.torvik->state().accessWrites, writes);
        QCOMPARE(sim.torvik->state().accessValue, 1);
    }

    void testsStayClosedWhenTheGateIsRefused()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        Variables::GlobalMode = ControllerKind::Torvik;
        Variables::TypeCom = LinkKind::Usb;
        Variables::PortCom = SerialSimFixture::Port;
        SerialSimFixture::pointPortAt(SerialSimFixture::Port, env.path("no-such-device"));
        MDIPrincipale w;
        w.menu("MnuTestBorneTorvik")->trigger();
        w.menu("MnuTestRelaisHelvan")->trigger();
        QCOMPARE(opened<FrmEtatZoneSurPCB>(w), 0);
        QCOMPARE(opened<FrmTestRelaisHelvan>(w), 0);
        QVERIFY(!prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestBusTestMenus)
#include "tst_bustestmenus.moc"
