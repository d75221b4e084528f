/*
 * Tests the command editor window by opening it through openWindow with a prepared input and a
 * recording handback, driving it with simulated clicks, list picks and typing, then checking what
 * is handed back, what the step rows hold and what the window shows. Every test builds its own
 * TestEnvironment and StepFixture, and init resets the shared state first, so the shared command
 * record CommandeEnCours starts each test empty. The data-driven test gives each case as step
 * texts, short action strings read by act, the expected handback text and the column changes
 * expected on the main steps. Tests that close the window wait for a QPointer to turn null, which
 * only happens once the form is destroyed.
 */
#include "recordinghandback.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/translation.h"
#include "common/variables.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/steplist.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Turns "key=value key=value" into a map, taking everything after the first '=' as the value, so
// "Nom=a=b" gives Nom -> "a=b". Splitting on spaces means no value can hold a space; empty text
// gives an empty map.
QVariantMap columns(const QString &text)
{
    QVariantMap map;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        map.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return map;
}

// Lays the changes over the row read before the action, then requires the same set of columns and
// equal values. Example: before Twr=0, changes Twr=1, so the row read afterwards must hold Twr 1.
void compareRows(const QVariantMap &actual, QVariantMap expected, const QVariantMap &changes)
{
    for (auto [k, v] : changes.asKeyValueRange())
        expected.insert(k, v);
    // The column sets are compared first, so an added or missing column fails before any value is
    // looked at.
    QCOMPARE(actual.keys(), expected.keys());
    for (auto [k, v] : expected.asKeyValueRange()) {
        // Values are compared as text, so a number read from the database matches the same number
        // written in the change text.
        if (actual.value(k).toString() != v.toString())
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3").arg(k, actual.value(k).toString(), v.toString())));
    }
}

// Builds the input in Creation or Modification mode with a fixed node key and the shared command
// record, and returns the opened form; callers hold it in a QPointer to notice its deletion.
FrmTorvikEditionCommande *openEditor(const QString &pasAssocie, bool creation, EditorHandback *handback)
{
    CommandEditorInput input;
    input.Fonction = creation ? CommandEditorMode::Creation : CommandEditorMode::Modification;
    input.PasAssocie = pasAssocie;
    input.P_CleNoeud = QStringLiteral("N000-000-904-007");
    input.command = CommandeEnCours; // the opener describes the node
    return FrmTorvikEditionCommande::openWindow(nullptr, input, handback);
}

// Looks through every list in AllLists for the combo with that object name; an unknown name stops
// the whole run with qFatal instead of failing one row.
QComboBox *comboNamed(FrmTorvikEditionCommande *form, const QString &name)
{
    for (EditorList which : AllLists) {
        if (form->combo(which)->objectName() == name)
            return form->combo(which);
    }
    qFatal("no list %s", qPrintable(name));
}

// A user's choice of an entry by its number.
void pick(QComboBox *box, int itemData)
{
    // findData gives -1 when no entry carries the number, and the check then records a failure
    // before any index is set.
    const int at = box->findData(itemData);
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    // setCurrentIndex alone does not emit activated, the user-choice signal, so it is emitted here
    // to make the form react as to a real pick.
    emit box->activated(at);
}

// Types a text over the box's text as the installer would (also letters
// that have no key of their own, such as accented ones).
void retype(QLineEdit *box, const QString &text)
{
    // The selection makes the committed text replace the whole content, as overtyping does.
    box->selectAll();
    QInputMethodEvent typed;
    // The commit string goes through the box's normal input handling, so any filtering applies as
    // for real typing; a later test shows "2x5" arriving as "25".
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

// "kind:<word>", "pick:<list>=<item data>", "type:TxtTempo=<text>", "type:TxtRetourClavier=<text>"
void act(FrmTorvikEditionCommande *form, const QString &action)
{
    const QString verb = action.section(':', 0, 0);
    // section with only a start index keeps the rest, so a typed text may itself contain ':' or
    // '='.
    const QString what = action.section(':', 1);
    if (verb == "kind") {
        const std::optional<CommandKind> kind = CommandKindWord::fromText(what).kind();
        QVERIFY(kind);
        // An unknown kind word fails the check instead of clicking a picture.
        QTest::mouseClick(form->pictures[int(*kind)], Qt::LeftButton);
    } else if (verb == "pick") {
        pick(comboNamed(form, what.section('=', 0, 0)), what.section('=', 1).toInt());
    } else if (verb == "type") {
        // Any "type:" target not starting with TxtTempo goes to the keypad text box.
        retype(what.startsWith("TxtTempo") ? form->TxtTempo : form->TxtRetourClavier, what.section('=', 1));
    } else {
        QFAIL(qPrintable("unknown action " + action));
    }
}

} // namespace

class TestFrmTorvikEditionCommande : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so no row sees state left by another.
    void init() { TorvikState::reset(); }

    void eachKindLoadsChangesAndConfirms_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pasAssocie");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("changes"); // of every listed main step

        // The change texts hold the columns expected to differ on each main step; Twr=1 marks rows
        // written by the editor.
        QTest::newRow("remote switch for one relay: a condition")
            << QStringList{"1 T1 Telerupteur1Relais o1.4"} << "T1" << "001" << QStringList{"pick:CmbCondition=5"}
            << "ModificationParamètre;5;0"
            << "ActivePart5=1 JourSortieQel=0 JourSortieZoneQel=0 NuitSortieQel=1 NuitSortieZoneQel=4 Twr=1";
        QTest::newRow("timer: another duration") << QStringList{"1 T1 Tempo d30 o2.3"} << "T1" << "001"
                                                 << QStringList{"type:TxtTempo=45"} << "ModificationParamètre;0;0"
                                                 << "JourSortieDuree=45 Twr=1";
        QTest::newRow("timer: the longest duration") << QStringList{"1 T1 Tempo c6 d30 o2.3"} << "T1" << "001"
                                                     << QStringList{"type:TxtTempo=65000"} << "ModificationParamètre;6;0"
                                                     << "NuitSortieDuree=65000 Twr=1";
        // The second step carries "second:", so whatever the step list holds, its row is expected
        // unchanged.
        QTest::newRow("switch-off group: another group")
            << QStringList{"1 R1.1 EteindGroupe c1", "2 R1.1 second:1 Fonction=15 Delai=2 Domotique=2 ActivePart1=1 "
                                                     "ActivePart2=1 ActivePart3=1 ActivePart4=1 ActivePart5=1 "
                                                     "ActivePart6=1 ActivePart7=1 ActivePart8=1"}
            << "R1.1" << "001" << QStringList{"pick:CmbGroupeExtinction=3"} << "ModificationParamètre;3;0"
            << "ActivePart1=0 ActivePart3=1 Twr=1";
        QTest::newRow("group remote switch: another group")
            << QStringList{"1 B3 TelerupteurMultiRelais g1 Nom=0123456789ABCDEF"} << "B3" << "001"
            << QStringList{"pick:CmbGroupeTelerupteur=2"} << "ModificationParamètre;0;2"
            << "JourSireneExt=0 JourFlash=1 Twr=1";
        // An apostrophe, accented letters, a semicolon and quotes must reach the row unchanged.
        QTest::newRow("keypad text: another text")
            << QStringList{"1 T4 RetourClavier Nom=Bonjour Delai=7"} << "T4" << "001"
            << QStringList{"type:TxtRetourClavier=L'été;\"12\""} << "ModificationParamètre;0;0"
            << "Nom=L'été;\"12\" Twr=1";
        QTest::newRow("condition to activate: another condition")
            << QStringList{"1 T1 ActiveCondition c5"} << "T1" << "001" << QStringList{"pick:CmbConditionChoix=8"}
            << "ModificationParamètre;8;0" << "ActivePart5=0 ActivePart8=1 Twr=1";
        // Changing the kind gives ModificationCommande instead of ModificationParamètre, and no
        // column change is expected on any step.
        QTest::newRow("timer becomes a switch-off group")
            << QStringList{"1 T1 Tempo d30 o2.3"} << "T1" << "001"
            << QStringList{"kind:EteindGroupe", "pick:CmbGroupeExtinction=4"} << "ModificationCommande;4;0" << "";
    }
    void eachKindLoadsChangesAndConfirms()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, input);
        QFETCH(QString, pasAssocie);
        QFETCH(QStringList, actions);
        QFETCH(QString, result);
        QFETCH(QString, changes);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(steps);
        // With every Twr at 0 first, a Twr of 1 afterwards can only come from the editor's writes.
        fixture.exec("UPDATE [Boucles] SET Twr = 0");
        QList<QVariantMap> before;
        // Rows of steps 1 to 3 are kept so steps the editor must not touch are checked as well.
        for (int step = 1; step <= 3; ++step)
            before << fixture.row(step);
        pointAt(input);
        RecordingHandback handback;
        QPointer<FrmTorvikEditionCommande> form = openEditor(pasAssocie, false, &handback);
        for (const QString &action : actions)
            act(form, action);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        // No message shown means the confirmation passed the form's checks.
        QCOMPARE(prompter.messageTexts(), QStringList());
        QTRY_VERIFY(!form);
        QCOMPARE(handback.commands.size(), 1);
        // The second field follows the condition or switch-off group chosen, as
        // pick:CmbCondition=5 gives ModificationParamètre;5;0, and the third the remote-switch
        // group, as pick:CmbGroupeTelerupteur=2 gives ;0;2.
        QCOMPARE(handback.commands[0].text(), result);
        QCOMPARE(handback.commands[0].P_CleNoeud, QString("N000-000-904-007"));
        const QList<qint16> listed = parseStepList(pasAssocie);
        for (int step = 1; step <= 3; ++step) {
            // A main step is one listed in pasAssocie and not a second step; only those get the
            // changes, the others must equal their rows from before.
            const bool main = listed.contains(qint16(step)) && !steps.value(step - 1).contains("second:");
            compareRows(fixture.row(step), before[step - 1], main ? columns(changes) : QVariantMap());
        }
        // The selection lock is the structure window's: the editor leaves it
        // (a confirmed editor does not report a closing without a result).
        QCOMPARE(handback.closedSessions, QList<int>());
    }

    void theWindowShowsTheLoadedCommand()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.use(QString("1 R2.3 TelerupteurMultiRelais c5 g2"));
        pointAt("R2.3");
        RecordingHandback handback;
        QPointer<FrmTorvikEditionCommande> form = openEditor("001", false, &handback);
        QCOMPARE(form->windowTitle(), TexteTraduction(111));
        QCOMPARE(form->Frame1->title(), TexteTraduction(64));
        const int shown = int(CommandKind::TelerupteurMultiRelais);
        for (int i = 0; i < KindCount; ++i) {
            // Only the frame of the loaded kind shows, while every picture stays usable and no
            // "not available" mark shows for this step.
            QCOMPARE(form->frames[i]->isVisibleTo(form), i == shown);
            QVERIFY(form->pictures[i]->isEnabled());
            QVERIFY(!form->notAvailable[i]->isVisibleTo(form));
        }
        QCOMPARE(form->CmbCondition->currentData().toInt(), 5);
        QCOMPARE(form->CmbGroupeTelerupteur->currentText(), QString("Télérupteur 2"));
        QVERIFY(form->CmbGroupeTelerupteur->isEnabled());
        // Controls of the other kinds are disabled, and the duration box shows "0" for a command
        // with none.
        QVERIFY(!form->CmbGroupeExtinction->isEnabled());
        QVERIFY(!form->TxtTempo->isEnabled());
        QCOMPARE(form->TxtTempo->text(), QString("0"));
        QVERIFY(form->CmdVoirGroupeTelerupteur->isEnabled());
        QVERIFY(!form->CmdVoirGroupeExtinction->isEnabled());
        QVERIFY(form->markerOf(EditorControl::CmbCondition)->isVisibleTo(form));
        QVERIFY(!form->markerOf(EditorControl::TxtTempo)->isVisibleTo(form));
        // unload closes the form without a user action; the check below waits for its deletion.
        form->unload();
        QTRY_VERIFY(!form);
    }

    void aPushButtonRefusesThreeKinds()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        pointAt("B5");
        RecordingHandback handback;
        // Opened in creation mode with no step list, the form starts on the timer frame.
        QPointer<FrmTorvikEditionCommande> form = openEditor(QString(), true, &handback);
        QVERIFY(form->frames[int(CommandKind::Tempo)]->isVisibleTo(form));
        for (CommandKind kind :
             {CommandKind::Telerupteur1Relais, CommandKind::RetourClavier, CommandKind::ActiveCondition}) {
            // For this step the three kinds carry the "not available" mark, and clicking their
            // pictures leaves the timer frame showing.
            QVERIFY(form->notAvailable[int(kind)]->isVisibleTo(form));
            QTest::mouseClick(form->pictures[int(kind)], Qt::LeftButton);
            QVERIFY(form->frames[int(CommandKind::Tempo)]->isVisibleTo(form));
        }
        // A timer at "0" is refused until a duration is typed.
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QCOMPARE(prompter.messageTexts(), QStringList{TexteTraduction(104)});
        // The refused confirmation keeps the form open.
        QVERIFY(form);
        retype(form->TxtTempo, "2x5");
        // The letter is dropped by the box, leaving "25".
        QCOMPARE(form->TxtTempo->text(), QString("25"));
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(handback.commands.value(0).text(), QString("Création;0;0"));
        const TypeCommandeEnCours confirmed = handback.commands.value(0).command;
        QCOMPARE(confirmed.NumCommande, qint16(4));
        QCOMPARE(confirmed.JourSortieDuree, 25);
        QCOMPARE(confirmed.Nom, QString("0123456789ABCDEF"));
    }

    void renamingInAListThroughTheWindow()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Nine empty names give the list an entry 2 to rename.
        Variables::NomGroupeCondition = QStringList(9);
        pointAt("T1");
        RecordingHandback handback;
        QPointer<FrmTorvikEditionCommande> form = openEditor(QString(), true, &handback);
        form->activateWindow();
        // Focus checks need the window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::mouseClick(form->pictures[int(CommandKind::EteindGroupe)], Qt::LeftButton);
        // Clicking the kind's picture moves focus into its group list.
        QTRY_VERIFY(form->CmbGroupeExtinction->hasFocus());
        pick(form->CmbGroupeExtinction, 2);
        QLineEdit *line = form->CmbGroupeExtinction->lineEdit();
        line->selectAll();
        retype(line, "Étage; 'haut'");
        // Typing in the list's line edit renames entry 2 in the shared names at once.
        QCOMPARE(Variables::NomGroupeCondition[2], QString("Étage; 'haut'"));
        line->end(false);
        QTest::keyClicks(line, "xxxxxxxxxx"); // past 16 characters
        // The line keeps at most 16 characters: "Étage; 'haut'" has 13, so only three of the ten
        // x's stay.
        QCOMPARE(line->text().size(), 16);
        form->CmdOk->setFocus(); // leaving the list shows the entry's old name again
        QTRY_COMPARE(form->CmbGroupeExtinction->currentText(), QString("Extinction 2"));
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(prompter.messageTexts(), QStringList());
        // The stored name is the full typed text, not the one the list shows again; entry 2 lands
        // in the row whose Parts column is 3.
        QCOMPARE(fixture.scalar("SELECT Nom FROM [Parts] WHERE [Parts] = 3").toString(),
                 QString("Étage; 'haut'xxx"));
        QCOMPARE(handback.commands.value(0).text(), QString("Création;2;0"));
    }

    // The first three ways report a closing to the handback; an unload from another window does
    // not.
    void cancelAndTheCloseBoxHandNothingBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("navigationFreed");
        QTest::newRow("cancel") << "cancel" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("escape") << "escape" << true;
        QTest::newRow("unloaded by another window") << "unload" << false;
    }
    void cancelAndTheCloseBoxHandNothingBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, navigationFreed);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(QString("1 T1 Tempo d30"));
        // The step snapshot and the Parts names with their Twr are taken before, since the actions
        // below rename a list entry as well as change the command.
        const QString before = fixture.snapshot();
        const QString parts = fixture.scalar("SELECT group_concat(Nom || Twr, '|') FROM [Parts]").toString();
        pointAt("T1");
        RecordingHandback handback;
        QPointer<FrmTorvikEditionCommande> form = openEditor("001", false, &handback);
        retype(form->TxtTempo, "99");
        pick(form->CmbCondition, 6);
        retype(form->CmbCondition->lineEdit(), "Autre nom");
        if (how == "cancel")
            QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        else if (how == "close")
            form->close();
        else if (how == "escape")
            QTest::keyClick(form, Qt::Key_Escape);
        else
            form->unload();
        QTRY_VERIFY(!form);
        // None of the edits is handed back, and neither steps nor Parts names are written.
        QCOMPARE(handback.calls(), 0);
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(fixture.scalar("SELECT group_concat(Nom || Twr, '|') FROM [Parts]").toString(), parts);
        // The structure window frees its selection when told of the closing.
        QCOMPARE(handback.closedSessions, navigationFreed ? QList<int>{0} : QList<int>());
    }

    void theGroupEditorsRenameTheirList()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.use(QString("1 T1 TelerupteurMultiRelais g3"));
        pointAt("T1");
        // The form also opens without a handback.
        QPointer<FrmTorvikEditionCommande> form = openEditor("001", false, nullptr);
        form->rebuildGroupList(EditorList::GroupeTelerupteur, {"Salon", "Cuisine", "Jardin"});
        // Three names give four entries; the loaded group 3 keeps its number and now reads
        // "Jardin".
        QCOMPARE(form->CmbGroupeTelerupteur->count(), 4);
        QCOMPARE(form->CmbGroupeTelerupteur->currentText(), QString("Jardin"));
        QCOMPARE(form->CmbGroupeTelerupteur->currentData().toInt(), 3);
        form->unload();
        QTRY_VERIFY(!form);
    }
};

// Creates the application and runs each private slot, with init before each.
QTEST_MAIN(TestFrmTorvikEditionCommande)
#include "tst_frmtorvikeditioncommande.moc"
