// Two editors open at once, the keyboard and the right button: the real
// editors opened from the structure window's menu never write a command's
// steps for another input, never rewrite a step that has become another
// command's, and the node acted on is always the node shown.

#include "realeditors.h"

#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"

#include "common/translation.h"
#include "torvik/editing/editingmessages.h"
#include "torvik/structure/forms/structuretreemodel.h"
#include "torvik/structure/forms/structuretreeview.h"

using E = ContextMenuEntry;
using Node = StructureTree::Node;

namespace {
const QString NoLongerOwnedText = QStringLiteral(
    "The programming this window was opened for has been changed or deleted in the meantime.\nNothing has been stored.");
const QString TempoOn3 = QStringLiteral("N015-000-003-000-001");
const QString ConditionOn5 = QStringLiteral("N016-000-005-000-001-000-000-001");
const QString NewTimerOn5 = QStringLiteral("N015-000-005-000-003"); // after two commands on terminal 5

// The steps in use programmed on a terminal.
int stepsOnTerminal(EditingFixture &f, int terminal)
{
    return f.steps.scalar("SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0 AND ZoneType = 9 AND ZoneEx = ?",
                          {terminal})
        .toInt();
}

// The window on screen with every command unfolded.
StructureTreeView *shownTree(EditingFixture &f)
{
    f.form->resize(900, 900);
    f.form->show();
    f.editing().MnuVoirProgrammation_Click();
    return f.form->TrvStructure;
}

QPoint centreOf(EditingFixture &f, const QString &key)
{
    return f.form->TrvStructure->nodeRect(f.tree().node(key)).center();
}
} // namespace

class TestEditingInterleavings : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { StructureWindowEditing::setMenuChooser({}); }

    void theLockKeepsTheNodeUnderEditAndRefusesTheUsersClose()
    {
        EditingFixture f;
        f.load();
        QVERIFY(f.editing().CleNoeudSelectionne.isEmpty());
        QVERIFY(f.choose(Terminal2, E::MnuAjoutFonction));
        QVERIFY(!f.editing().navigationFree());
        QCOMPARE(f.editors.command.Fonction, CommandEditorMode::Creation);

        f.click(Terminal3);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.prompter.messages.last().title, QString("Sebrin"));
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal2);
        QVERIFY(f.tree().isSelected(f.tree().node(Terminal2)));
        QVERIFY(f.editing().TrvStructure_MouseUp(Qt::RightButton).isEmpty()); // consumed by the refusal
        QVERIFY(!f.editing().TrvStructure_MouseUp(Qt::RightButton).isEmpty());
        f.click(Terminal2); // the node under edit itself is accepted
        QCOMPARE(f.prompter.messages.size(), 1);

        f.form->CmdFermer->click();
        QCOMPARE(f.prompter.messages.size(), 2);
        QVERIFY(!f.form->close()); // the close box
        QCOMPARE(f.prompter.messages.size(), 3);
        QCOMPARE(f.editors.closeAllCount, 0);
        {
            CloseRequest::ProgramClose byProgram; // closing the file, quitting
            QVERIFY(f.form->close());
        }
        QCOMPARE(f.prompter.messages.size(), 3);
        QCOMPARE(f.editors.closeAllCount, 1); // the editor goes with the window

        // The edit left pending does not reach the next structure window.
        f.load();
        QVERIFY(f.editing().navigationFree());
        QVERIFY(f.editing().lockedNodeKey().isEmpty());
    }

    void aRightPressChoosesItsNodeThroughTheLock()
    {
        EditingFixture f;
        f.load();
        f.form->resize(900, 700);
        f.form->show();
        StructureTreeView *view = f.form->TrvStructure;
        QList<QList<E>> menus;
        StructureWindowEditing::setMenuChooser([&](const QList<E> &entries) {
            menus << entries;
            return std::optional<E>();
        });
        const QPoint buttons = view->nodeRect(f.tree().node(ButtonsRoot)).center();
        const QPoint terminals = view->nodeRect(f.tree().node("N000-000")).center();

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, buttons);
        QCOMPARE(f.editing().CleNoeudSelectionne, ButtonsRoot);
        QVERIFY(menus.isEmpty()); // a left release opens no menu

        // The installer right-clicks the node meant: its menu, not the one
        // of the node selected before.
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, terminals);
        QCOMPARE(view->currentNode(), f.tree().node("N000-000"));
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, terminals);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.first(), (QList<E>{E::MnuVoirProgrammation}));
        QCOMPARE(f.editing().CleNoeudSelectionne, QString("N000-000"));

        // Under the lock a right press elsewhere is refused like a click, and
        // its release opens no menu.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, buttons);
        QVERIFY(f.choose(ButtonsRoot, E::MnuAjouterBouton));
        QVERIFY(f.choose("N004-002-001-000", E::MnuAjoutFonction));
        menus.clear();
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, terminals);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, terminals);
        QVERIFY(menus.isEmpty());
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.editing().CleNoeudSelectionne, QString("N004-002-001-000"));
        QCOMPARE(view->currentNode(), f.tree().node("N004-002-001-000"));
    }

    // The relay selection of terminal 3's timer confirmed while the command
    // editor is open on terminal 5: the command confirmed then is terminal 5's.
    void aRelayResultNeverMovesACommandToItsInput_data()
    {
        QTest::addColumn<bool>("creation");
        QTest::newRow("new command") << true;
        QTest::newRow("kind changed") << false;
    }
    void aRelayResultNeverMovesACommandToItsInput()
    {
        QFETCH(bool, creation);
        EditingFixture f;
        f.load({"31 T3 Tempo o1.1", "1 T5 ActiveCondition c6"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, TempoOn3, E::MnuAjoutSortie));
        QPointer<FrmTorvikEditionSortie> relays = editors.launcher.relaySelection();
        QVERIFY(relays);
        QVERIFY(chooseFromMenu(f, creation ? Terminal5 : ConditionOn5, creation ? E::MnuAjoutFonction : E::MnuModifFonction));
        QPointer<FrmTorvikEditionCommande> command = editors.launcher.commandEditor();
        QVERIFY(command);

        QTest::mouseClick(relays->CmdOk, Qt::LeftButton); // no change
        QTRY_VERIFY(!relays);
        if (creation)
            confirmKind(command, CommandKind::ActiveCondition, "CmbConditionChoix", 5); // shown after condition 6
        else
            confirmKind(command, CommandKind::EteindGroupe, "CmbGroupeExtinction", 2);
        QTRY_VERIFY(!command);

        QCOMPARE(stepsOnTerminal(f, 3), 1); // the timer's output, and nothing more
        QCOMPARE(stepsOnTerminal(f, 5), creation ? 2 : 1);
        QVERIFY(f.prompter.messages.isEmpty());
        QVERIFY(f.sameAsRebuilt());
    }

    // The command editor open on a command: the command cannot be deleted
    // or opened again, and when its step is taken by another command behind
    // its back its OK writes nothing.
    void theCommandEditorNeverRewritesAnotherCommandsStep()
    {
        EditingFixture f;
        f.load({"1 T5 ActiveCondition c5"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, ConditionOn5, E::MnuModifFonction));
        QPointer<FrmTorvikEditionCommande> command = editors.launcher.commandEditor();
        QVERIFY(command);
        const QList<E> offered = menuOf(f, ConditionOn5);
        QVERIFY(!offered.contains(E::MnuSupprimerCommande));
        QVERIFY(!offered.contains(E::MnuModifFonction));

        // Freed and taken by a switch-off on the same terminal all the same.
        f.programSteps().SupprimerPasDeProgramme(1);
        TypeCommandeEnCours other;
        other.ZoneType = 9;
        other.ZoneEx = 5;
        other.Type = 4;
        other.Fonction = 16;
        other.NumCommande = 8;
        other.Remarques = CommandKind::EteindGroupe;
        other.ActivePart[2] = 1;
        QCOMPARE(f.programSteps().allocate(other).steps, QList<qint16>{1});
        const QString before = f.steps.snapshot();

        confirmKind(command, CommandKind::ActiveCondition, "CmbConditionChoix", 7);
        QTRY_VERIFY(!command);
        QCOMPARE(f.steps.snapshot(), before);
        QCOMPARE(f.prompter.messageTexts(), QStringList{NoLongerOwnedText});
        QVERIFY(f.editing().navigationFree());
    }

    // The input-type dialog of terminal 3 confirmed while the command editor
    // is open on terminal 5: terminal 5's new step keeps terminal 5's type.
    void theInputTypeDialogNeverTypesAnotherTerminal()
    {
        EditingFixture f;
        f.load({"20 T3:1 ActiveCondition c5"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, "N001-000-003-000", E::MnuModifieTypeZone));
        QPointer<FrmTorvikTypeZone> type = editors.launcher.inputTypeEditor();
        QVERIFY(type);
        QVERIFY(chooseFromMenu(f, Terminal5, E::MnuAjoutFonction));
        QPointer<FrmTorvikEditionCommande> command = editors.launcher.commandEditor();
        QVERIFY(command);

        QTest::mouseClick(type->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!type || !type->isVisible());
        confirmKind(command, CommandKind::ActiveCondition, "CmbConditionChoix", 6);
        QTRY_VERIFY(!command);
        QCOMPARE(f.steps.row(1).value("ZoneEx").toInt(), 5);
        QCOMPARE(f.steps.row(1).value("Type").toInt(), 4);
        QCOMPARE(f.steps.row(20).value("Type").toInt(), 1);
        QVERIFY(f.sameAsRebuilt());
    }

    // The terminal's programming cannot go while its type dialog is open,
    // and a step that became another input's all the same is not typed.
    void theInputTypeDialogNeverTypesAStepThatIsNoLongerItsTerminals()
    {
        EditingFixture f;
        f.load({"20 T3:1 ActiveCondition c5"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, "N001-000-003-000", E::MnuModifieTypeZone));
        QPointer<FrmTorvikTypeZone> type = editors.launcher.inputTypeEditor();
        QVERIFY(type);
        QVERIFY(!menuOf(f, "N001-000-003-000").contains(E::MnuSupprimerBorne));
        QVERIFY(!menuOf(f, "N016-000-003-000-001-000-000-020").contains(E::MnuSupprimerCommande));

        f.steps.exec("UPDATE [Boucles] SET ZoneEx = 5, Type = 4 WHERE Boucle = 20");
        QTest::mouseClick(type->typePictures[3], Qt::LeftButton);
        QTest::mouseClick(type->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!type || !type->isVisible());
        QCOMPARE(f.steps.row(20).value("Type").toInt(), 4);
        QCOMPARE(f.prompter.messageTexts(), QStringList{NoLongerOwnedText});
        QVERIFY(f.tree().find("N001-000-003-000")); // the node keeps its type too
    }

    // One command editor at a time, and none left once the window closed.
    void aSecondCommandEditorIsNotOffered()
    {
        EditingFixture f;
        f.load({"1 T5 ActiveCondition c5"});
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, ConditionOn5, E::MnuModifFonction));
        QPointer<FrmTorvikEditionCommande> first = editors.launcher.commandEditor();
        QVERIFY(first);
        QVERIFY(!chooseFromMenu(f, ConditionOn5, E::MnuModifFonction));
        QCOMPARE(editors.launcher.commandEditor(), first.data());
        {
            CloseRequest::ProgramClose byProgram;
            QVERIFY(f.form->close());
        }
        QTRY_VERIFY(!first || first->isUnloaded());
    }

    // Down from the clicked command: the menu key's Delete deletes the
    // command shown, not the one clicked before.
    void theKeyboardActsOnTheNodeItShows_data()
    {
        QTest::addColumn<int>("menuKey");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theKeyboardActsOnTheNodeItShows()
    {
        QFETCH(int, menuKey);
        QFETCH(int, modifiers);
        EditingFixture f;
        f.load({"1 T5 ActiveCondition c6", "2 T5 ActiveCondition c5"}); // shown in this order
        const QString a = ConditionOn5;
        const QString b = "N016-000-005-000-002-000-000-002";
        StructureTreeView *view = shownTree(f);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centreOf(f, a));
        QCOMPARE(f.editing().CleNoeudSelectionne, a);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentNode(), f.tree().node(b));
        QCOMPARE(f.editing().CleNoeudSelectionne, b);

        QList<E> offered;
        StructureWindowEditing::setMenuChooser([&](const QList<E> &entries) {
            offered = entries;
            return std::optional<E>(E::MnuSupprimerCommande);
        });
        f.prompter.answerMessage(Prompter::Yes);
        QTest::keyClick(view, Qt::Key(menuKey), Qt::KeyboardModifiers(modifiers));
        QVERIFY(offered.contains(E::MnuSupprimerCommande));
        QVERIFY(f.tree().find(a));
        QVERIFY(!f.tree().find(b));
        QCOMPARE(f.steps.row(2).value("Fonction").toInt(), 0);
        QCOMPARE(f.steps.row(1).value("Fonction").toInt(), 16);
    }

    // Under the lock a key cannot leave the node under edit; the refusal
    // does not swallow the next right-click's menu.
    void aKeyMoveIsRefusedUnderTheLock()
    {
        EditingFixture f;
        f.load({"1 T5 ActiveCondition c5"});
        StructureTreeView *view = shownTree(f);
        QVERIFY(f.choose(Terminal5, E::MnuAjoutFonction)); // the stand-in editor holds it
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(f.prompter.messages.size(), 1);
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal5);
        QCOMPARE(view->currentNode(), f.tree().node(Terminal5));
        bool menu = false;
        StructureWindowEditing::setMenuChooser([&](const QList<E> &) {
            menu = true;
            return std::optional<E>();
        });
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, centreOf(f, Terminal5));
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, centreOf(f, Terminal5));
        QVERIFY(menu);
    }

    // A drag with the left button held, from the node pressed onto
    // another: the node shown selected stays the one the press chose, and
    // the menu key's Delete deletes that node. Under the lock held by a new
    // timer, a press elsewhere is refused and the timer stays shown.
    void aDragActsOnTheNodeItShows_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        const QString a = ConditionOn5;
        QTest::newRow("no lock") << false << a << a << false;
        QTest::newRow("locked, pressed elsewhere") << true << a << NewTimerOn5 << true;
        QTest::newRow("locked, pressed on the locked node") << true << NewTimerOn5 << NewTimerOn5 << false;
    }
    void aDragActsOnTheNodeItShows()
    {
        QFETCH(bool, locked);
        QFETCH(QString, pressed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        EditingFixture f;
        f.load({"1 T5 ActiveCondition c6", "2 T5 ActiveCondition c5"});
        const QString a = ConditionOn5;
        const QString b = "N016-000-005-000-002-000-000-002";
        if (locked) {
            f.addCommand(Terminal5, "Tempo");
            QVERIFY(!f.editing().navigationFree());
            QCOMPARE(f.editing().lockedNodeKey(), NewTimerOn5);
        }
        StructureTreeView *view = shownTree(f);
        QWidget *viewport = view->viewport();
        const QPoint from = centreOf(f, pressed);
        const QPoint to = centreOf(f, b);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        for (const QPoint at : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);

        QStringList expectedMessages;
        if (refused)
            expectedMessages << TexteTraduction(EditingMessage::FinishEditFirst);
        QCOMPARE(f.prompter.messageTexts(), expectedMessages);
        QCOMPARE(view->currentNode(), f.tree().node(shown));
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(view->structureModel()->nodeOf(selected.first()), f.tree().node(shown));
        QCOMPARE(f.editing().CleNoeudSelectionne, shown);

        f.prompter.answerMessage(Prompter::Yes);
        QVERIFY(chooseFrom([&] { QTest::keyClick(view, Qt::Key_Menu); }, E::MnuSupprimerCommande));
        QVERIFY(!f.tree().find(shown));
        for (const QString &other : {a, b, NewTimerOn5}) {
            if (other != shown && (locked || other != NewTimerOn5))
                QVERIFY2(f.tree().find(other), qPrintable(other));
        }
        QCOMPARE(f.steps.row(1).value("Fonction").toInt(), shown == a ? 0 : 16);
        QCOMPARE(f.steps.row(2).value("Fonction").toInt(), 16);
        // The input of the deleted command is shown and acted on next.
        QCOMPARE(f.editing().CleNoeudSelectionne, Terminal5);
        QCOMPARE(view->currentNode(), f.tree().node(Terminal5));
        QVERIFY(f.editing().navigationFree());
    }

    // The kind pictures are reached with Tab and chosen with Space or Enter.
    void theKindPicturesAnswerTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }
    void theKindPicturesAnswerTheKeyboard()
    {
        QFETCH(int, key);
        EditingFixture f;
        f.load();
        RealEditors editors;
        QVERIFY(chooseFromMenu(f, Terminal5, E::MnuAjoutFonction));
        QPointer<FrmTorvikEditionCommande> command = editors.launcher.commandEditor();
        QVERIFY(command);
        QVERIFY(QTest::qWaitForWindowActive(command));
        for (CommandKind kind : {CommandKind::Tempo, CommandKind::RetourClavier, CommandKind::ActiveCondition}) {
            ClickablePicture *picture = command->pictures[int(kind)];
            QVERIFY(picture->focusPolicy() & Qt::TabFocus);
            picture->setFocus(Qt::TabFocusReason);
            QTest::keyClick(picture, Qt::Key(key));
            QVERIFY(command->frames[int(kind)]->isVisibleTo(command));
        }
        QTest::mouseClick(command->CmdAnnuler, Qt::LeftButton);
    }
};

QTEST_MAIN(TestEditingInterleavings)
#include "tst_editinginterleavings.moc"
