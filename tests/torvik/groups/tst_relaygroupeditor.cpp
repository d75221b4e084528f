/*
 * Exercises RelayGroupEditor directly, without its window, over a fresh customer file per test.
 * Each test builds the editor for one RelayGroupKind and calls load first, giving it the command
 * editor's list position or nullopt when that editor is not open. It then drives the editor with
 * selectGroup, selectModule, setTick, typeName and ok, and reads GroupeConfig, Parts and the
 * shared name lists back with the fixture helpers. Where a test checks which rows were written,
 * clearWriteFlags runs first so that a Twr of 1 can only come from the editor.
 */
#include "groupsfixture.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/translation.h"
#include "common/variables.h"
#include "torvik/groups/relaygroupeditor.h"

#include <QtTest>

using namespace GroupsFixture;

// Registering the types lets them serve as QFETCH columns. The optional separates "no command
// editor" (nullopt) from a list position.
Q_DECLARE_METATYPE(RelayGroupKind)
Q_DECLARE_METATYPE(std::optional<int>)

// The relay group editors' rules on a customer file: where they open, what
// they write and when, and the data they refuse.
class TestRelayGroupEditor : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheCommandEditorsGroup_data()
    {
        QTest::addColumn<RelayGroupKind>("kind");
        QTest::addColumn<std::optional<int>>("commandPosition");
        QTest::addColumn<int>("group");
        // The group opened is the entry position minus one, because entry 0 is the "none" entry.
        // Position 3 gives group 2 and position 2 gives group 1, while nullopt, -1 and 0 all give
        // group 0.
        QTest::newRow("switch-off, no command editor") << RelayGroupKind::SwitchOff << std::optional<int>() << 0;
        QTest::newRow("switch-off, nothing chosen") << RelayGroupKind::SwitchOff << std::optional<int>(-1) << 0;
        QTest::newRow("switch-off, none entry") << RelayGroupKind::SwitchOff << std::optional<int>(0) << 0;
        QTest::newRow("switch-off, fourth entry") << RelayGroupKind::SwitchOff << std::optional<int>(3) << 2;
        QTest::newRow("remote-switch, third entry") << RelayGroupKind::RemoteSwitch << std::optional<int>(2) << 1;
        QTest::newRow("remote-switch, none entry") << RelayGroupKind::RemoteSwitch << std::optional<int>(0) << 0;
    }
    void opensOnTheCommandEditorsGroup()
    {
        QFETCH(RelayGroupKind, kind);
        QFETCH(std::optional<int>, commandPosition);
        QFETCH(int, group);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        loadSharedNames();
        // Each group's own relay tells which row was read.
        const int first = kind == RelayGroupKind::SwitchOff ? 1 : 8;
        for (int g = 0; g < 4; ++g)
            fixture.exec("UPDATE GroupeConfig SET SortieActivee = ? WHERE [N°] = ?", {relayString({g + 1}), first + g});
        RelayGroupEditor editor(kind, fixture.path());
        editor.load(commandPosition);
        QCOMPARE(editor.group(), group);
        // The relay string shown matches one row's own string, which proves that row was loaded
        // for the group.
        QCOMPARE(editor.relayString(), relayString({group + 1}));
        QVERIFY(editor.ticked(group));
        // Item 0 is the translated label, the relay number and the first relay's name in
        // parentheses.
        QCOMPARE(editor.relayItem(0), TexteTraduction(34) + " 1 (QEL 1 - Relais 1)");
        QVERIFY(prompter.messages.isEmpty());
    }

    // Group and relay names from the file are cut to what their boxes take.
    void namesAreBoundedOnRead()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        loadSharedNames();
        // SQLite's printf with a precision on %c repeats the character, so each name is a million
        // 'r's.
        fixture.exec("UPDATE RelaisHelvan SET Nom = printf('%.*c', 1000000, 'r')");
        fixture.exec("UPDATE [Parts] SET Nom = printf('%.*c', 1000000, 'g')");
        RelayGroupEditor editor(RelayGroupKind::SwitchOff, fixture.path());
        editor.load(std::nullopt);
        QVERIFY(prompter.messages.isEmpty());
        // The relay name is cut to 16 characters.
        QCOMPARE(editor.relayItem(0), TexteTraduction(34) + " 1 (" + QString(16, 'r') + ")");
        // Group names from Parts are cut to 16 characters as well.
        QCOMPARE(editor.names().first(), QString(16, 'g'));
    }

    // A relay selection is written when the user moves to another group and
    // on Ok; Annuler (dropping the editor) writes nothing more.
    void relaysAreWrittenOnAChangeOfGroupAndOnOk()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        loadSharedNames();
        clearWriteFlags(fixture);
        // Group 2 (row N° 2) starts with relays 3 and 100. Relay 100 lies past the editor's slots
        // and must survive any write.
        fixture.exec("UPDATE GroupeConfig SET SortieActivee = ? WHERE [N°] = 2", {relayString({3, 100})});
        {
            RelayGroupEditor editor(RelayGroupKind::SwitchOff, fixture.path());
            editor.load(std::nullopt);
            // Tick index 1 in module 0 is relay 0×8+1+1 = 2.
            editor.setTick(1, true); // module 1, relay 2
            // A tick alone writes nothing.
            QCOMPARE(relayRow(fixture, 1), QString("-|0"));
            // The same group again: written, and shown as it was.
            editor.selectGroup(0, RelayGroupEditor::GroupSelector::Image);
            // Choosing the same group again writes it, with Twr set to 1.
            QCOMPARE(relayRow(fixture, 1), QString("2|1"));
            QCOMPARE(editor.relayString(), relayString({2}));
            QVERIFY(!editor.relaysChanged());
            // Twr is reset so that the "|1" at the next check shows row 1 was written again when
            // it was left through the name box.
            fixture.exec("UPDATE GroupeConfig SET Twr = 0 WHERE [N°] = 1");
            editor.setTick(1, true);
            editor.selectGroup(1, RelayGroupEditor::GroupSelector::NameBox);
            QCOMPARE(relayRow(fixture, 1), QString("2|1"));
            // The editor now shows group 2's stored string, including relay 100 beyond its slots.
            QCOMPARE(editor.relayString(), relayString({3, 100}));
            editor.selectModule(4);
            editor.setTick(7, true); // module 5, relay 8
            // Dropped without Ok: the second group's change is lost.
        }
        // Row 2 is unchanged: the tick on module 5 was never written.
        QCOMPARE(relayRow(fixture, 2), QString("3,100|0"));

        RelayGroupEditor editor(RelayGroupKind::SwitchOff, fixture.path());
        editor.load(std::nullopt);
        // Moving from group 1 (row 1), whose relays are unchanged, to group 2, which is then
        // ticked.
        editor.selectGroup(1, RelayGroupEditor::GroupSelector::Image);
        editor.selectModule(4);
        editor.setTick(7, true);
        QVERIFY(editor.moduleMarked(4));
        QVERIFY(editor.ok());
        // Characters 65 to 128 are kept as they were.
        QCOMPARE(relayRow(fixture, 2), QString("3,40,100|1"));
        QCOMPARE(relayRow(fixture, 3), QString("-|0"));
        // Ok with unchanged names leaves every Parts row's Twr at 0.
        QCOMPARE(switchOffNames(fixture), QString("Extinction 1:0|Extinction 2:0|Extinction 3:0|Extinction 4:0"));
        QVERIFY(prompter.messages.isEmpty());
    }

    void selectionButtonsSetTheShownModuleOnly()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        RelayGroupEditor editor(RelayGroupKind::RemoteSwitch, fixture.path());
        editor.load(std::nullopt);
        editor.selectModule(1);
        // Module 1 shows relays 1×8+1 to 1×8+8, that is 9 to 16.
        editor.selectAll();
        QCOMPARE(editor.relayString(), relayString({9, 10, 11, 12, 13, 14, 15, 16}));
        QVERIFY(editor.moduleMarked(1));
        QVERIFY(!editor.moduleMarked(0));
        editor.selectNone();
        // The none button clears the shown module. Nothing else was ticked, so the string is
        // empty.
        QCOMPARE(editor.relayString(), relayString({}));
        QVERIFY(!editor.moduleMarked(1));
        QVERIFY(editor.relaysChanged());
    }

    // Changed names are written on Ok into every name row of the kind, with
    // the to-write flag, and into the shared list; nothing else is touched.
    void namesAreWrittenVerbatimOnOk_data()
    {
        QTest::addColumn<RelayGroupKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::newRow("switch-off") << RelayGroupKind::SwitchOff << "Salon";
        QTest::newRow("switch-off, quotes and semicolon") << RelayGroupKind::SwitchOff << "a'b\"; DROP--";
        QTest::newRow("remote-switch, spaces kept") << RelayGroupKind::RemoteSwitch << "  Cuisine  ";
        QTest::newRow("remote-switch, empty") << RelayGroupKind::RemoteSwitch << "";
        // Sixteen characters fit exactly. Seventeen are refused, as a later test checks.
        QTest::newRow("sixteen characters") << RelayGroupKind::SwitchOff << "abcdefghijklmnop";
    }
    void namesAreWrittenVerbatimOnOk()
    {
        QFETCH(RelayGroupKind, kind);
        QFETCH(QString, typed);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        loadSharedNames();
        clearWriteFlags(fixture);
        // The other kind's names are read before, to show that they are left untouched.
        const QString otherBefore = kind == RelayGroupKind::SwitchOff ? remoteSwitchNames(fixture) : switchOffNames(fixture);
        RelayGroupEditor editor(kind, fixture.path());
        editor.load(std::nullopt);
        // Index 1 is the second name box.
        QVERIFY(editor.typeName(1, typed));
        QStringList rebuilt;
        // ok passes the new names to the callback without the empty entry at index 0.
        QVERIFY(editor.ok([&](const QStringList &names) { rebuilt = names; }));
        QVERIFY(prompter.messages.isEmpty());
        if (kind == RelayGroupKind::SwitchOff) {
            // Every name row of the kind gets Twr 1, not just the one changed.
            QCOMPARE(switchOffNames(fixture), QString("Extinction 1:1|%1:1|Extinction 3:1|Extinction 4:1").arg(typed));
            // "Condition 1" is included to show that the entries after the switch-off names stay
            // as they were.
            QCOMPARE(Variables::NomGroupeCondition.mid(1, 5),
                     QStringList({"Extinction 1", typed, "Extinction 3", "Extinction 4", "Condition 1"}));
            QCOMPARE(rebuilt, Variables::NomGroupeCondition.mid(1, 4));
            QCOMPARE(remoteSwitchNames(fixture), otherBefore);
        } else {
            QCOMPARE(remoteSwitchNames(fixture), QString("Télérupteur 1:1|%1:1|Télérupteur 3:1").arg(typed));
            QCOMPARE(Variables::NomGroupeTelerupteur.mid(1), QStringList({"Télérupteur 1", typed, "Télérupteur 3"}));
            QCOMPARE(rebuilt, Variables::NomGroupeTelerupteur.mid(1));
            QCOMPARE(switchOffNames(fixture), otherBefore);
        }
        // Only the name rows: no relay string was marked.
        QCOMPARE(relayRow(fixture, 1), QString("-|0"));
    }

    void aNameThatDoesNotFitIsRefused()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        clearWriteFlags(fixture);
        RelayGroupEditor editor(RelayGroupKind::SwitchOff, fixture.path());
        editor.load(std::nullopt);
        // Both refusals leave the names and the change flag as they were.
        QVERIFY(!editor.typeName(0, "abcdefghijklmnopq"));
        QVERIFY(!editor.typeName(4, "x")); // there is no fifth box
        QCOMPARE(editor.names().first(), QString("Extinction 1"));
        QVERIFY(!editor.namesChanged());
        // An Ok with no change leaves every Twr at 0.
        QVERIFY(editor.ok());
        QCOMPARE(switchOffNames(fixture), QString("Extinction 1:0|Extinction 2:0|Extinction 3:0|Extinction 4:0"));
    }

    // With the command editor open, names it renamed meanwhile are taken at
    // load and count as a change.
    void theSharedNamesWinWhenTheCommandEditorIsOpen()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        loadSharedNames();
        clearWriteFlags(fixture);
        // Index 2 is the second switch-off group, since index 0 is empty.
        Variables::NomGroupeCondition[2] = "Renamed";
        RelayGroupEditor closed(RelayGroupKind::SwitchOff, fixture.path());
        // With no command editor open, the names come from the file and the shared list is
        // ignored.
        closed.load(std::nullopt);
        QCOMPARE(closed.names()[1], QString("Extinction 2"));
        QVERIFY(!closed.namesChanged());

        RelayGroupEditor editor(RelayGroupKind::SwitchOff, fixture.path());
        // Position 0 means the command editor is open on its "none" entry. The shared names then
        // win and count as a change, so Ok writes all four rows with Twr 1.
        editor.load(0);
        QCOMPARE(editor.names()[1], QString("Renamed"));
        QVERIFY(editor.ok());
        QCOMPARE(switchOffNames(fixture), QString("Extinction 1:1|Renamed:1|Extinction 3:1|Extinction 4:1"));
    }

    // Data the editor cannot use is reported by the routine that meets it,
    // never read or written past the editor's slots.
    void damagedDataIsReported_data()
    {
        QTest::addColumn<RelayGroupKind>("kind");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("routine");
        QTest::newRow("66 relay names") << RelayGroupKind::SwitchOff
                                        << "INSERT INTO RelaisHelvan (NumRelais, Nom) VALUES (65, 'a'), (66, 'b')"
                                        << "Routine Name : Form_Load";
        QTest::newRow("a relay name without a value")
            << RelayGroupKind::SwitchOff << "UPDATE RelaisHelvan SET Nom = NULL WHERE NumRelais = 5"
            << "Routine Name : Form_Load";
        QTest::newRow("a fourth remote-switch group")
            << RelayGroupKind::RemoteSwitch << "INSERT INTO GroupeConfig ([N°], Nom, SortieActivee, Twr) VALUES (11, 'x', '', 0)"
            << "Routine Name : Form_Load";
        QTest::newRow("a short relay string") << RelayGroupKind::SwitchOff
                                              << "UPDATE GroupeConfig SET SortieActivee = '0101' WHERE [N°] = 1"
                                              << "Routine Name : Form_Load";
        QTest::newRow("a letter in the relay string")
            << RelayGroupKind::RemoteSwitch
            << "UPDATE GroupeConfig SET SortieActivee = 'x' || substr(SortieActivee, 2) WHERE [N°] = 8"
            << "Routine Name : Form_Load";
        // Row 10 is the third remote-switch group (8 + 2). The load does not report it; selecting
        // that group does.
        QTest::newRow("a group without its row") << RelayGroupKind::RemoteSwitch
                                                 << "DELETE FROM GroupeConfig WHERE [N°] = 10"
                                                 << "Routine Name : TxtNomGroupe_MouseDown";
    }
    void damagedDataIsReported()
    {
        QFETCH(RelayGroupKind, kind);
        QFETCH(QString, damage);
        QFETCH(QString, routine);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.exec(damage);
        RelayGroupEditor editor(kind, fixture.path());
        editor.load(std::nullopt);
        // Group 2 is selected on every row; in the last row it is the group whose row was deleted.
        editor.selectGroup(2, RelayGroupEditor::GroupSelector::NameBox);
        // A load that stopped early leaves the group rows unread: the group
        // selection then reports its own failure too.
        QVERIFY(!prompter.messages.isEmpty());
        QVERIFY2(prompter.messageTexts().first().contains(routine), qPrintable(prompter.messageTexts().first()));
        // The editor stays usable: nothing is ticked past its relay string.
        editor.setTick(0, true);
        editor.selectNone();
        // Only that these calls complete is checked here; ok's result is not.
        editor.ok();
    }
};

QTEST_MAIN(TestRelayGroupEditor)
#include "tst_relaygroupeditor.moc"
