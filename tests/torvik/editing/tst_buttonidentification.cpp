// Push-button identification and scan against the simulated bus: the
// Torvik's last-button register, its state byte and the link gate, with
// the real serial carrier behind a pseudo-terminal.

#include "editingfixture.h"
#include "serialsimfixture.h"
#include "simtorvikprogram.h"

#include "common/conversions.h"
#include "link/receiveparser.h"
#include "torvik/editing/forms/frmidentificationbouton.h"
#include "torvik/structure/structureimages.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using E = ContextMenuEntry;

namespace {

// Builds the register as a press leaves it, the hex string's bytes followed by one 0xFF byte:
// "A102030405060708" gives eight bytes plus the 0xFF, nine in all, the same length as the nine
// zero bytes the tests expect once the register has been cleared.
QByteArray press(const char *hex)
{
    return QByteArray::fromHex(hex) + QByteArray(1, '\xFF');
}

} // namespace

// Each test gets a new editing fixture, a serial simulation and a simulated Torvik program on that
// simulation's bus. Each gesture must end with the gate back, so the tests check that the
// simulated Torvik's accessValue is 0 again.
class TestButtonIdentification : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditingFixture> f;
    std::unique_ptr<SerialSimFixture> sim;
    // Built on sim->bus, so it has to be destroyed before sim.
    std::unique_ptr<SimTorvikProgram> torvik;

private slots:
    // The program is attached only after the simulation has started, and the customer file must
    // load before the waits are switched to the decided ones.
    void init()
    {
        f = std::make_unique<EditingFixture>();
        sim = std::make_unique<SerialSimFixture>();
        QVERIFY(sim->started);
        torvik = std::make_unique<SimTorvikProgram>(sim->bus);
        QVERIFY(sim->load());
        sim->useDecidedWaits();
    }
    // The modal runner is set through a static call, so it is cleared first: left in place, it
    // would run a lambda holding references to an earlier test's locals. The program goes before
    // the simulation, whose bus it uses.
    void cleanup()
    {
        StructureWindowEditing::setModalRunner({});
        f.reset();
        torvik.reset();
        sim.reset();
    }

    // Steps 10 and 11 belong to button B4 (node N004-002-004-000), and step 12 belongs to B5. The
    // runner replaces the dialog's modal run: it writes a press, waits up to 20 s for the dialog
    // to show it and for the register to be cleared, and then presses OK. Both of B4's steps are
    // written (name, Twr 1), and B5's step is left alone.
    void identifyingAButtonWithCommandsWritesItsSteps()
    {
        f->load({"10 B4 ActiveCondition c5", "11 B4 ActiveCondition c6", "12 B5 ActiveCondition c5"});
        QString shownInDialog;
        StructureWindowEditing::setModalRunner([&](FrmIdentificationBouton &dialog) {
            dialog.show();
            // Written after the dialog is shown, so the press is picked up by the dialog's own
            // polling.
            torvik->change([](SimTorvikProgram::Memory &m) { m.buttonRegister = press("A102030405060708"); });
            QTRY_COMPARE_WITH_TIMEOUT(dialog.TxtIdentification->text(), QString("A102030405060708"), 20000);
            // The register is cleared after the press was shown.
            QTRY_COMPARE_WITH_TIMEOUT(torvik->memory().buttonRegister, QByteArray(9, '\0'), 20000);
            shownInDialog = dialog.TxtIdentification->text();
            dialog.CmdOk->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        });
        QVERIFY(f->choose("N004-002-004-000", E::MnuIdentifierBouton));
        f->window->MnuIdentifierBouton_Click();
        QCOMPARE(shownInDialog, QString("A102030405060708"));
        QCOMPARE(f->steps.row(10).value("Nom").toString(), QString("A102030405060708"));
        QCOMPARE(f->steps.row(11).value("Twr").toInt(), 1);
        QVERIFY(f->steps.row(12).value("Nom").toString() != "A102030405060708");
        QCOMPARE(f->tree().picture(f->tree().node("N004-002-004-000")), int(StructureImages::PushButtonIdentified));
        QVERIFY(f->editing().navigationFree());
        QVERIFY(f->sameAsRebuilt());
        QCOMPARE(sim->torvik->state().accessValue, 0); // the gate went back
    }

    // OK with no press shown gives one message and leaves the dialog open. Cancel then closes it,
    // with no step, picture or gate left changed.
    void okBeforeAPressAndCancelWriteNothing()
    {
        f->load({"10 B4 ActiveCondition c5"});
        const QString before = f->steps.snapshot();
        StructureWindowEditing::setModalRunner([&](FrmIdentificationBouton &dialog) {
            dialog.show();
            dialog.CmdOk->click(); // nothing pressed yet
            QCOMPARE(f->prompter.messages.size(), 1);
            QVERIFY(dialog.isVisible());
            dialog.CmdAnnuler->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
        });
        QVERIFY(f->choose("N004-002-004-000", E::MnuIdentifierBouton));
        f->window->MnuIdentifierBouton_Click();
        QCOMPARE(f->steps.snapshot(), before);
        QCOMPARE(f->tree().picture(f->tree().node("N004-002-004-000")), int(StructureImages::PushButton));
        QCOMPARE(sim->torvik->state().accessValue, 0);
    }

    // With the state byte at 254 the identification stops before any dialog: the runner is never
    // called, one message is shown, and the press already in the register is kept.
    void aControllerThatRefusesOpensNoDialog()
    {
        f->load({"10 B4 ActiveCondition c5"});
        torvik->change([](SimTorvikProgram::Memory &m) {
            m.state = 254;
            m.buttonRegister = press("A102030405060708");
        });
        bool opened = false;
        StructureWindowEditing::setModalRunner([&](FrmIdentificationBouton &) { opened = true; });
        QVERIFY(f->choose("N004-002-004-000", E::MnuIdentifierBouton));
        f->window->MnuIdentifierBouton_Click();
        QVERIFY(!opened);
        QCOMPARE(f->prompter.messages.size(), 1);
        QCOMPARE(torvik->memory().buttonRegister, press("A102030405060708")); // not cleared
        QCOMPARE(sim->torvik->state().accessValue, 0);
    }

    // The dialog reads the global IDBoutonRecu that the parser fills, not the bus. setSource
    // empties it, so the ID set before the source is not shown. The later ID is then shown, handed
    // on by OK's signal and written into the matching audio-command row.
    void theQelAudioSourceShowsWhatTheParserRecorded()
    {
        f->load();
        IDBoutonRecu.ID = QByteArray::fromHex("0A0B0C0D0E0F1011");
        FrmIdentificationBouton dialog;
        dialog.setSource(FrmIdentificationBouton::Source::AudioCommand); // forgets the earlier one
        dialog.QelAudio = 1;
        dialog.AudioCommand = 3;
        QVERIFY(IDBoutonRecu.ID.isEmpty());
        // This is the row for QelAudio 1 and AudioCommand 3, where OK is expected to store the
        // serial number.
        f->steps.exec("INSERT INTO [QelAu_CommandeAudio] (AdresseQel, NumCommande) VALUES (1, 3)");
        IDBoutonRecu.ID = QByteArray::fromHex("2122232425262728");
        QTRY_COMPARE_WITH_TIMEOUT(dialog.TxtIdentification->text(), QString("2122232425262728"), 20000);
        QString handed;
        // Connected after the ID is shown but before OK, so the one emission from OK is caught.
        connect(&dialog, &FrmIdentificationBouton::identifiedForAudioCommand, this,
                [&](qint16, qint16, const QString &id) { handed = id; });
        dialog.CmdOk->click();
        QCOMPARE(handed, QString("2122232425262728"));
        QCOMPARE(f->steps.scalar("SELECT ByteSerialNumber FROM QelAu_CommandeAudio WHERE AdresseQel = 1 AND "
                                 "NumCommande = 3")
                     .toString(),
                 QString("2122232425262728"));
    }

    // Only the push-buttons root offers the scan. While it runs, a right release gives no menu.
    // Each press that is found marks its button PushButtonFound. When the next button is found,
    // the earlier one turns to PushButtonIdentified. Stop hides its button, resets the progress
    // bar, gives the gate back, and leaves the last found button marked.
    void theScanShowsThePressedButtonAndGivesTheGateBack()
    {
        f->load({"10 B4 ActiveCondition c5 Nom=A102030405060708", "12 B5 ActiveCondition c5 Nom=B112131415161718"});
        QVERIFY(f->choose("N000-002", E::MnuScanBouton));
        f->window->MnuScanBouton_Click();
        QVERIFY(f->editing().ScanEnCours);
        QVERIFY(!f->form->CmdStopperScanBouton->isHidden());
        QVERIFY(f->editing().TrvStructure_MouseUp(Qt::RightButton).isEmpty()); // no menu while scanning

        torvik->change([](SimTorvikProgram::Memory &m) { m.buttonRegister = press("A102030405060708"); });
        QTRY_COMPARE_WITH_TIMEOUT(f->tree().picture(f->tree().node("N004-002-004-000")),
                                  int(StructureImages::PushButtonFound), 20000);
        // Waiting for the clear keeps the second press from being written before the first has
        // been consumed.
        QTRY_COMPARE_WITH_TIMEOUT(torvik->memory().buttonRegister, QByteArray(9, '\0'), 20000);
        torvik->change([](SimTorvikProgram::Memory &m) { m.buttonRegister = press("B112131415161718"); });
        QTRY_COMPARE_WITH_TIMEOUT(f->tree().picture(f->tree().node("N004-002-005-000")),
                                  int(StructureImages::PushButtonFound), 20000);
        QCOMPARE(f->tree().picture(f->tree().node("N004-002-004-000")), int(StructureImages::PushButtonIdentified));

        f->form->CmdStopperScanBouton->click();
        QVERIFY(!f->editing().ScanEnCours);
        QVERIFY(f->form->CmdStopperScanBouton->isHidden());
        QCOMPARE(f->form->ProgressBar1->value(), int(f->form->PourcentRessources));
        QCOMPARE(sim->torvik->state().accessValue, 0);
        QCOMPARE(f->tree().picture(f->tree().node("N004-002-005-000")), int(StructureImages::PushButtonFound));
    }

    // Close during a scan only sets FermetureDemandee; the window stays up and goes at a later
    // timer tick, with the gate given back.
    void theCloseButtonDuringAScanClosesAtTheNextTickAndGivesTheGateBack()
    {
        f->load();
        f->form->show();
        QVERIFY(f->choose("N000-002", E::MnuScanBouton));
        f->window->MnuScanBouton_Click();
        QVERIFY(f->editing().ScanEnCours);
        f->form->CmdFermer->click();
        QVERIFY(f->editing().FermetureDemandee);
        QVERIFY(f->form->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!f->form->isVisible(), 20000);
        QCOMPARE(sim->torvik->state().accessValue, 0);
    }
};

QTEST_MAIN(TestButtonIdentification)
#include "tst_buttonidentification.moc"
