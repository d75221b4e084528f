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
#include <QPushButton>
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

    // The serial host on the simulated bus, the interface in French.
    bool start()
    {
        if (!sim.started || !sim.load())
            return false;
        sim.useDecidedWaits();
        Variables::Langue = 1;
        return true;
    }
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
        QVERIFY(s.start());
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
        QVERIFY(s.start());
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

    // Close closes the window with its frame: no empty frame stays behind
    // in the main window.
    void closeButtonClosesTheWholeWindow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("devices on the bus") << QStringLiteral("MnuInterrogeBusRS485");
        QTest::newRow("QEL relay test") << QStringLiteral("MnuTestRelaisHelvan");
        QTest::newRow("terminal test") << QStringLiteral("MnuTestBorneTorvik");
    }
    void closeButtonClosesTheWholeWindow()
    {
        QFETCH(QString, menu);
        Scene b;
        QVERIFY(b.start());
        MDIPrincipale &w = b.w;
        w.show();
        w.menu(menu)->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QWidget *form = w.mdiArea()->subWindowList().constFirst()->widget();
        QVERIFY(form);
        auto *close = form->findChild<QPushButton *>(QStringLiteral("CmdFermer"));
        QVERIFY(close);
        close->click();
        // Neither the window nor an empty frame stays on the screen.
        const auto framesShown = [&] {
            int shown = 0;
            for (const QMdiSubWindow *frame : w.mdiArea()->findChildren<QMdiSubWindow *>())
                shown += frame->isVisible() ? 1 : 0;
            return shown;
        };
        QTRY_COMPARE_WITH_TIMEOUT(framesShown(), 0, 15000);
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    }

    // The bus scan, the two tests and the communication window open in the
    // middle of the work area, whole, as the other windows of fixed size do.
    void windowsOpenCentredInTheWorkArea_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("devices on the bus") << QStringLiteral("MnuInterrogeBusRS485");
        QTest::newRow("QEL relay test") << QStringLiteral("MnuTestRelaisHelvan");
        QTest::newRow("terminal test") << QStringLiteral("MnuTestBorneTorvik");
        QTest::newRow("communication") << QStringLiteral("MnuGestionCom");
    }
    void windowsOpenCentredInTheWorkArea()
    {
        QFETCH(QString, menu);
        Scene b;
        QVERIFY(b.start());
        MDIPrincipale &w = b.w;
        w.resize(1280, 800);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.menu(menu)->trigger();
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        const QMdiSubWindow *window = w.mdiArea()->subWindowList().constFirst();
        QVERIFY(window->isVisible());
        const QRect area = w.mdiArea()->viewport()->rect();
        const QRect placed = window->geometry();
        QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                       .arg(placed.x()).arg(placed.y()).arg(placed.width())
                                                       .arg(placed.height()).arg(area.width()).arg(area.height())));
        QVERIFY(qAbs(placed.left() - (area.width() - placed.right() - 1)) <= 1);
        QVERIFY(qAbs(placed.top() - (area.height() - placed.bottom() - 1)) <= 1);
        // The form fills its frame: no empty band inside.
        QCOMPARE(window->widget()->size(), window->contentsRect().size());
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
