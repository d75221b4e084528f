// The programming dialog and the jumper window, opened from the main
// window's programming menu, with a scripted controller behind them.

#include "transferfixture.h"

#include "app/forms/mdiprincipale.h"
#include "common/forms/frmattente.h"
#include "common/variables.h"
#include "link/carrier.h"
#include "link/lienprg_rs485.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "torvik/transfer/forms/frmjumperreset.h"
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"
#include "torvik/transfer/relaygroupsender.h"
#include "torvik/transfer/transfersequence.h"

#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using namespace TransferFixture;

namespace {

// A window that says when it paints.
class PaintRecorder : public QWidget
{
public:
    // Called on each paint event when set. While it is empty, paints are ignored.
    std::function<void()> onPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (onPaint)
            onPaint();
    }
};

} // namespace

// init installs m_clock as the link clock and cleanup removes it again. m_controller is reset in
// every init, so scripted answers and the frames recorded by one test do not carry into the next.
class TestFrmTransfertPC_Systeme : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    PauseClock m_clock;
    ScriptedController m_controller;

    // Triggers the menu, then points the dialog at the scripted controller with a gate that always
    // grants, so no serial link is used. It returns null if the menu opened no dialog.
    FrmTransfertPC_Systeme *openFrom(MDIPrincipale &w)
    {
        w.menu("MnuEcrireTorvik")->trigger();
        FrmTransfertPC_Systeme *form = FrmTransfertPC_Systeme::instance();
        if (form) {
            form->setFrameSender(&m_controller);
            form->setGate([](qint16) { return true; });
        }
        return form;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_prompter = std::make_unique<ScriptedPrompter>();
        Link::setClock(&m_clock);
        startTorvikSession();
        Variables::CheminFichierClient = createCustomerFile(*m_env);
        Variables::NomFichierClient = QStringLiteral("Client");
        m_controller = ScriptedController();
    }
    // Deletes the dialog and jumper singletons that are still open, so each test's instance()
    // starts out null.
    void cleanup()
    {
        if (FrmTransfertPC_Systeme *form = FrmTransfertPC_Systeme::instance())
            delete form;
        if (FrmJumperReset *form = FrmJumperReset::instance())
            delete form;
        Link::setClock(nullptr);
        m_prompter.reset();
        m_env.reset();
    }

    // The pause after each relay mask lets the windows paint; only user
    // input waits for its end. A repaint asked when the mask went out is
    // painted before the sender returns.
    void windowsPaintDuringTheRelayMaskPause()
    {
        Link::setClock(nullptr); // the program's own pause, one second long
        PaintRecorder window;
        window.resize(120, 80);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool pausing = false;
        int paintsInPause = 0;
        window.onPaint = [&] { paintsInPause += pausing ? 1 : 0; };
        // Reacts only to frames sent to destination 5. It asks for a repaint and marks the pause
        // as started; that repaint is the one the test counts.
        m_controller.onSend = [&](const ScriptedController::Sent &frame) {
            if (frame.destination != 5)
                return;
            window.update();
            pausing = true; // the sender answers at once: the pause comes next
        };
        // An empty string is the success result. The repaint asked at send time was counted inside
        // the pause, that is, before the sender returned.
        QCOMPARE(RelayGroupSender::Ecrire_Helvan(m_controller, 3, QByteArray(16, '\0')), QString());
        pausing = false;
        QVERIFY2(paintsInPause > 0, "the window did not paint during the pause");
    }

    void menuShowsTheDialogInFullMode()
    {
        MDIPrincipale w;
        FrmTransfertPC_Systeme *form = openFrom(w);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Programmer Torvik"));
        QVERIFY(form->OptTout->isChecked());
        QCOMPARE(form->OptModifie->text(), QStringLiteral("Programmer uniquement les paramètres modifiés"));
        w.menu("MnuEcrireTorvik")->trigger();
        QCOMPARE(FrmTransfertPC_Systeme::instance(), form); // one dialog at a time
    }

    // instance() is cleared at once, but the object itself is deleted later, so the QPointer is
    // polled with QTRY.
    void cancelSendsNothing()
    {
        MDIPrincipale w;
        FrmTransfertPC_Systeme *form = openFrom(w);
        QPointer<FrmTransfertPC_Systeme> watched(form);
        form->CmdAnnuler->click();
        QVERIFY(!FrmTransfertPC_Systeme::instance());
        QTRY_VERIFY(!watched);
        QVERIFY(m_controller.sent.isEmpty());
    }

    void nothingMayChangeTheFileWhileTheTransferRuns()
    {
        fillFullInstallation(Variables::CheminFichierClient);
        MDIPrincipale w;
        w.show();
        w.MenuConfig(MenuMode::TorvikFileOpen);
        // A terminal test open in the area, polling its own controller.
        ScriptedController terminals;
        // A terminal test whose gate always grants and whose timings are set to 1, so it polls its
        // own controller straight away. The wait just below ensures it has polled before the
        // transfer starts.
        auto *test = new FrmEtatZoneSurPCB(terminals, [](qint16) { return true; });
        test->setTimings(1, 1);
        w.showMdiChild(test);
        QTRY_VERIFY(!terminals.sent.isEmpty());
        FrmTransfertPC_Systeme *form = openFrom(w);
        QPointer<FrmTransfertPC_Systeme> watched(form);
        bool checked = false;
        bool closedDuringTransfer = false;
        // -1 until the first transfer frame goes out. At that frame it records the terminal test's
        // poll count, which is compared after the transfer.
        qsizetype polls = -1;
        m_controller.onSend = [&](const ScriptedController::Sent &frame) {
            if (polls < 0)
                polls = terminals.sent.size();
            // The checks run only once, at the first frame with command 0x03.
            if (frame.command() != 0x03 || checked)
                return;
            checked = true;
            QVERIFY(!test->TimerActualise->isActive()); // its polls wait for the end
            for (const char *name : {"MnuFichier", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig"})
                QVERIFY2(!w.menu(name)->isEnabled(), name);
            QVERIFY(w.menu("MnuAide")->isEnabled());
            QVERIFY(!w.mdiArea()->isEnabled());
            QVERIFY(w.mdiArea()->isVisible()); // still painting
            QVERIFY(!form->isVisible());
            // The close box in the middle of the transfer waits for its end.
            w.close();
            // The close is deferred, so ended() is still false here.
            closedDuringTransfer = !w.ended();
            // A second Ok starts nothing.
            form->CmdOk_Click();
        };
        form->CmdOk->click();
        QVERIFY(checked);
        QVERIFY(closedDuringTransfer);
        QCOMPARE(terminals.sent.size(), polls); // no poll between the transfer's frames
        QVERIFY(test->TimerActualise->isActive()); // and polling again after them
        // The full installation sends 254 frames with command 0x03 to controller 1.
        QCOMPARE(m_controller.withCommand(1, 0x03).size(), 254);
        QCOMPARE(m_controller.commands(1).last(), quint8(0x36)); // the transfer ran to its end
        QVERIFY2(m_prompter->messages.isEmpty(), qPrintable(m_prompter->messageTexts().join(QLatin1Char(10))));
        QVERIFY(!AttenteEcrit::form());
        QVERIFY(!FrmTransfertPC_Systeme::instance());
        for (const char *name : {"MnuFichier", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig"})
            QVERIFY2(w.menu(name)->isEnabled(), name);
        QVERIFY(w.mdiArea()->isEnabled());
        QTRY_VERIFY(w.ended()); // the close asked during the transfer happens now
    }

    void unexpectedErrorKeepsTheDialogForTheNextTry()
    {
        // A mask of 'x' makes the changed-only transfer fail. The error names CmdOk_Click, and the
        // dialog is hidden but kept as the instance for the next menu use.
        exec(Variables::CheminFichierClient, "UPDATE [GroupeConfig] SET [SortieActivee] = 'x' WHERE [N°] = 1");
        MDIPrincipale w;
        FrmTransfertPC_Systeme *form = openFrom(w);
        form->OptModifie->setChecked(true);
        form->CmdOk->click();
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().text.contains("Routine Name : CmdOk_Click"));
        QCOMPARE(FrmTransfertPC_Systeme::instance(), form);
        QVERIFY(!form->isVisible());
        QVERIFY(!AttenteEcrit::form());
        QVERIFY(w.menu("MnuFichier")->isEnabled());
        w.menu("MnuEcrireTorvik")->trigger();
        QCOMPARE(FrmTransfertPC_Systeme::instance(), form);
        QVERIFY(form->isVisible());
        QVERIFY(form->OptModifie->isChecked()); // the mode chosen last stays
    }

    void anotherControllerKindClosesTheDialogSilently()
    {
        MDIPrincipale w;
        FrmTransfertPC_Systeme *form = openFrom(w);
        // The controller kind is switched only after the dialog opened. Ok then closes the dialog
        // with no frame sent and no prompt.
        Variables::GlobalMode = ControllerKind::Helvan;
        form->CmdOk->click();
        QVERIFY(!FrmTransfertPC_Systeme::instance());
        QVERIFY(m_controller.sent.isEmpty());
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void jumperInTheWrongPlaceShowsTheJumperWindow()
    {
        // The scripted controller reports the jumper as 2. The dialog closes, prompts that the
        // controller does not answer, and opens the jumper window.
        m_controller.jumper = 2;
        MDIPrincipale w;
        openFrom(w)->CmdOk->click();
        FrmJumperReset *jumper = FrmJumperReset::instance();
        QVERIFY(jumper);
        QVERIFY(jumper->isVisible());
        QCOMPARE(jumper->windowTitle(), QStringLiteral("Quarnel"));
        QCOMPARE(m_prompter->messageTexts(), QStringList{"La centrale ne répond pas."});
        QVERIFY(!FrmTransfertPC_Systeme::instance());
    }

    void jumperWindowLightsOneArrowAfterTheOther()
    {
        FrmJumperReset *form = FrmJumperReset::showWindow();
        QCOMPARE(form->IndexFleche, 0);
        for (QWidget *arrow : form->ImgFleche)
            QVERIFY(!arrow->isVisible());
        QTRY_COMPARE(form->IndexFleche, 1); // the first lit arrow is arrow 1
        QVERIFY(form->ImgFleche[1]->isVisible());
        // Forces the last arrow, 11, with only that arrow shown, to check that the next tick wraps
        // around to arrow 0.
        form->IndexFleche = 11;
        for (QWidget *arrow : form->ImgFleche)
            arrow->hide();
        form->ImgFleche[11]->show();
        QTRY_COMPARE(form->IndexFleche, 0); // after arrow 11 comes arrow 0
        QVERIFY(form->ImgFleche[0]->isVisible());
        QVERIFY(!form->ImgFleche[11]->isVisible());
        QPointer<FrmJumperReset> watched(form);
        // Ok only sets FermetureDemandee; the window closes at a later tick, hence the long
        // timeout.
        form->CmdOk->click();
        QVERIFY(form->FermetureDemandee);
        QTRY_VERIFY_WITH_TIMEOUT(!watched, 20000); // closed at the next tick
    }
};

QTEST_MAIN(TestFrmTransfertPC_Systeme)
#include "tst_frmtransfertpc_systeme.moc"
