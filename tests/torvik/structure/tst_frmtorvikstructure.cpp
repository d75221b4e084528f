/*
 * Tests the structure window. Loading builds the tree, the resource gauge and its label from the
 * customer file and restores only the wait pointer it set. The key display follows its setting,
 * and the gauge moves as steps are created and deleted. The layout follows a height given in
 * twips, and the window opens once per MDI area and can be reopened after it closes. Each test
 * builds its own environment and customer file, and tests that change CommandeEnCours reset the
 * shared state afterwards.
 */
#include "torvik/structure/typecommandeencours.h"
#include "torvik/structure/torvikstate.h"
#include "common/forms/frmattente.h"
#include "common/forms/widgetui.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/structure/nodekey.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QLabel>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include "torvik/structure/forms/structuretreeview.h"
#include <QAbstractItemModelTester>
#include <QtTest>

namespace {
// Turns twips into pixels at 15 twips a pixel, rounding up from a remainder of 8: 7000 gives 7007
// / 15 = 467.
int px(int twips)
{
    return (twips + 7) / 15;
}

// An installation and the main window's area the structure window opens in.
struct AreaScene
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    StepFixture fixture{env};
    QMdiArea area;
    AreaScene()
    {
        // Large enough for the heights the tests open the window with.
        area.resize(1200, 900);
        area.show();
    }
};

} // namespace

class TestFrmTorvikStructure : public QObject
{
    Q_OBJECT

private slots:
    void loadingBuildsTheTreeAndTheGauge()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Step 4 is the second step of step 3, so four of 255 steps are in use.
        fixture.use({"1 T1 ActiveCondition c5", "2 B4 ActiveCondition c6", "3 R1.1 EteindGroupe c1",
                     "4 R1.1 second:3 Fonction=15 Delai=2 Domotique=2"});

        FrmTorvikStructure form;
        // Any inconsistency in the tree model during the load stops the test at once.
        const QAbstractItemModelTester tester(form.TrvStructure->model(),
                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
        form.Form_Load();

        StructureTree &tree = form.tree();
        QCOMPARE(tree.count(), 103 + 4); // a button node and three command nodes
        QVERIFY(tree.find("N016-001-000-000-001-000-000-003-004"));
        QVERIFY(tree.isSelected(tree.node("N000-000")));
        // The percentage is rounded to the nearest unit: 4 / 255 is 1.6 %, shown as 2.
        QCOMPARE(form.ProgressBar1->value(), 2); // 4 of 255 steps
        QCOMPARE(form.LblPourCent->text(), QString("2 %"));
        QCOMPARE(form.PourcentRessources, qint16(2));
        QVERIFY(form.CmdStopperScanBouton->isHidden());
        QVERIFY(!form.TmrScanBouton->isActive());
        QVERIFY(!AttenteEcrit::form()); // the progress window went away with the construction
        QCOMPARE(tree.text(tree.node("N000-000-901")).endsWith("(Borne 1)"), true);
        QCOMPARE(prompter.messageTexts(), QStringList());
    }

    // The load shows the wait pointer while it builds and takes away only
    // that one: a pointer its caller set stays.
    void loadKeepsTheCallersPointer()
    {
        WidgetUi::install();
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"1 T1 ActiveCondition c5", "2 B4 ActiveCondition c6"});
        Variables::Langue = 1; // every text found: no failed look-up puts the pointer back

        // Pushed before the load, so the load's own wait pointer goes on top of it.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        {
            FrmTorvikStructure form;
            form.Form_Load();
        }
        QVERIFY(QGuiApplication::overrideCursor());
        // The load removed only its own entry, so the caller's BusyCursor is again on top.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QGuiApplication::restoreOverrideCursor();
        // Exactly one override entry was left, since one restore empties the stack.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void keyDisplayFollowsTheSetting()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        // With this setting the node text ends with its key after the terminal name.
        Variables::KeyNode = 1;
        FrmTorvikStructure form;
        form.Form_Load();
        QVERIFY(form.tree().text(form.tree().node("N000-000-903")).endsWith("(Borne 3) N000-000-903"));
    }

    void theGaugeFollowsAllocationAndRelease()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // 127 used steps out of 255 is 49.8 %, shown as "50 %".
        fixture.exec("UPDATE [Boucles] SET Fonction = 15 WHERE Boucle <= 127");
        FrmTorvikStructure form;
        form.Form_Load();
        QCOMPARE(form.LblPourCent->text(), QString("50 %"));

        // CommandeEnCours is shared state: it describes the command that CreePasDeProgramme()
        // writes, here an EteindGroupe on virtual relay 1.1 with ActivePart[2] set.
        CommandeEnCours = TypeCommandeEnCours();
        CommandeEnCours.ZoneType = 11;
        CommandeEnCours.AdrEx = 1;
        CommandeEnCours.ZoneEx = 1;
        CommandeEnCours.Type = 3;
        CommandeEnCours.Remarques = CommandKind::EteindGroupe;
        CommandeEnCours.Fonction = 16;
        CommandeEnCours.NumCommande = 9;
        CommandeEnCours.ActivePart[2] = 1;
        // Two steps are taken, the first free ones after 127, and their numbers come back each
        // preceded by '-'.
        QCOMPARE(form.CreePasDeProgramme(), QString("-128-129"));
        QCOMPARE(form.PourcentRessources, qint16(51)); // 129 / 255
        QCOMPARE(form.ProgressBar1->value(), 51);
        form.SupprimerPasDeProgramme(128);
        QCOMPARE(form.LblPourCent->text(), QString("50 %"));
        // Clears the shared command so later tests start from nothing.
        TorvikState::reset();
    }

    void layoutFollowsTheHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("treeHeight");
        QTest::addColumn<int>("treeWidth");
        QTest::addColumn<int>("closeTop");
        QTest::addColumn<int>("labelTop");
        QTest::addColumn<int>("gaugeTop");
        // Main window 11000 twips high: the window is 9000 twips high.
        QTest::newRow("opened from a main window of 11000") << 9000 << 12690 << px(7000) << px(12290) << px(7890)
                                                            << px(7530) << px(8010);
        // A height of 1900 is too low, so every control keeps its designed size and position.
        QTest::newRow("too low: nothing moves") << 1900 << 12690 << px(6255) << px(8775) << px(9240) << px(8880)
                                                << px(9360);
    }
    void layoutFollowsTheHeight()
    {
        QFETCH(int, height);
        QFETCH(int, width);
        QFETCH(int, treeHeight);
        QFETCH(int, treeWidth);
        QFETCH(int, closeTop);
        QFETCH(int, labelTop);
        QFETCH(int, gaugeTop);
        TestEnvironment env;
        StepFixture fixture(env);
        FrmTorvikStructure form;
        form.Form_Resize(height, width);
        QCOMPARE(form.TrvStructure->height(), treeHeight);
        QCOMPARE(form.TrvStructure->width(), treeWidth);
        QCOMPARE(form.CmdFermer->y(), closeTop);
        QCOMPARE(form.Label1->y(), labelTop);
        QCOMPARE(form.ProgressBar1->y(), gaugeTop);
        QCOMPARE(form.LblPourCent->y(), gaugeTop);
        // In the designed layout the stop button is 120 twips above the gauge; after a resize it
        // shares the gauge's top.
        QCOMPARE(form.CmdStopperScanBouton->y(), gaugeTop == px(9360) ? px(9240) : gaugeTop);
        QCOMPARE(form.CmdFermer->x(), px(10920)); // left positions stay as designed
    }

    void theMenuLoadsTheWindowOnce()
    {
        AreaScene scene;
        QMdiArea &area = scene.area;
        FrmTorvikStructure *first = FrmTorvikStructure::openWindow(&area, 600, 40);
        QCOMPARE(area.subWindowList().size(), 1);
        QMdiSubWindow *window = area.subWindowList().first();
        QCOMPARE(window->height(), 600);
        QCOMPARE(window->y(), 40);
        // 600 pixels is 9000 twips; less 2000 gives 7000, that is 467 pixels.
        QCOMPARE(first->TrvStructure->height(), px(600 * 15 - 2000));

        first->tree().setText(first->tree().node("N000-002"), "kept"); // a second load would rebuild it
        FrmTorvikStructure *second = FrmTorvikStructure::openWindow(&area, 500, 60);
        // A second opening returns the same window, moves and resizes it, and makes it active
        // without building the tree again.
        QCOMPARE(second, first);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(window->height(), 500);
        QCOMPARE(window->y(), 60);
        QCOMPARE(second->tree().text(second->tree().node("N000-002")), QString("kept"));
        QCOMPARE(area.activeSubWindow(), window);

        first->CmdFermer->click();
        QTRY_VERIFY(!FrmTorvikStructure::instance());
        // Deletion happens later in the event loop, so both checks wait for it.
        QTRY_COMPARE(area.subWindowList().size(), 0);

        // The next opening loads a new window and builds the tree again.
        FrmTorvikStructure *third = FrmTorvikStructure::openWindow(&area, 500, 60);
        QCOMPARE(area.subWindowList().size(), 1);
        QVERIFY(third->tree().text(third->tree().node("N000-002")) != QString("kept"));
    }

    void anOpeningRightAfterTheCloseLoadsANewWindow()
    {
        // The closed window is deleted only when control returns to the
        // event loop: an opening before that must not find it.
        AreaScene scene;
        QMdiArea &area = scene.area;
        QPointer<FrmTorvikStructure> closed = FrmTorvikStructure::openWindow(&area, 600, 40);
        closed->CmdFermer->click();
        QVERIFY(closed); // its deletion is pending
        QPointer<FrmTorvikStructure> opened = FrmTorvikStructure::openWindow(&area, 600, 40);
        QVERIFY(opened);
        // A new window, not the one waiting to be deleted.
        QVERIFY(opened != closed);
        QTRY_VERIFY(!closed);
        QVERIFY(opened);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(FrmTorvikStructure::instance(), opened.data());
        // Closing the sub-window deletes the window, which clears the guarded pointer.
        area.closeAllSubWindows();
        QTRY_VERIFY(!opened);
    }
};

QTEST_MAIN(TestFrmTorvikStructure)
#include "tst_frmtorvikstructure.moc"
