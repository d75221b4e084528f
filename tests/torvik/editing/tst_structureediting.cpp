// The structure window's editing driven as the installer does it: the
// selection lock, the context menu, creating, changing and deleting
// commands, input types and push-buttons. After each edit the tree is
// compared with the tree the construction builds from the rows.

#include "editingdocument.h"

#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"
#include "torvik/structure/structureimages.h"

using E = ContextMenuEntry;
using Node = StructureTree::Node;

// Drives the window's editing with no GUI. Menu choices go through choose, and editor results are
// handed in through f.editors; after each edit the tree is checked against the tree rebuilt from
// the rows.
class TestStructureEditing : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the loaded rows, the input node, the command kind with condition a and group
    // g, the expected command key, its text, its first child key (empty for none) and whether the
    // tree stays locked. The key's first field follows the kind: 015 for timers and remote
    // switches, 016 for ActiveCondition and EteindGroupe.
    void creatingACommand_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("g");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstChild");
        QTest::addColumn<bool>("locked");
        QTest::newRow("keypad command on terminal 2")
            << QStringList() << Terminal2 << "RetourClavier" << 0 << 0 << "N008-000-002-000-001-000-000-001"
            << "#61 PORTE" << "" << false;
        // The timer's key ends at its ordinal 001, with no step field after it.
        QTest::newRow("timer without condition: no step, locked")
            << QStringList() << Terminal5 << "Tempo" << 0 << 0 << "N015-000-005-000-001" << "#116" << "" << true;
        QTest::newRow("remote switch with condition 6")
            << QStringList() << Terminal5 << "Telerupteur1Relais" << 6 << 0 << "N015-000-005-000-001" << "#115"
            << "N001-000-005-000-001-000" << true;
        QTest::newRow("condition switched on: no condition node")
            << QStringList() << Terminal5 << "ActiveCondition" << 6 << 0 << "N016-000-005-000-001-000-000-001"
            << "#113 Cond6" << "" << false;
        // The key ends with both of its steps, 001-002.
        QTest::newRow("group switch-off on a virtual relay takes two steps")
            << QStringList() << "N003-001-000-000" << "EteindGroupe" << 2 << 0
            << "N016-001-000-000-001-000-000-001-002" << "#114 Off2" << "" << false;
        // Button 4 already holds command 1 on step 10, so the new command is ordinal 002, takes
        // step 001 and gets a condition child.
        QTest::newRow("group remote switch with condition 5 on a button, after step 10")
            << QStringList{"10 B4 TelerupteurMultiRelais c6 g3"} << "N004-002-004-000" << "TelerupteurMultiRelais" << 5
            << 2 << "N015-002-004-000-002-000-000-001" << "#156 Tel2" << "N001-002-004-000-002-000-000-001-000"
            << false;
    }
    // Besides the key, the command must sit directly under its input, and the selection must stay
    // on the input. The locked key must name the command whether or not navigation is free.
    void creatingACommand()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, input);
        QFETCH(QString, kind);
        QFETCH(int, a);
        QFETCH(int, g);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, firstChild);
        QFETCH(bool, locked);
        EditingDocument f;
        f.load(rows);
        f.addCommand(input, kind, a, g, "PORTE");
        StructureTree &tree = f.tree();
        QVERIFY2(tree.find(key), qPrintable(f.shown()));
        QCOMPARE(tree.text(tree.node(key)), text);
        QCOMPARE(tree.parent(tree.node(key)), tree.node(input));
        Node first = tree.firstChild(tree.node(key));
        QCOMPARE(first ? tree.key(first) : QString(), firstChild);
        QCOMPARE(f.editing().navigationFree(), !locked);
        QCOMPARE(f.editing().lockedNodeKey(), key);
        QCOMPARE(f.editing().CleNoeudSelectionne, input);
        QVERIFY(f.prompter.messages.isEmpty());
        if (!locked)
            QVERIFY(f.sameAsRebuilt()); // the rows make the same tree
    }

    // Ordinals 1 to 3 sit on steps 1 to 3. Deleting ordinal 2 frees step 2, so the new command
    // takes ordinal 4, one above the highest still used, but takes step 002, the freed one.
    void aNewOrdinalFollowsTheHighestInUse()
    {
        EditingDocument f;
        f.load({"1 T5 ActiveCondition c5", "2 T5 ActiveCondition c6", "3 T5 ActiveCondition c7"});
        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N016-000-005-000-002-000-000-002", E::MnuSupprimerCommande));
        f.addCommand(Terminal5, "ActiveCondition", 8);
        QVERIFY(f.tree().find("N016-000-005-000-004-000-000-002"));
    }

    void identicalCommandsShowAsOneNodeWhenReopened()
    {
        EditingDocument f;
        f.load();
        QString selection(64, '0');
        for (int relay = 1; relay <= 2; ++relay) {
            f.addCommand(Terminal5, "Tempo");
            const QString tempo = "N015-000-005-000-00" + QString::number(relay);
            QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
            QString one(64, '0');
            // Relay 1 gives a mask with 1 in its first character and relay 2 a mask with 1 in its
            // second, so each timer gets a different single output.
            one[relay - 1] = '1';
            selection[relay - 1] = '1';
            f.editors.confirmOutputs(one);
        }
        // While they are being edited, the two timers stay two nodes under terminal 5.
        QCOMPARE(f.tree().childCount(f.tree().node(Terminal5)), 2);
        // Reopened, the construction takes the equal steps of one input
        // for one command with both outputs.
        const QString reopened = f.rebuilt();
        QVERIFY(reopened.contains("N000-000-005-000-001-001-001-001 |"));
        QVERIFY(reopened.contains("N000-000-005-000-001-001-002-002 |"));
        // The output keys repeat the relay number, 001-001 and 002-002, both under the single
        // command 001.
        QVERIFY(!reopened.contains("N015-000-005-000-002 |"));
    }

    // The editors write nothing: the window writes a result only when, in
    // the transaction that writes it, the steps still belong to the command
    // the editor was opened for.
    void aResultForStepsThatAreNoLongerTheCommandsIsNotWritten_data()
    {
        // Each row changes step 1 behind the open editor: it frees the step, moves it to input 4,
        // or ties it to command 3.
        QTest::addColumn<QString>("change");
        QTest::newRow("step freed") << "UPDATE [Boucles] SET Fonction = 0 WHERE Boucle = 1";
        QTest::newRow("step of another input") << "UPDATE [Boucles] SET ZoneEx = 4 WHERE Boucle = 1";
        QTest::newRow("step of another command") << "UPDATE [BoucleNumCmdTorvik] SET NumCommande = 3 WHERE NumBoucle = 1";
    }
    // The command editor is opened, the change applied, then a result confirmed. The outcome is
    // one message, rows unchanged from after the change, the node left in place and the lock
    // released.
    void aResultForStepsThatAreNoLongerTheCommandsIsNotWritten()
    {
        QFETCH(QString, change);
        EditingDocument f;
        f.load({"1 T5 ActiveCondition c5"});
        const QString command = "N016-000-005-000-001-000-000-001";
        QVERIFY(f.choose(command, E::MnuModifFonction));
        QVERIFY(!f.editing().navigationFree());
        f.steps.exec(change);
        const QString before = f.steps.snapshot();
        f.editors.confirmCommand(f.programSteps(), "ActiveCondition", 6, 0);
        QCOMPARE(f.prompter.messageTexts(),
                 QStringList{"The programming this window was opened for has been changed or deleted in the "
                             "meantime.\nNothing has been stored."});
        QCOMPARE(f.steps.snapshot(), before);
        QVERIFY(f.tree().find(command));
        QVERIFY(f.editing().navigationFree());
    }

    // useAllBut with an empty set leaves no step free, and step 31 is then given to the timer.
    // Once step 31 is taken, an EteindGroupe result has no step to go to, so the timer node goes,
    // terminal 5 is selected and one message is shown.
    void aKindChangeWithoutFreeStepsRemovesTheCommand()
    {
        EditingDocument f;
        f.steps.useAllBut({});
        f.steps.use("31 T5 Tempo o1.1");
        f.load();
        const QString tempo = "N015-000-005-000-001";
        QVERIFY(f.choose(tempo, E::MnuModifFonction));
        f.steps.exec("UPDATE [Boucles] SET Fonction = 16 WHERE Boucle = 31"); // taken meanwhile
        f.editors.confirmCommand(f.programSteps(), "EteindGroupe", 1, 0);
        QVERIFY(!f.tree().find(tempo));
        QVERIFY(f.tree().find(Terminal5));
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal5);
        QVERIFY(f.editing().navigationFree());
        QCOMPARE(f.prompter.messages.size(), 1);
    }

    // Only step 7 is left free, one short of the two that EteindGroupe needs. So the message
    // comes, and neither the tree, the rows nor the lock change.
    void tooFewFreeStepsStoreNothingAndAddNoNode()
    {
        EditingDocument f;
        f.steps.useAllBut({7});
        f.load();
        const QString before = f.steps.snapshot();
        const int nodes = f.tree().count();
        f.addCommand("N003-001-000-000", "EteindGroupe", 2); // needs two steps, one is free
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.editing().lockedNodeKey().isEmpty());
        QCOMPARE(f.tree().count(), nodes);
        QCOMPARE(f.steps.snapshot(), before);
    }

    // PasAssocie lists steps as three-digit numbers, and TypeZone 4 is the type as loaded,
    // matching the N004 key. The click on terminal 3 is accepted, yet the confirmed type still
    // goes to terminal 5, whose key becomes N002 with picture Type10kParallel, while the selection
    // stays on terminal 3.
    void theInputTypeLandsOnTheTerminalItWasOpenedFor()
    {
        EditingDocument f;
        f.load({"20 T5 TelerupteurMultiRelais c5 g1"});
        QVERIFY(f.choose(Terminal5, E::MnuModifieTypeZone));
        QCOMPARE(f.editors.inputType.PasAssocie, QString("020")); // the condition's closing 000 is no step
        QCOMPARE(f.editors.inputType.TypeZone, std::optional<qint16>(4));
        QCOMPARE(f.editors.inputType.Zone, 5);
        QVERIFY(!f.editors.inputType.PasAssocie.contains("000"));
        f.click(Terminal3); // no lock while the dialog is open
        f.editors.confirmType(f.programSteps(), 2);
        QVERIFY(f.tree().find("N002-000-005-000"));
        QVERIFY(f.tree().find(Terminal3));
        QCOMPARE(f.tree().text(f.tree().node("N002-000-005-000")), QString("#93"));
        QCOMPARE(f.tree().picture(f.tree().node("N002-000-005-000")), int(StructureImages::Type10kParallel));
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal3);
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(f.steps.row(20).value("Type").toInt(), 2);
        QVERIFY(f.sameAsRebuilt());
    }

    // Button 4's command editor is open, so deleting the button is neither offered nor carried out
    // when run directly. After confirming, step 10 and the new step make two steps in use.
    void aNodeAnEditorHoldsIsNotDeleted()
    {
        EditingDocument f;
        f.load({"10 B4 ActiveCondition c6"});
        QVERIFY(f.choose("N004-002-004-000", E::MnuAjoutFonction));
        QVERIFY(!f.rightClick("N004-002-004-000").contains(E::MnuSupprimerBouton));
        f.editing().run(E::MnuSupprimerBouton); // nor through the handler
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.tree().find("N004-002-004-000"));
        f.editors.confirmCommand(f.programSteps(), "ActiveCondition", 5, 0);
        QCOMPARE(f.programSteps().stepsInUse(), qint16(2));
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.sameAsRebuilt());
    }

    // Terminal 5 has type 2 in these rows. The timer's steps 31 and 32 are freed, and the new
    // condition command takes step 002, the lowest free one. Its Type comes from the terminal, not
    // from the leftover CommandeEnCours.Type of 3.
    void changingTheKindRebuildsTheCommandOnItsInput()
    {
        EditingDocument f;
        f.load({"1 T5:2 ActiveCondition c5", "31 T5:2 Tempo o1.1", "32 T5:2 Tempo o1.2"});
        const QString tempo = "N015-000-005-000-001"; // sorted before the other command
        QVERIFY(f.tree().find(tempo));
        QVERIFY(f.choose(tempo, E::MnuModifFonction));
        QCOMPARE(f.editors.command.PasAssocie, QString("031032"));
        CommandeEnCours.Type = 3; // left over from another input
        f.editors.confirmCommand(f.programSteps(), "ActiveCondition", 7, 0);
        const QString changed = "N016-000-005-000-001-000-000-002";
        QVERIFY2(f.tree().find(changed), qPrintable(f.shown()));
        QCOMPARE(f.tree().text(f.tree().node(changed)), QString("#113 Cond7"));
        QCOMPARE(f.tree().childCount(f.tree().node(changed)), 0);
        QCOMPARE(f.editing().CleNoeudSelectionne, changed);
        QCOMPARE(f.steps.row(31).value("Fonction").toInt(), 0);
        QCOMPARE(f.steps.row(32).value("Fonction").toInt(), 0);
        QCOMPARE(f.steps.row(2).value("Type").toInt(), 2); // the terminal's type, as at creation
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.sameAsRebuilt());

        // And back to a kind without steps: the tree stays locked on it.
        QVERIFY(f.choose(changed, E::MnuModifFonction));
        f.editors.confirmCommand(f.programSteps(), "Telerupteur1Relais", 0, 0);
        QVERIFY(f.tree().find(tempo));
        // Changing to a remote switch without a condition frees step 2, and the timer key returns
        // with the tree locked on it, like a newly created one.
        QCOMPARE(f.steps.row(2).value("Fonction").toInt(), 0);
        QVERIFY(!f.editing().navigationFree());
        QCOMPARE(f.editing().lockedNodeKey(), tempo);
    }

    // With condition 6, step 31's output 3.2 is held in the Nuit fields and JourSortieQel is 0.
    // With no condition, the first child is an output node and step 32's output 5 is held in
    // JourSortieZoneQel.
    void changingParametersFollowsTheCondition()
    {
        EditingDocument f;
        f.load({"31 T5 Tempo o3.2 d30", "32 T5 Tempo o3.5 d30"});
        const QString tempo = "N015-000-005-000-001";
        QVERIFY(f.choose(tempo, E::MnuModifFonction));
        f.editors.confirmCommand(f.programSteps(), "Tempo", 6, 0);
        QVERIFY(f.editing().navigationFree()); // the steps are written: the edit is over
        Node first = f.tree().firstChild(f.tree().node(tempo));
        QCOMPARE(f.tree().key(first), QString("N001-000-005-000-001-000"));
        QCOMPARE(f.tree().text(first), QString("#96 Cond6"));
        QCOMPARE(f.steps.row(31).value("NuitSortieQel").toInt(), 3);
        QCOMPARE(f.steps.row(31).value("NuitSortieZoneQel").toInt(), 2);
        QCOMPARE(f.steps.row(31).value("JourSortieQel").toInt(), 0);
        QVERIFY(f.sameAsRebuilt());

        QVERIFY(f.choose(tempo, E::MnuModifFonction));
        f.editors.confirmCommand(f.programSteps(), "Tempo", 0, 0);
        QCOMPARE(f.tree().key(f.tree().firstChild(f.tree().node(tempo))), QString("N000-000-005-000-001-003"));
        QCOMPARE(f.steps.row(32).value("JourSortieZoneQel").toInt(), 5);
        QVERIFY(f.sameAsRebuilt());
    }

    // Step 4 is the second step of the command on step 3. The editor is given only 003, so row 4
    // stays as loaded, while condition 2 clears ActivePart1 and sets ActivePart2 on step 3.
    void secondStepsNeverReachTheEditor()
    {
        EditingDocument f;
        f.load({"3 R1.1 EteindGroupe c1", "4 R1.1 second:3 Fonction=15 Delai=2 Domotique=2"});
        const QString command = "N016-001-000-000-001-000-000-003-004";
        const QVariantMap second = f.steps.row(4);
        QVERIFY(f.choose(command, E::MnuModifFonction));
        QCOMPARE(f.editors.command.PasAssocie, QString("003"));
        f.editors.confirmCommand(f.programSteps(), "EteindGroupe", 2, 0);
        QCOMPARE(f.steps.row(4), second);
        QCOMPARE(f.steps.row(3).value("ActivePart2").toInt(), 1);
        QCOMPARE(f.steps.row(3).value("ActivePart1").toInt(), 0);
        QCOMPARE(f.tree().text(f.tree().node(command)), QString("#114 Off2"));
        QVERIFY(f.sameAsRebuilt());
    }

    // Answering No keeps step 20 as it was. Answering Yes returns the row to the expected free
    // form, selects the terminal and shows only the two questions.
    void deletingACommandFreesItsStepsAndNoStepZero()
    {
        EditingDocument f;
        f.load({"20 T5 TelerupteurMultiRelais c5 g1", "21 T5 ActiveCondition c6"});
        f.prompter.answerMessage(Prompter::No);
        QVERIFY(f.choose("N015-000-005-000-001-000-000-020", E::MnuSupprimerCommande));
        QCOMPARE(f.steps.row(20).value("Fonction").toInt(), 15); // No changes nothing

        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N015-000-005-000-001-000-000-020", E::MnuSupprimerCommande));
        QCOMPARE(f.prompter.messages.size(), 2); // the two confirmations, no error report
        QCOMPARE(f.steps.row(20), StepFixture::expectedRow(20, "Twr=1"));
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal5);
        QVERIFY(f.editing().navigationFree());
        // Reopened, the remaining command is counted again from 1.
        QCOMPARE(f.shown().replace("N016-000-005-000-002-", "N016-000-005-000-001-"), f.rebuilt());
    }

    // T5:1 loads terminal 5 with type 1, hence the N001 key. Deleting its programming frees every
    // step and leaves the terminal node with no children, still with text #92 under N001.
    void deletingATerminalsProgrammingKeepsItsType()
    {
        EditingDocument f;
        f.load({"1 T5:1 ActiveCondition c5", "31 T5:1 Tempo o1.1", "32 T5:1 second:31"});
        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N001-000-005-000", E::MnuSupprimerBorne));
        QCOMPARE(f.programSteps().stepsInUse(), qint16(0));
        QCOMPARE(f.tree().childCount(f.tree().node("N001-000-005-000")), 0);
        QCOMPARE(f.tree().text(f.tree().node("N001-000-005-000")), QString("#92"));
        QCOMPARE(f.editing().CleNoeudSelectionne, QString("N001-000-005-000"));
        // Reopened, a terminal without steps shows the default type: the
        // type lives in the steps only.
        QCOMPARE(f.shown().replace("N001-000-005-000 | #92 | 10", "N004-000-005-000 | #95 | 2"), f.rebuilt());
    }

    // Deleting step 10's command leaves the tree free. Deleting the last one, on step 11, locks
    // the tree on the button, refuses a click elsewhere and gives an empty right-click menu.
    // Deleting the button then selects the buttons root.
    void deletingAButtonsLastCommandLocksTheTreeOnTheButton()
    {
        EditingDocument f;
        f.load({"10 B4 ActiveCondition c5", "11 B4 ActiveCondition c6"});
        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N016-002-004-000-002-000-000-010", E::MnuSupprimerCommande));
        QVERIFY(f.editing().navigationFree());
        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N016-002-004-000-001-000-000-011", E::MnuSupprimerCommande));
        QVERIFY(!f.editing().navigationFree());
        QCOMPARE(f.editing().lockedNodeKey(), QString("N004-002-004-000"));
        QVERIFY(f.tree().isSelected(f.tree().node("N004-002-004-000")));
        f.click(Terminal2);
        QCOMPARE(f.editing().CleNoeudSelectionne, QString("N004-002-004-000"));
        QVERIFY(f.editing().TrvStructure_MouseUp(Qt::RightButton).isEmpty()); // after the refusal

        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(f.choose("N004-002-004-000", E::MnuSupprimerBouton));
        QVERIFY(!f.tree().find("N004-002-004-000"));
        QCOMPARE(f.editing().CleNoeudSelectionne, ButtonsRoot);
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.sameAsRebuilt());
    }

    // Buttons 1, 2 and 4 are in use, so the first addition takes 3 and is placed before 4. The
    // second finds no gap below 5 and goes last.
    void addingPushButtonsTakesTheLowestFreeNumber()
    {
        EditingDocument f;
        f.load({"1 B1 ActiveCondition c5", "2 B2 ActiveCondition c5", "3 B4 ActiveCondition c5"});
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton));
        Node added = f.tree().node("N004-002-003-000");
        QCOMPARE(f.tree().text(added), QString("#166 3"));
        QCOMPARE(f.tree().picture(added), int(StructureImages::PushButton));
        QCOMPARE(f.tree().nextSibling(added), f.tree().node("N004-002-004-000"));
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton));
        QCOMPARE(f.tree().key(f.tree().lastChild(f.tree().node(ButtonsRoot))), QString("N004-002-005-000"));
        QCOMPARE(f.editing().CleNoeudSelectionne, ButtonsRoot);
    }

    void noButtonNumberAbove999()
    {
        EditingDocument f;
        f.load({"1 B999 ActiveCondition c5"});
        Node root = f.tree().node(ButtonsRoot);
        Node last = f.tree().firstChild(root);
        // Each button from 1 to 998 is inserted just before button 999, giving every number from 1
        // to 999 in order. Adding one more must therefore leave the node count unchanged and show
        // the one message.
        for (int b = 1; b <= 998; ++b)
            f.tree().add(last, StructureTree::Relation::Previous, NodeKey::pushButton(b), QString(), 22);
        const int nodes = f.tree().count();
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton));
        QCOMPARE(f.tree().count(), nodes);
        QCOMPARE(f.prompter.messageTexts(),
                 QStringList{"No push-button can be added: the numbers 1 to 999 are all in use."});
    }

    // Identifying button 7 again rewrites Nom in its step row 5. A new command on button 1 takes
    // step 1 and must not get that identifier, while a new command on button 7 takes step 2 and
    // does.
    void anIdentifierStaysWithItsButton()
    {
        EditingDocument f;
        f.load({"5 B7 ActiveCondition c6 Nom=A102030405060708"});
        // Identified again: the record now holds button 7's identifier.
        f.editing().applyIdentification("N004-002-007-000", "B112131415161718");
        QCOMPARE(f.steps.row(5).value("Nom").toString(), QString("B112131415161718"));
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton)); // button 1
        f.addCommand("N004-002-001-000", "ActiveCondition", 5);
        QCOMPARE(f.steps.row(1).value("ZoneEx").toInt(), 1);
        QVERIFY(f.steps.row(1).value("Nom").toString() != "B112131415161718");
        f.addCommand("N004-002-007-000", "ActiveCondition", 8);
        QCOMPARE(f.steps.row(2).value("Nom").toString(), QString("B112131415161718"));
    }

    // A new button has no steps yet. Its identifier shows in the node's picture and first reaches
    // the rows with the button's first command, while the tree stays locked on the button.
    void aButtonIdentifiedBeforeItsFirstCommandGivesItTheIdentifier()
    {
        EditingDocument f;
        f.load();
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton));
        const QString button = "N004-002-001-000";
        f.editing().applyIdentification(button, "A1A2A3A4A5A6A7A8");
        QCOMPARE(f.tree().picture(f.tree().node(button)), int(StructureImages::PushButtonIdentified));
        QVERIFY(!f.editing().navigationFree());
        QCOMPARE(f.programSteps().stepsInUse(), qint16(0));
        f.click(Terminal2);
        // Refused: the button is under edit; it is shown again, and the
        // node acted on is the node shown.
        QCOMPARE(f.editing().CleNoeudSelectionne, button);
        QVERIFY(f.tree().isSelected(f.tree().node(button)));
        QCOMPARE(f.prompter.messages.size(), 1);
        QVERIFY(f.editing().TrvStructure_MouseUp(Qt::RightButton).isEmpty()); // after the refusal
        f.addCommand(button, "ActiveCondition", 5);
        QCOMPARE(f.steps.row(1).value("Nom").toString(), QString("A1A2A3A4A5A6A7A8"));
        QVERIFY(f.editing().navigationFree());
    }

    void showingAllTheProgrammingUnfoldsTheCommandsWithSteps()
    {
        EditingDocument f;
        f.load({"1 R2.3 ActiveCondition c5"});
        // The group node is folded first, so only the menu entry can have unfolded it.
        Node group = f.tree().node("N000-001-902");
        f.tree().setExpanded(group, false);
        QVERIFY(f.choose("N000-000", E::MnuVoirProgrammation));
        QVERIFY(f.tree().isExpanded(group));
    }
};

QTEST_GUILESS_MAIN(TestStructureEditing)
#include "tst_structureediting.moc"
