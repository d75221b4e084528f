// The real command, input-type and relay editors opened from the structure
// window's context menu: what they confirm lands in the tree and the step
// rows, and a Cancel writes nothing.

#include "realeditors.h"

#include <QLineEdit>

using E = ContextMenuEntry;

// Drives the real forms through RealEditors and checks their confirmed results against the tree,
// the step rows and the tree rebuilt from those rows.
class TestEditorsInStructure : public QObject
{
    Q_OBJECT

private slots:
    // Clears the menu chooser after every test function, so that no chooser set during one test
    // answers menus in the next.
    void cleanup() { StructureWindowEditing::setMenuChooser({}); }

    // Choosing the ActiveCondition picture and condition index 6 must give one command on terminal
    // 5. Its key starts with N016, matching Fonction 16 in step row 1, its text is Cond6 and
    // ActivePart6 is set to 1.
    void theCommandEditorAddsACommand()
    {
        EditingFixture f;
        f.load();
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, Terminal5, E::MnuAjoutFonction));
        QPointer<FrmTorvikEditionCommande> form = editors.launcher.commandEditor();
        QVERIFY(form);
        QTest::mouseClick(form->pictures[int(CommandKind::ActiveCondition)], Qt::LeftButton);
        QComboBox *condition = comboNamed(form, "CmbConditionChoix");
        QVERIFY(condition);
        pick(condition, 6);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        // The QPointer turns null when the form is deleted, so this waits until Ok has closed and
        // destroyed it.
        QTRY_VERIFY(!form);
        const QString key = "N016-000-005-000-001-000-000-001";
        QVERIFY2(f.tree().find(key), qPrintable(f.shown()));
        QCOMPARE(f.tree().text(f.tree().node(key)), QString("#113 Cond6"));
        QCOMPARE(f.steps.row(1).value("Fonction").toInt(), 16);
        QCOMPARE(f.steps.row(1).value("ActivePart6").toInt(), 1);
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.sameAsRebuilt());
    }

    void aCancelledCommandEditorWritesNothing()
    {
        EditingFixture f;
        f.load();
        RealEditors editors;
        const QString before = f.steps.snapshot();
        const QString tree = f.shown();
        QVERIFY(chooseFromMenu(f, Terminal5, E::MnuAjoutFonction));
        QPointer<FrmTorvikEditionCommande> form = editors.launcher.commandEditor();
        QVERIFY(form);
        // The Tempo picture is chosen first, so that Cancel discards a changed form and not an
        // untouched one.
        QTest::mouseClick(form->pictures[int(CommandKind::Tempo)], Qt::LeftButton);
        QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(f.steps.snapshot(), before);
        QCOMPARE(f.shown(), tree);
        QVERIFY(f.editing().navigationFree());
    }

    // The terminal's key starts with its type: N004 as loaded and N002 once type 2 is confirmed,
    // and step 20 takes Type 2.
    void theInputTypeDialogChangesTheTerminal()
    {
        EditingFixture f;
        f.load({"20 T5 TelerupteurMultiRelais c5 g1"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, Terminal5, E::MnuModifieTypeZone));
        QPointer<FrmTorvikTypeZone> form = editors.launcher.inputTypeEditor();
        QVERIFY(form);
        QTest::mouseClick(form->typePictures[2], Qt::LeftButton);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        // The type dialog may be hidden rather than destroyed, so either outcome ends the wait.
        QTRY_VERIFY(!form || !form->isVisible());
        QVERIFY2(f.tree().find("N002-000-005-000"), qPrintable(f.shown()));
        QCOMPARE(f.tree().text(f.tree().node("N002-000-005-000")), QString("#93"));
        QCOMPARE(f.steps.row(20).value("Type").toInt(), 2);
        QVERIFY(f.sameAsRebuilt());
    }

    void theRelaySelectionAddsAnOutput()
    {
        EditingFixture f;
        f.load({"31 T5 Tempo o1.1"});
        RealEditors editors;
        const QString tempo = "N015-000-005-000-001";
        QVERIFY(chooseFromMenu(f, tempo, E::MnuAjoutSortie));
        QPointer<FrmTorvikEditionSortie> form = editors.launcher.relaySelection();
        QVERIFY(form);
        QTest::mouseClick(form->CmdQEL[1], Qt::LeftButton); // the second module
        QListWidget *list = form->LstSortie;
        const QRect rect = list->visualItemRect(list->item(0));
        // Clicks inside the first list item, half the item's height in from its left edge.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + rect.height() / 2, rect.center().y()));
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        // The timer keeps its loaded output and gains the one chosen, so it has two children.
        QCOMPARE(f.tree().childCount(f.tree().node(tempo)), 2);
        QVERIFY2(f.tree().find("N000-000-005-000-001-002"), qPrintable(f.shown()));
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.sameAsRebuilt());
    }

    // A timer's outputs connected after its terminal's type changed get
    // the new type, whether the timer lost all its outputs before the
    // change or was just created and never had any.
    void newOutputsTakeTheTerminalsTypeNow_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("createTimer");
        QTest::newRow("after its outputs were disconnected") << QStringList{"31 T5 Tempo o1.1"} << false;
        QTest::newRow("right after creating it") << QStringList() << true;
    }
    // Either path first leaves the timer on terminal 5 without outputs, then changes the terminal
    // to type 2, then selects every output; all the steps this creates must carry Type 2.
    void newOutputsTakeTheTerminalsTypeNow()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, createTimer);
        EditingFixture f;
        f.load(lines);
        RealEditors editors;
        const QString tempo = "N015-000-005-000-001";
        // The timer's relay selection, one of its buttons, OK.
        const auto confirmOutputs = [&](QPushButton *FrmTorvikEditionSortie::*button) {
            QVERIFY(chooseFromMenu(f, tempo, E::MnuAjoutSortie));
            QPointer<FrmTorvikEditionSortie> outputs = editors.launcher.relaySelection();
            QVERIFY(outputs);
            // button is a pointer to member, so one routine serves both select-all and
            // deselect-all.
            QTest::mouseClick(outputs->*button, Qt::LeftButton);
            QTest::mouseClick(outputs->CmdOk, Qt::LeftButton);
            // A failed QVERIFY here returns only from the lambda, so the callers check
            // currentTestFailed afterwards.
            QTRY_VERIFY(!outputs);
        };
        if (createTimer) {
            QVERIFY(chooseFromMenu(f, Terminal5, E::MnuAjoutFonction));
            QPointer<FrmTorvikEditionCommande> command = editors.launcher.commandEditor();
            QVERIFY(command);
            QTest::mouseClick(command->pictures[int(CommandKind::Tempo)], Qt::LeftButton);
            QTest::keyClicks(command->TxtTempo, "30");
            QTest::mouseClick(command->CmdOk, Qt::LeftButton);
            QTRY_VERIFY(!command);
            QVERIFY2(f.tree().find(tempo), qPrintable(f.shown()));
            QVERIFY(!f.editing().navigationFree()); // locked on the timer until it has an output
        } else {
            confirmOutputs(&FrmTorvikEditionSortie::CmdToutDeselectionner);
            QVERIFY(!QTest::currentTestFailed());
            // Deselecting every output frees step 31, whose Fonction drops to 0.
            QCOMPARE(f.steps.row(31).value("Fonction").toInt(), 0);
        }

        // The terminal's menu (through the menu key: under the lock a click
        // on the terminal is refused), type 2.
        if (!createTimer)
            f.click(Terminal5);
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal5);
        QVERIFY(chooseByMenuKey(f, E::MnuModifieTypeZone));
        QPointer<FrmTorvikTypeZone> type = editors.launcher.inputTypeEditor();
        QVERIFY(type);
        QTest::mouseClick(type->typePictures[2], Qt::LeftButton);
        QTest::mouseClick(type->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!type || !type->isVisible());
        QVERIFY2(f.tree().find("N002-000-005-000"), qPrintable(f.shown()));

        confirmOutputs(&FrmTorvikEditionSortie::CmdToutSelectionner);
        QVERIFY(!QTest::currentTestFailed());

        // These are the steps of terminal 5 still in use. Selecting all the outputs must leave
        // eight of them, and none with a type other than 2.
        const QString onTerminal5 = "FROM [Boucles] WHERE ZoneType = 9 AND ZoneEx = 5 AND Fonction <> 0";
        QCOMPARE(f.steps.scalar("SELECT COUNT(*) " + onTerminal5).toInt(), 8);
        QCOMPARE(f.steps.scalar("SELECT COUNT(*) " + onTerminal5 + " AND Type <> 2").toInt(), 0);
        // The rows alone must rebuild the terminal under N002, so the type has reached the steps.
        QVERIFY2(f.rebuilt().contains("N002-000-005-000"), qPrintable(f.rebuilt()));
        QVERIFY(f.sameAsRebuilt());
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestEditorsInStructure)
#include "tst_editorsinstructure.moc"
