#include "groupsfixture.h"
#include "recordinghandback.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/variables.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/groups/forms/groupwindows.h"
#include "torvik/groups/forms/relaygroupwindow.h"
#include "torvik/structure/torvikstate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace GroupsFixture;

namespace {

void keyTick(QListWidget *list, int relay)
{
    list->setFocus();
    list->setCurrentRow(relay);
    QTest::keyClick(list, Qt::Key_Space);
}

FrmTorvikEditionCommande *openCommandEditor(const QString &pasAssocie)
{
    pointAt("T1");
    CommandEditorInput input;
    input.Fonction = CommandEditorMode::Modification;
    input.PasAssocie = pasAssocie;
    input.P_CleNoeud = QStringLiteral("N000-000-904-007");
    return FrmTorvikEditionCommande::openWindow(nullptr, input, nullptr);
}

QStringList entries(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << QStringLiteral("%1=%2").arg(box->itemText(i)).arg(box->itemData(i).toInt());
    return list;
}

// What each test starts from: a scratch program folder, scripted answers
// and a customer file of program steps.
struct Scene
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    StepFixture fixture{env};
};

} // namespace

// The group editor windows: ticks by mouse and keyboard, moving between
// groups, Ok and Annuler, the command editor's lists and its closing.
class TestRelayGroupWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GroupWindows::install(); }
    void init() { TorvikState::reset(); }

    // A tick changed with the keyboard is a change as a mouse tick is.
    void ticksByMouseOrKeyboardAreWrittenOnOk_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }
    void ticksByMouseOrKeyboardAreWrittenOnOk()
    {
        QFETCH(bool, keyboard);
        Scene s;
        loadSharedNames();
        clearWriteFlags(s.fixture);
        QPointer<RelayGroupWindow> form = RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff);
        QVERIFY(showActive(form));
        QTest::mouseClick(form->CmdQEL[2], Qt::LeftButton);
        QVERIFY(!form->ImgQel[2]->isVisible());
        if (keyboard)
            keyTick(form->LstSortie, 3);
        else
            clickTick(form->LstSortie, 3);
        QCOMPARE(form->LstSortie->item(3)->checkState(), Qt::Checked);
        QVERIFY(form->ImgQel[2]->isVisible());
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(relayRow(s.fixture, 1), QString("20|1"));
        QVERIFY(s.prompter.messages.isEmpty());
    }

    // Pressing a name box (any mouse button) or clicking a group image
    // writes the group left at once; Annuler keeps that write and drops the
    // current group's change.
    void movingToAnotherGroupWritesTheGroupLeft_data()
    {
        QTest::addColumn<bool>("byImage");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("name box, left") << false << Qt::LeftButton;
        QTest::newRow("name box, right") << false << Qt::RightButton;
        QTest::newRow("image") << true << Qt::LeftButton;
    }
    void movingToAnotherGroupWritesTheGroupLeft()
    {
        QFETCH(bool, byImage);
        QFETCH(Qt::MouseButton, button);
        Scene s;
        loadSharedNames();
        clearWriteFlags(s.fixture);
        s.fixture.exec("UPDATE GroupeConfig SET SortieActivee = ? WHERE [N°] = 9", {relayString({1})});
        QPointer<RelayGroupWindow> form = RelayGroupWindow::openWindow(RelayGroupKind::RemoteSwitch);
        QVERIFY(showActive(form));
        QCOMPARE(form->TxtNomGroupe.size(), 3);
        clickTick(form->LstSortie, 7);
        // (No context menu in the test: it would wait for a choice.)
        form->TxtNomGroupe[1]->setContextMenuPolicy(Qt::NoContextMenu);
        if (byImage)
            QTest::mouseClick(form->ImgGroupe[1], button);
        else
            QTest::mouseClick(form->TxtNomGroupe[1], button);
        QCOMPARE(relayRow(s.fixture, 8), QString("8|1"));
        QCOMPARE(form->editor().group(), 1);
        QCOMPARE(form->LstSortie->item(0)->checkState(), Qt::Checked);
        QCOMPARE(form->LstSortie->item(7)->checkState(), Qt::Unchecked);
        // The connector follows the group: its first stroke at the image's height.
        QCOMPARE(form->Line1[0]->geometry().center().y(), form->ImgGroupe[1]->geometry().center().y());
        clickTick(form->LstSortie, 1);
        QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(relayRow(s.fixture, 9), QString("1|0"));
        QVERIFY(s.prompter.messages.isEmpty());
    }

    // Typed names: every name row of the kind gets the to-write flag on Ok,
    // none on Annuler, and the module ticks shown come back from the
    // working selection.
    void typedNamesAreWrittenOnOkOnly_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("names");
        QTest::newRow("ok") << true << "Extinction 1:1|Ex'; --:1|Extinction 3:1|Extinction 4:1";
        QTest::newRow("annuler") << false << "Extinction 1:0|Extinction 2:0|Extinction 3:0|Extinction 4:0";
    }
    void typedNamesAreWrittenOnOkOnly()
    {
        QFETCH(bool, ok);
        QFETCH(QString, names);
        Scene s;
        loadSharedNames();
        clearWriteFlags(s.fixture);
        QPointer<RelayGroupWindow> form = RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff);
        QVERIFY(showActive(form));
        QLineEdit *box = form->TxtNomGroupe[1];
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, "Ex'; --");
        QTest::keyClicks(box, "1234567890"); // the box takes 16 characters at most
        QCOMPARE(box->text(), QString("Ex'; --123456789"));
        box->setSelection(7, 9);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::mouseClick(ok ? form->CmdOk : form->CmdAnnuler, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(switchOffNames(s.fixture), names);
        QCOMPARE(Variables::NomGroupeCondition.value(2), ok ? QString("Ex'; --") : QString("Extinction 2"));
        QCOMPARE(relayRow(s.fixture, 1), QString("-|0"));
    }

    // With the command editor open: its button opens the group editor on the
    // group chosen there, and Ok rebuilds its list with the new names, the
    // item data and the position it had.
    void theCommandEditorsListIsRebuiltOnOk()
    {
        Scene s;
        s.fixture.use(QString("1 T1 TelerupteurMultiRelais g3"));
        loadSharedNames();
        QPointer<FrmTorvikEditionCommande> command = openCommandEditor("001");
        QCOMPARE(command->CmbGroupeTelerupteur->currentIndex(), 3);
        const QStringList before = entries(command->CmbGroupeTelerupteur);
        QTest::mouseClick(command->CmdVoirGroupeTelerupteur, Qt::LeftButton);
        QPointer<RelayGroupWindow> form = RelayGroupWindow::instance(RelayGroupKind::RemoteSwitch);
        QVERIFY(form);
        QCOMPARE(form->editor().group(), 2);
        QTest::mouseClick(command->CmdVoirGroupeTelerupteur, Qt::LeftButton);
        QCOMPARE(RelayGroupWindow::instance(RelayGroupKind::RemoteSwitch), form.data()); // not loaded again
        form->TxtNomGroupe[2]->selectAll();
        QTest::keyClicks(form->TxtNomGroupe[2], "Garage");
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        QCOMPARE(entries(command->CmbGroupeTelerupteur),
                 QStringList({before[0], "Télérupteur 1=1", "Télérupteur 2=2", "Garage=3"}));
        QCOMPARE(command->CmbGroupeTelerupteur->currentIndex(), 3);
        QCOMPARE(remoteSwitchNames(s.fixture), QString("Télérupteur 1:1|Télérupteur 2:1|Garage:1"));
        command->unload();
        QTRY_VERIFY(!command);
    }

    // A command editor list with more groups than names cannot be rebuilt:
    // Ok reports it and the window stays open with its writes done.
    void aListTooLongForTheNamesIsReported()
    {
        Scene s;
        s.fixture.use(QString("1 T1 EteindGroupe"));
        loadSharedNames();
        QPointer<FrmTorvikEditionCommande> command = openCommandEditor("001");
        command->editor().rebuildGroupList(EditorList::GroupeExtinction, {"a", "b", "c", "d", "e"});
        QPointer<RelayGroupWindow> form = RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff);
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY(s.prompter.messageTexts().first().contains("Routine Name : (CmdOk_Click)"));
        QVERIFY(s.prompter.messageTexts().first().contains("Module Name : (FrmConfigGroupeExtinction)"));
        QVERIFY(form);
        form->close();
        command->unload();
        QTRY_VERIFY(!command && !form);
    }

    // The command editor's closing closes the group editor loaded last; a
    // group editor loaded before the command editor stays.
    void theCommandEditorClosesTheGroupEditorLoadedLast_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("left");
        QTest::newRow("switch-off after it") << "C S" << "";
        QTest::newRow("remote-switch after it") << "C R" << "";
        QTest::newRow("remote-switch, then switch-off") << "C R S" << "";
        QTest::newRow("switch-off, then remote-switch") << "C S R" << "S";
        QTest::newRow("switch-off before it") << "S C" << "S";
    }
    void theCommandEditorClosesTheGroupEditorLoadedLast()
    {
        QFETCH(QString, order);
        QFETCH(QString, left);
        Scene s;
        s.fixture.use(QString("1 T1 EteindGroupe"));
        loadSharedNames();
        QPointer<FrmTorvikEditionCommande> command;
        for (const QString &window : order.split(' ')) {
            if (window == "C")
                command = openCommandEditor("001");
            else
                RelayGroupWindow::openWindow(window == "S" ? RelayGroupKind::SwitchOff : RelayGroupKind::RemoteSwitch);
        }
        command->unload();
        QTRY_VERIFY(!command);
        QCOMPARE(bool(RelayGroupWindow::instance(RelayGroupKind::SwitchOff)), left.contains('S'));
        QCOMPARE(bool(RelayGroupWindow::instance(RelayGroupKind::RemoteSwitch)), left.contains('R'));
        for (RelayGroupKind kind : {RelayGroupKind::SwitchOff, RelayGroupKind::RemoteSwitch}) {
            if (RelayGroupWindow *open = RelayGroupWindow::instance(kind))
                open->close();
        }
        QVERIFY(s.prompter.messages.isEmpty());
    }
};

QTEST_MAIN(TestRelayGroupWindow)
#include "tst_relaygroupwindow.moc"
