/*
 * Drives the command editor the way the structure window does. Each test builds a step file
 * through StepFixture, points CommandeEnCours at an input with pointAt, and opens a CommandEditor
 * through Opened in creation or modification mode. It then acts on the kind buttons, lists and
 * text fields, and confirms or cancels into a RecordingHandback. Checks compare the editor's shown
 * state, the handed-back result text and record, the messages the ScriptedPrompter collected, and
 * the file's rows before and after. Rows and expected fields are written as "Name=value" text that
 * columns() turns into maps, and compareRow checks both the values and the key sets.
 */
#include "recordinghandback.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "common/apperror.h"
#include "common/translation.h"
#include "common/variables.h"
#include "torvik/editors/commandeditor.h"
#include "torvik/editors/steplist.h"

#include <QtTest>

namespace {


// Gives each list the name that the data rows and choice strings use. listNamed walks AllLists
// comparing against these names, so a list missing here cannot be named.
const char *listName(EditorList which)
{
    switch (which) {
    case EditorList::Condition: return "CmbCondition";
    case EditorList::ConditionChoix: return "CmbConditionChoix";
    case EditorList::GroupeExtinction: return "CmbGroupeExtinction";
    case EditorList::GroupeTelerupteur: return "CmbGroupeTelerupteur";
    }
    return "";
}

EditorList listNamed(const QString &name)
{
    for (EditorList which : AllLists) {
        if (name == QLatin1String(listName(which)))
            return which;
    }
    // qFatal ends the run on a name that no list carries, so a mistyped row fails at once instead
    // of choosing some list.
    qFatal("unknown list %s", qPrintable(name));
}

CommandKind kindNamed(const QString &word)
{
    // An empty result means the word names no CommandKind, and the test aborts rather than compare
    // against a made-up value.
    const std::optional<CommandKind> kind = CommandKindWord::fromText(word).kind();
    if (!kind)
        qFatal("unknown kind %s", qPrintable(word));
    return *kind;
}

// The editor opened on a node: "new" for a new command, otherwise the
// steps of the command to change.
struct Opened
{
    // The editor copies CommandeEnCours when it opens, so pointAt and any change to that record
    // must come before this constructor. pasAssocie holds the steps in three-digit form; for
    // example, "005009" means steps 5 and 9.
    explicit Opened(const QString &pasAssocie, bool creation = false)
        : editor(Variables::CheminFichierClient)
    {
        CommandEditorInput input;
        input.Fonction = creation ? CommandEditorMode::Creation : CommandEditorMode::Modification;
        input.PasAssocie = pasAssocie;
        // confirmingEncodesTheKind expects this fixed node key back in the handed-back result.
        input.P_CleNoeud = QStringLiteral("N000-000-901-001");
        input.command = CommandeEnCours; // the opener describes the node
        editor.open(input);
    }
    // Entries are chosen by item data, not by position: positionOf finds the row, so
    // choose(Condition, 5) selects position 1, where Condition 1 with item data 5 sits.
    void choose(EditorList which, int itemData)
    {
        editor.chooseEntry(which, editor.list(which).positionOf(itemData));
    }
    CommandEditor editor;
};

// The rows as they were, with the expected changes applied.
QVariantMap changed(QVariantMap row, const QVariantMap &changes)
{
    // Each change replaces or adds a column on this copy, which leaves the caller's saved row as
    // it was.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Splits on spaces into name=value pairs, keeping numbers as integers and the rest as text. For
// example, "Delai=0 Nom= text=Porte;ouverte" gives Delai 0, an empty Nom and the text
// "Porte;ouverte". A value cannot hold a space, and a repeated name keeps its last value.
QVariantMap columns(const QString &text)
{
    QVariantMap map;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString value = pair.section(QLatin1Char('='), 1);
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        map.insert(pair.section(QLatin1Char('='), 0, 0), ok ? QVariant(n) : QVariant(value));
    }
    return map;
}

void compareRow(const QVariantMap &actual, const QVariantMap &expected)
{
    // Values are compared as text, so the integer 0 from columns() matches a stored 0 of any
    // numeric type.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (actual.value(it.key()).toString() != it.value().toString())
            QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                 .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
    }
    // A column that is expected but absent reads as empty and fails above; this comparison also
    // catches columns that the actual row has beyond those expected.
    QCOMPARE(actual.keys(), expected.keys());
}

// Collects the record fields the encoding tests check, with ActivePart read at 1 to 8 and named
// ActivePart1 to ActivePart8.
QVariantMap recordFields(const TypeCommandeEnCours &r)
{
    QVariantMap m{{"Remarques", r.Remarques.text()},  {"Nom", r.Nom},
                  {"Fonction", r.Fonction},           {"NumCommande", r.NumCommande},
                  {"Domotique", r.Domotique},         {"Delai", r.Delai},
                  {"JourSortieDuree", r.JourSortieDuree}, {"NuitSortieDuree", r.NuitSortieDuree},
                  {"JourSireneExt", r.JourSireneExt}, {"JourFlash", r.JourFlash},
                  {"JourSireneInt", r.JourSireneInt}, {"NuitSireneExt", r.NuitSireneExt},
                  {"NuitFlash", r.NuitFlash},         {"NuitSireneInt", r.NuitSireneInt}};
    for (int k = 1; k <= 8; ++k)
        m.insert(QStringLiteral("ActivePart%1").arg(k), r.ActivePart[k]);
    return m;
}

// The selected kind as a number, -1 when no frame is shown.
int kindOf(const CommandEditor &editor)
{
    return editor.selectedKind() ? int(*editor.selectedKind()) : -1;
}

} // namespace

class TestCommandEditor : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts from reset shared state, so a CommandeEnCours or name list left by one
    // test cannot leak into the next.
    void init() { TorvikState::reset(); }

    void stepListsAreReadThreeDigitsAtATime()
    {
        // Steps are read three digits at a time: "005012254" reads as 5, 12 and 254. An empty text
        // gives no steps, and a non-digit throws AppError.
        QCOMPARE(parseStepList(QString()), QList<qint16>());
        QCOMPARE(parseStepList("005012254"), (QList<qint16>{5, 12, 254}));
        QVERIFY_THROWS_EXCEPTION(AppError, parseStepList("00x"));
    }

    void loadingShowsTheStoredCommand_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("selected"); // item data: condition, choice, switch-off, remote-switch
        QTest::addColumn<QString>("duration");
        QTest::addColumn<bool>("conditionTrouvee");

        // Condition entries carry item data 5 to 8, so c7 shows as 7 in the condition list, while
        // ActiveCondition's c6 shows in the choice list.
        QTest::newRow("timer under condition 7") << "1 T1 Tempo c7 d45" << "" << "Tempo" << "7 0 0 0" << "45" << true;
        QTest::newRow("timer without condition") << "1 T1 Tempo d600" << "" << "Tempo" << "0 0 0 0" << "600" << false;
        QTest::newRow("longest timer") << "1 T1 Tempo d65000" << "" << "Tempo" << "0 0 0 0" << "65000" << false;
        QTest::newRow("switch-off group 3") << "1 T1 EteindGroupe c3" << "" << "EteindGroupe" << "0 0 3 0" << "0"
                                            << false;
        QTest::newRow("condition 6 to activate") << "1 T1 ActiveCondition c6" << "" << "ActiveCondition" << "0 6 0 0"
                                                 << "0" << false;
        QTest::newRow("keypad text") << "1 T1 RetourClavier Nom=Bonjour" << "" << "RetourClavier" << "0 0 0 0" << "0"
                                     << false;
        QTest::newRow("remote-switch group 2 under condition 5")
            << "1 R1.2 TelerupteurMultiRelais c5 g2" << "" << "TelerupteurMultiRelais" << "5 0 0 2" << "0" << true;
        // A flag that names no entry of its list leaves the none entry.
        QTest::newRow("timer flag naming a switch-off group")
            << "1 T1 Tempo c2 d30" << "" << "Tempo" << "0 0 0 0" << "0" << false;
        // Parts row 7 holds entry 6 and GroupeConfig row 10 holds remote-switch group 3, as
        // typedNamesAreStoredAsTyped shows; deleting either row leaves the list on its none entry.
        QTest::newRow("condition whose row is gone") << "1 T1 ActiveCondition c6" << "DELETE FROM [Parts] WHERE [Parts] = 7"
                                                     << "ActiveCondition" << "0 0 0 0" << "0" << false;
        QTest::newRow("remote-switch group whose row is gone")
            << "1 T1 TelerupteurMultiRelais g3" << "DELETE FROM [GroupeConfig] WHERE [N°] = 10"
            << "TelerupteurMultiRelais" << "0 0 0 0" << "0" << false;
    }
    void loadingShowsTheStoredCommand()
    {
        QFETCH(QString, step);
        QFETCH(QString, sql);
        QFETCH(QString, kind);
        QFETCH(QString, selected);
        QFETCH(QString, duration);
        QFETCH(bool, conditionTrouvee);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(step);
        if (!sql.isEmpty())
            fixture.exec(sql);
        // The snapshot is taken before opening and compared at the end, because loading a command
        // must not write to the file.
        const QString before = fixture.snapshot();
        // The second word of the step text is its input code, such as T1 or R1.2.
        pointAt(step.section(' ', 1, 1));

        Opened opened(QStringLiteral("001"));
        const CommandEditor &e = opened.editor;
        QCOMPARE(prompter.messageTexts(), QStringList());
        QCOMPARE(kindOf(e), int(kindNamed(kind)));
        QCOMPARE(e.TypeCommandeChargee.text(), kind);
        QStringList shown;
        for (EditorList which : AllLists)
            shown << QString::number(e.list(which).selectedItemData());
        QCOMPARE(shown.join(' '), selected);
        QCOMPARE(e.durationText(), duration);
        QCOMPARE(e.ConditionTrouvee, conditionTrouvee);
        // The duration field is enabled only for Tempo, and the group editor follows the kind as
        // Kinds::groupEditor gives it.
        QCOMPARE(e.durationEnabled(), kind == "Tempo");
        QCOMPARE(e.groupEditorEnabled(), Kinds::groupEditor(kindNamed(kind)));
        if (kind == "RetourClavier")
            QCOMPARE(e.keypadText(), QString("Bonjour"));
        QCOMPARE(fixture.snapshot(), before);
    }

    // The kind word is read whatever its case; a word that names no kind
    // shows none, and any kind confirmed over it is a change of kind.
    void aStoredKindWordIsReadWhateverItsCase_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("shown"); // -1: no kind
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("written"); // Remarques afterwards, "" when the steps are left
        QTest::newRow("timer in lower case")
            << "1 T1 Tempo d45 Remarques=tempo" << int(CommandKind::Tempo) << "Tempo"
            << "ModificationParamètre;0;0" << "Tempo";
        QTest::newRow("switch-off group in upper case")
            << "1 T1 EteindGroupe c3 Remarques=ETEINDGROUPE" << int(CommandKind::EteindGroupe) << "EteindGroupe"
            << "ModificationParamètre;3;0" << "EteindGroupe";
        QTest::newRow("other kind over a word in another case")
            << "1 T1 Tempo d45 Remarques=TEMPO" << int(CommandKind::Tempo) << "Telerupteur1Relais"
            << "ModificationCommande;0;0" << "";
        QTest::newRow("unknown word") << "1 T1 Tempo d45 Remarques=Minuterie" << -1 << "Telerupteur1Relais"
                                      << "ModificationCommande;0;0" << "";
    }
    void aStoredKindWordIsReadWhateverItsCase()
    {
        QFETCH(QString, step);
        QFETCH(int, shown);
        QFETCH(QString, confirmed);
        QFETCH(QString, result);
        QFETCH(QString, written);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(step);
        // The stored word, exactly as the file holds it in whatever case, is what the editor
        // reports as loaded.
        const QString stored = fixture.row(1).value("Remarques").toString();
        const QString before = fixture.snapshot();
        pointAt("T1");

        Opened opened(QStringLiteral("001"));
        CommandEditor &e = opened.editor;
        QCOMPARE(kindOf(e), shown);
        QCOMPARE(e.TypeCommandeChargee.text(), stored);
        QCOMPARE(fixture.snapshot(), before);

        // Only a different kind is clicked, because clicking the shown kind again can clear its
        // choices, as selectingAKindSetsItsControls shows for EteindGroupe.
        if (kindOf(e) != int(kindNamed(confirmed)))
            e.clickKind(kindNamed(confirmed));
        RecordingHandback handback;
        QVERIFY(e.confirm(&handback));
        QCOMPARE(prompter.messageTexts(), QStringList());
        QCOMPARE(handback.commands.size(), 1);
        // The result is ModificationParamètre when the kind stays, whatever the case of its stored
        // word, and ModificationCommande when the kind changes, including a change from an unknown
        // word.
        QCOMPARE(handback.commands[0].text(), result);
        // The handed-back record carries the kind word in the case the confirmed kind gives, not
        // in the stored case.
        QCOMPARE(handback.commands[0].command.Remarques.text(), confirmed);
        // A changed kind leaves the file as it was, while a kept kind rewrites Remarques, so
        // "tempo" becomes "Tempo".
        if (written.isEmpty())
            QCOMPARE(fixture.snapshot(), before);
        else
            QCOMPARE(fixture.row(1).value("Remarques").toString(), written);
    }

    // Group and condition names from the file are cut to what their boxes take.
    void groupNamesAreBoundedOnRead()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        // printf('%.*c', 1000000, 'p') fills every Nom with a million copies of one letter.
        fixture.exec("UPDATE [Parts] SET [Nom] = printf('%.*c', 1000000, 'p')");
        fixture.exec("UPDATE [GroupeConfig] SET [Nom] = printf('%.*c', 1000000, 'g')");
        pointAt("T3");
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        // Position 0 of each list is the none entry, so reading starts at 1. Every other entry
        // must show 16 letters: 'g' from GroupeConfig for remote-switch groups and 'p' from Parts
        // for the other lists.
        for (EditorList which : AllLists) {
            const QList<ListEntry> &entries = e.list(which).entries;
            QVERIFY(entries.size() > 1);
            for (qsizetype k = 1; k < entries.size(); ++k)
                QCOMPARE(entries[k].text, QString(16, which == EditorList::GroupeTelerupteur ? 'g' : 'p'));
        }
    }

    void aNewCommandStartsByItsInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("nom");
        QTest::newRow("board terminal") << "T3" << "Telerupteur1Relais" << "";
        QTest::newRow("virtual relay") << "R2.5" << "Telerupteur1Relais" << "";
        // A button gets the identifier pointAt gives it as its Nom and starts on Tempo; other
        // inputs start on Telerupteur1Relais with no Nom.
        QTest::newRow("push-button") << "B7" << "Tempo" << "0123456789ABCDEF";
    }
    void aNewCommandStartsByItsInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, kind);
        QFETCH(QString, nom);
        TestEnvironment env;
        StepFixture fixture(env);
        pointAt(input);
        // These values are set before opening only to show that a new command starts from Fonction
        // 0 and no flags, whatever the record held.
        CommandeEnCours.Fonction = 15;
        CommandeEnCours.ActivePart[3] = 1;
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        QCOMPARE(kindOf(e), int(kindNamed(kind)));
        QCOMPARE(e.command().Remarques.text(), QString());
        QCOMPARE(e.TypeCommandeChargee.text(), QString());
        QCOMPARE(e.command().Nom, nom);
        QCOMPARE(e.command().Fonction, qint16(0));
        QCOMPARE(e.command().ActivePart[3], qint16(0));
        QCOMPARE(e.durationText(), QString("0"));
        // Only a button starts on Tempo, so only a button has the duration field enabled.
        QCOMPARE(e.durationEnabled(), input.startsWith('B'));
        const bool button = input.startsWith('B');
        // On a button these three kinds are refused and marked not available; on a terminal or a
        // virtual relay they are offered.
        for (CommandKind k :
             {CommandKind::Telerupteur1Relais, CommandKind::RetourClavier, CommandKind::ActiveCondition}) {
            QCOMPARE(e.kindEnabled(k), !button);
            QCOMPARE(e.notAvailableShown(k), button);
        }
        // These three kinds are offered on every input.
        for (CommandKind k : {CommandKind::Tempo, CommandKind::EteindGroupe, CommandKind::TelerupteurMultiRelais}) {
            QVERIFY(e.kindEnabled(k));
            QVERIFY(!e.notAvailableShown(k));
        }
        // A refused kind reacts to no click.
        if (button) {
            e.clickKind(CommandKind::RetourClavier);
            QCOMPARE(kindOf(e), int(kindNamed(kind)));
        }
        // The counts include the none entry at position 0: four conditions, four switch-off groups
        // and three remote-switch groups.
        QCOMPARE(e.list(EditorList::Condition).entries.size(), 5);
        QCOMPARE(e.list(EditorList::GroupeExtinction).entries.size(), 5);
        QCOMPARE(e.list(EditorList::GroupeTelerupteur).entries.size(), 4);
        QCOMPARE(e.list(EditorList::Condition).entries[1].text, QString("Condition 1"));
        // Condition entries carry item data from 5 upward, matching the ActivePart flag a
        // condition sets, and remote-switch group 3 sits at position 3.
        QCOMPARE(e.list(EditorList::Condition).entries[1].itemData, 5);
        QCOMPARE(e.list(EditorList::GroupeTelerupteur).entries[3].itemData, 3);
    }

    void aCommandWithoutStepsIsChangedWhateverItBecomes()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        pointAt("T2");
        // In modification mode with no steps, the editor shows Rien as the kind word and starts on
        // Telerupteur1Relais. Any confirm is then handed back as a change of command.
        Opened opened{QString()};
        QCOMPARE(opened.editor.command().Remarques.text(), QString("Rien"));
        QCOMPARE(kindOf(opened.editor), int(CommandKind::Telerupteur1Relais));
        RecordingHandback handback;
        QVERIFY(opened.editor.confirm(&handback));
        QCOMPARE(handback.commands.value(0).text(), QString("ModificationCommande;0;0"));
    }

    void selectingAKindSetsItsControls()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        pointAt("T1");
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;

        e.clickKind(CommandKind::Tempo);
        QCOMPARE(e.lastFocus(), EditorControl::TxtTempo);
        e.typeDuration("120");
        // A typed duration survives a click on Tempo when Tempo is already selected.
        e.clickKind(CommandKind::Tempo);
        QCOMPARE(e.durationText(), QString("120"));
        // Leaving Tempo resets the duration to 0 and disables it, and leaving RetourClavier
        // empties its text.
        e.clickKind(CommandKind::RetourClavier);
        QCOMPARE(e.durationText(), QString("0"));
        QVERIFY(!e.durationEnabled());
        e.typeKeypadText("Bonsoir");
        e.clickKind(CommandKind::ActiveCondition);
        QCOMPARE(e.keypadText(), QString());

        e.clickKind(CommandKind::TelerupteurMultiRelais);
        opened.choose(EditorList::GroupeTelerupteur, 2);
        opened.choose(EditorList::Condition, 6);
        // Going back to Tempo keeps the condition but clears, disables and forgets the
        // remote-switch group, including IndexGroupeEnCours.
        e.clickKind(CommandKind::Tempo);
        QCOMPARE(e.list(EditorList::Condition).selectedItemData(), 6);
        QCOMPARE(e.list(EditorList::GroupeTelerupteur).selected, 0);
        QVERIFY(!e.list(EditorList::GroupeTelerupteur).enabled);
        QCOMPARE(e.IndexGroupeEnCours, 0);

        e.clickKind(CommandKind::EteindGroupe);
        QCOMPARE(e.list(EditorList::Condition).selectedItemData(), 6); // kept, disabled
        QVERIFY(!e.list(EditorList::Condition).enabled);
        QCOMPARE(e.groupEditorEnabled(), GroupEditor::Extinction);
        opened.choose(EditorList::GroupeExtinction, 2);
        // Clicking EteindGroupe while it is already selected clears its group choice, unlike
        // Tempo, whose duration is kept.
        e.clickKind(CommandKind::EteindGroupe);
        QCOMPARE(e.list(EditorList::GroupeExtinction).selected, 0);

        // RetourClavier takes no condition, so the condition list returns to none and no group
        // editor is offered.
        e.clickKind(CommandKind::RetourClavier);
        QCOMPARE(e.list(EditorList::Condition).selected, 0);
        QCOMPARE(e.groupEditorEnabled(), GroupEditor::None);
        // None of these clicks may raise a message.
        QCOMPARE(prompter.messageTexts(), QStringList());
    }

    void confirmingEncodesTheKind_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("choices"); // "List=itemData ..." and "duration=" / "text="
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("fields");

        const QString noFlags = "ActivePart1=0 ActivePart2=0 ActivePart3=0 ActivePart4=0 ActivePart5=0 ActivePart6=0 "
                                "ActivePart7=0 ActivePart8=0";
        const QString noGroup = "JourSireneExt=0 JourFlash=0 JourSireneInt=0 NuitSireneExt=0 NuitFlash=0 NuitSireneInt=0";
        // Starts every row with all flags, group bits, Delai, Domotique and durations at 0, lays
        // the row's changes over them, and writes the map back as text in key order, so each row
        // names only what differs.
        const auto fields = [&](const QString &changes) {
            QVariantMap m = columns(noFlags + ' ' + noGroup + " Delai=0 Domotique=0 JourSortieDuree=0 NuitSortieDuree=0");
            const QVariantMap changed = columns(changes);
            for (auto [k, v] : changed.asKeyValueRange())
                m.insert(k, v);
            QStringList out;
            for (auto [k, v] : m.asKeyValueRange())
                out << k + '=' + v.toString();
            return out.join(' ');
        };
        // The result text gives the mode, then the chosen condition, switch-off group or condition
        // to activate, then the remote-switch group. For example, condition 8 gives Création;8;0,
        // and remote-switch group 2 under condition 6 gives Création;6;2.
        QTest::newRow("timer of 90 s on a terminal")
            << "T1" << "Tempo" << "duration=90" << "Création;0;0"
            << fields("Remarques=Tempo Nom= Fonction=15 NumCommande=4 JourSortieDuree=90");
        // NumCommande depends on the input as well as the kind: Tempo is 4 on a terminal or button
        // and 5 on a virtual relay, Telerupteur1Relais is 1 or 2, and EteindGroupe is 8, 9 or 10
        // on a terminal, virtual relay or button.
        QTest::newRow("timer of 90 s on a virtual relay")
            << "R1.1" << "Tempo" << "duration=90" << "Création;0;0"
            << fields("Remarques=Tempo Nom= Fonction=15 NumCommande=5 JourSortieDuree=90");
        // A condition moves the duration from JourSortieDuree to NuitSortieDuree and sets the
        // ActivePart flag with the same number as its item data.
        QTest::newRow("longest timer under condition 8")
            << "B4" << "Tempo" << "duration=65000 CmbCondition=8" << "Création;8;0"
            << fields("Remarques=Tempo Nom=0123456789ABCDEF Fonction=15 NumCommande=4 NuitSortieDuree=65000 "
                      "ActivePart8=1");
        QTest::newRow("remote switch for one relay on a terminal")
            << "T1" << "Telerupteur1Relais" << "CmbCondition=5" << "Création;5;0"
            << fields("Remarques=Telerupteur1Relais Nom= Fonction=15 NumCommande=1 ActivePart5=1");
        QTest::newRow("remote switch for one relay on a virtual relay")
            << "R3.8" << "Telerupteur1Relais" << "" << "Création;0;0"
            << fields("Remarques=Telerupteur1Relais Nom= Fonction=15 NumCommande=2");
        // A remote-switch group sets one group bit: group 2 sets JourFlash, or NuitFlash under a
        // condition, and group 3 sets JourSireneInt. The virtual relay row also sets Domotique to
        // 1.
        QTest::newRow("group remote switch on a virtual relay")
            << "R1.1" << "TelerupteurMultiRelais" << "CmbGroupeTelerupteur=2" << "Création;0;2"
            << fields("Remarques=TelerupteurMultiRelais Nom= Fonction=15 NumCommande=3 Domotique=1 JourFlash=1");
        QTest::newRow("group remote switch under condition 6")
            << "T1" << "TelerupteurMultiRelais" << "CmbGroupeTelerupteur=2 CmbCondition=6" << "Création;6;2"
            << fields("Remarques=TelerupteurMultiRelais Nom= Fonction=15 NumCommande=3 NuitFlash=1 ActivePart6=1");
        QTest::newRow("group remote switch on a button, group 3")
            << "B2" << "TelerupteurMultiRelais" << "CmbGroupeTelerupteur=3" << "Création;0;3"
            << fields("Remarques=TelerupteurMultiRelais Nom=0123456789ABCDEF Fonction=15 NumCommande=3 JourSireneInt=1");
        QTest::newRow("switch-off group on a terminal")
            << "T1" << "EteindGroupe" << "CmbGroupeExtinction=3" << "Création;3;0"
            << fields("Remarques=EteindGroupe Nom= Fonction=16 NumCommande=8 ActivePart3=1");
        QTest::newRow("switch-off group on a virtual relay")
            << "R1.1" << "EteindGroupe" << "CmbGroupeExtinction=1" << "Création;1;0"
            << fields("Remarques=EteindGroupe Nom= Fonction=16 NumCommande=9 ActivePart1=1");
        QTest::newRow("switch-off group on a button")
            << "B1" << "EteindGroupe" << "CmbGroupeExtinction=4" << "Création;4;0"
            << fields("Remarques=EteindGroupe Nom=0123456789ABCDEF Fonction=16 NumCommande=10 ActivePart4=1");
        // RetourClavier stores the typed text, semicolon included, in Nom and sets all eight flags
        // with Fonction 8.
        QTest::newRow("keypad text")
            << "T1" << "RetourClavier" << "text=Porte;ouverte" << "Création;0;0"
            << fields("Remarques=RetourClavier Nom=Porte;ouverte Fonction=8 NumCommande=6 ActivePart1=1 ActivePart2=1 "
                      "ActivePart3=1 ActivePart4=1 ActivePart5=1 ActivePart6=1 ActivePart7=1 ActivePart8=1");
        QTest::newRow("condition to activate")
            << "T1" << "ActiveCondition" << "CmbConditionChoix=7" << "Création;7;0"
            << fields("Remarques=ActiveCondition Nom= Fonction=16 NumCommande=7 ActivePart7=1");
    }
    void confirmingEncodesTheKind()
    {
        QFETCH(QString, input);
        QFETCH(QString, kind);
        QFETCH(QString, choices);
        QFETCH(QString, result);
        QFETCH(QString, fields);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        const QString before = fixture.snapshot();
        pointAt(input);
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        e.clickKind(kindNamed(kind));
        const QVariantMap chosen = columns(choices);
        // Choices are applied in the map's sorted key order, so list names come before duration
        // and text whatever their order in the row.
        for (auto [name, value] : chosen.asKeyValueRange()) {
            if (name == "duration")
                e.typeDuration(value.toString());
            else if (name == "text")
                e.typeKeypadText(value.toString());
            else
                opened.choose(listNamed(name), value.toInt());
        }
        RecordingHandback handback;
        QVERIFY(e.confirm(&handback));
        QCOMPARE(prompter.messageTexts(), QStringList());
        QCOMPARE(handback.commands.size(), 1);
        QCOMPARE(handback.commands[0].text(), result);
        QCOMPARE(handback.commands[0].P_CleNoeud, QString("N000-000-901-001"));
        // Both the editor's own record and the one handed back must hold exactly the expected
        // fields.
        compareRow(recordFields(e.command()), columns(fields));
        compareRow(recordFields(handback.commands[0].command), columns(fields));
        // A new command's steps are taken by the structure window, which
        // also frees its selection: the editor does not tell it it closed.
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(handback.closedSessions, QList<int>());
    }

    void changingAConditionRewritesEachMainStep()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Steps 5 and 9 belong to the T1 command opened below; step 12 belongs to another command
        // on T2 and must stay untouched.
        fixture.use({"5 T1 Tempo d30 o2.3", "9 T1 Tempo d30 o4.1", "12 T2 Tempo d30 o2.3"});
        // Twr is zeroed so that the rows the editor rewrites show up with Twr=1, while an
        // untouched row keeps 0.
        fixture.exec("UPDATE [Boucles] SET Twr = 0");
        const QVariantMap row5 = fixture.row(5), row9 = fixture.row(9), row12 = fixture.row(12);
        pointAt("T1");
        {
            Opened opened("005009");
            opened.choose(EditorList::Condition, 6);
            RecordingHandback handback;
            QVERIFY(opened.editor.confirm(&handback));
            QCOMPARE(handback.commands.value(0).text(), QString("ModificationParamètre;6;0"));
        }
        // Condition 6 moves each step's duration and output from the Jour columns to the Nuit ones
        // and sets ActivePart6, so o2.3 becomes NuitSortieQel 2 and NuitSortieZoneQel 3 on step 5.
        const QString toNight = "ActivePart6=1 JourSortieDuree=0 NuitSortieDuree=30 Twr=1 JourSortieQel=0 "
                                "JourSortieZoneQel=0 ";
        compareRow(fixture.row(5), changed(row5, columns(toNight + "NuitSortieQel=2 NuitSortieZoneQel=3")));
        // Every step takes the first step's Nom, as the command's parameters.
        compareRow(fixture.row(9), changed(row9, columns(toNight + "NuitSortieQel=4 NuitSortieZoneQel=1 Nom=5")));
        compareRow(fixture.row(12), row12);

        // Confirming it unchanged moves nothing; removing the condition moves the outputs back.
        {
            Opened opened("005009");
            // On reopening, the editor finds the condition and reads the duration 30 back, even
            // though JourSortieDuree is now 0.
            QVERIFY(opened.editor.ConditionTrouvee);
            QCOMPARE(opened.editor.durationText(), QString("30"));
            RecordingHandback window;
            QVERIFY(opened.editor.confirm(&window));
        }
        compareRow(fixture.row(5), changed(row5, columns(toNight + "NuitSortieQel=2 NuitSortieZoneQel=3")));
        {
            Opened opened("005009");
            // Choosing the none entry moves everything back; only Twr, and Nom on step 9, keep the
            // marks of the rewrites.
            opened.choose(EditorList::Condition, 0);
            RecordingHandback window;
            QVERIFY(opened.editor.confirm(&window));
        }
        compareRow(fixture.row(5), changed(row5, columns("Twr=1")));
        compareRow(fixture.row(9), changed(row9, columns("Twr=1 Nom=5")));
    }

    void secondStepsKeepTheirFixedValues_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("pasAssocie");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("mainChanges");
        // Changing the switch-off group from 1 to 2 moves the main step's flag from ActivePart1 to
        // ActivePart2, and changing the Tempo from 30 to 60 rewrites JourSortieDuree. Both main
        // steps also get Twr=1.
        QTest::newRow("switch-off group on a virtual relay")
            << QStringList{"3 R1.1 EteindGroupe c1",
                           "4 R1.1 second:3 Fonction=15 Delai=2 Domotique=2 ActivePart1=1 ActivePart2=1 ActivePart3=1 "
                           "ActivePart4=1 ActivePart5=1 ActivePart6=1 ActivePart7=1 ActivePart8=1 JourSortieQel=1 "
                           "JourSortieZoneQel=1 NuitSortieQel=1 NuitSortieZoneQel=1"}
            << "003004" << "CmbGroupeExtinction=2" << "ActivePart1=0 ActivePart2=1 Twr=1";
        QTest::newRow("timer on a virtual relay")
            << QStringList{"7 R2.1 Tempo d30 o1.2", "8 R2.1 second:7 Type=4 JourSortieDuree=30"} << "007008"
            << "duration=60" << "JourSortieDuree=60 Twr=1";
    }
    void secondStepsKeepTheirFixedValues()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, pasAssocie);
        QFETCH(QString, choice);
        QFETCH(QString, mainChanges);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(steps);
        fixture.exec("UPDATE [Boucles] SET Twr = 0");
        // "003004" lists steps 3 and 4: the first is the main step, and the second must keep all
        // its values.
        const QList<qint16> listed = parseStepList(pasAssocie);
        const QVariantMap main = fixture.row(listed[0]), second = fixture.row(listed[1]);
        pointAt(steps[0].section(' ', 1, 1));
        Opened opened(pasAssocie);
        const QVariantMap chosen = columns(choice);
        for (auto [name, value] : chosen.asKeyValueRange()) {
            if (name == "duration")
                opened.editor.typeDuration(value.toString());
            else
                opened.choose(listNamed(name), value.toInt());
        }
        RecordingHandback window;
        QVERIFY(opened.editor.confirm(&window));
        QCOMPARE(prompter.messageTexts(), QStringList());
        compareRow(fixture.row(listed[0]), changed(main, columns(mainChanges)));
        compareRow(fixture.row(listed[1]), second);
    }

    void aChangedKindWritesNoStep()
    {
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.use(QString("5 T1 Tempo d30 o2.3"));
        const QString before = fixture.snapshot();
        pointAt("T1");
        Opened opened("005");
        // The kind change is handed back as ModificationCommande with switch-off group 2 in the
        // middle field; no step is written and no closing is reported, just as for a new command.
        opened.editor.clickKind(CommandKind::EteindGroupe);
        opened.choose(EditorList::GroupeExtinction, 2);
        RecordingHandback handback;
        QVERIFY(opened.editor.confirm(&handback));
        QCOMPARE(handback.commands.value(0).text(), QString("ModificationCommande;2;0"));
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(handback.closedSessions, QList<int>());
    }

    void typedNamesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("key");
        // Names containing quotes, semicolons, SQL text or characters outside ASCII must come back
        // from the table unchanged.
        QTest::newRow("switch-off group with quotes")
            << "CmbGroupeExtinction" << 2 << "L'été; \"x\" --" << "Parts" << 3;
        QTest::newRow("condition with SQL in it") << "CmbCondition" << 6 << "a'); DROP TABLE" << "Parts" << 7;
        QTest::newRow("condition to activate, accents") << "CmbConditionChoix" << 8 << "Çà et là ÿ€" << "Parts" << 9;
        // Entry n of a list backed by Parts is Parts row n+1, and remote-switch group 3 is
        // GroupeConfig row 10.
        QTest::newRow("remote-switch group") << "CmbGroupeTelerupteur" << 3 << "Salle; \"manger\"" << "GroupeConfig"
                                             << 10;
    }
    void typedNamesAreStoredAsTyped()
    {
        QFETCH(QString, list);
        QFETCH(int, entry);
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(int, key);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Twr is zeroed in both tables so that exactly one row, the renamed one, is marked
        // afterwards.
        fixture.exec("UPDATE [Parts] SET Twr = 0");
        fixture.exec("UPDATE [GroupeConfig] SET Twr = 0");
        // The lists are sized so the entry index is valid: 9 names for the lists backed by Parts
        // and 4 for remote-switch groups.
        Variables::NomGroupeCondition = QStringList(9);
        Variables::NomGroupeTelerupteur = QStringList(4);
        pointAt("T1");
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        const EditorList which = listNamed(list);
        // Each list needs a kind under which it is enabled, and the plain condition list goes with
        // Tempo.
        e.clickKind(which == EditorList::GroupeExtinction    ? CommandKind::EteindGroupe
                    : which == EditorList::ConditionChoix    ? CommandKind::ActiveCondition
                    : which == EditorList::GroupeTelerupteur ? CommandKind::TelerupteurMultiRelais
                                                             : CommandKind::Tempo);
        // A Tempo at 0 would stop the confirm, as aMissingParameterKeepsTheEditorOpen shows, so a
        // duration is typed whichever kind is chosen.
        e.typeDuration("5");
        // The list must have the focus when its entry is chosen; otherwise typing renames nothing.
        e.focusList(which);
        opened.choose(which, entry);
        e.typeInList(which, name);
        e.leaveList(which);
        QCOMPARE(e.list(which).selectedItemData(), entry); // the old name shows again until confirmed
        RecordingHandback window;
        QVERIFY(e.confirm(&window));
        QCOMPARE(prompter.messageTexts(), QStringList());

        const QString keyColumn = table == "Parts" ? "[Parts]" : "[N°]";
        QCOMPARE(fixture.scalar("SELECT Nom FROM [" + table + "] WHERE " + keyColumn + " = ?", {key}).toString(), name);
        QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM [" + table + "] WHERE Twr = 1").toInt(), 1);
        // Renaming never adds rows, so Parts still holds its eight.
        QCOMPARE(fixture.scalar("SELECT COUNT(*) FROM [Parts]").toInt(), 8);
        // The shared name list is updated at the entry's item data.
        if (table == "Parts")
            QCOMPARE(Variables::NomGroupeCondition[entry], name);
        else
            QCOMPARE(Variables::NomGroupeTelerupteur[entry], name);
        // A newly opened editor reads the new name back from the file.
        Opened again(QString(), true);
        QCOMPARE(again.editor.list(which).entries[again.editor.list(which).positionOf(entry)].text, name);
    }

    void typingWithoutAChosenEntryRenamesNothing()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        pointAt("T1");
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        // With no entry chosen, each keystroke raises text 118, and leaving the list keeps none
        // selected.
        e.typeInList(EditorList::Condition, "N");
        e.typeInList(EditorList::Condition, "No");
        QCOMPARE(prompter.messageTexts(), QStringList(2, TexteTraduction(118)));
        e.leaveList(EditorList::Condition);
        QCOMPARE(e.list(EditorList::Condition).selected, 0);

        // A group list takes over only the first choice made while it has the focus.
        e.clickKind(CommandKind::EteindGroupe);
        // Group 3 is chosen before the list has the focus, so typing raises text 119 and nothing
        // is renamed.
        opened.choose(EditorList::GroupeExtinction, 3);
        e.typeInList(EditorList::GroupeExtinction, "X");
        QCOMPARE(prompter.messageTexts().last(), TexteTraduction(119));
        e.leaveList(EditorList::GroupeExtinction);
        QCOMPARE(e.list(EditorList::GroupeExtinction).selected, 0);

        // A 17th character is refused.
        e.focusList(EditorList::GroupeExtinction);
        opened.choose(EditorList::GroupeExtinction, 1);
        // Seventeen characters exceed the 16 a name may hold, so no name is taken for any entry.
        e.typeInList(EditorList::GroupeExtinction, QString(17, 'a'));
        QCOMPARE(e.NouveauNomGroupeCondition[1], QString());
        QVERIFY(std::all_of(e.NouveauNomGroupeCondition.begin(), e.NouveauNomGroupeCondition.end(),
                            [](const QString &n) { return n.isEmpty(); }));
    }

    void theDurationTakesDigitsUpTo65000_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("refused");
        // Non-digits are dropped, so "1 2a" keeps "12".
        QTest::newRow("digits only") << "1 2a" << "12" << false;
        QTest::newRow("the limit") << "65000" << "65000" << false;
        // Anything above 65000, even past every integer size, is cleared with text 117 and a
        // request to focus the duration again.
        QTest::newRow("above the limit") << "65001" << "" << true;
        QTest::newRow("far above") << "99999999999999999999" << "" << true;
        QTest::newRow("empty") << "" << "" << false;
    }
    void theDurationTakesDigitsUpTo65000()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, refused);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        pointAt("B1");
        Opened opened(QString(), true);
        CommandEditor &e = opened.editor;
        e.typeDuration(typed);
        // This drains any focus request left by opening, so the request read afterwards comes only
        // from leaving the field.
        e.takeFocusRequest();
        e.leaveDuration();
        QCOMPARE(e.durationText(), kept);
        QCOMPARE(prompter.messageTexts(), refused ? QStringList{TexteTraduction(117)} : QStringList());
        QCOMPARE(e.takeFocusRequest(), refused ? EditorControl::TxtTempo : EditorControl::None);
    }

    void aMissingParameterKeepsTheEditorOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("focus");
        // Each row leaves its kind's parameter unset: a Tempo at 0, no group, empty text, no
        // condition to activate, or no switch-off group. The focus request must name that control.
        QTest::newRow("timer at 0") << "Tempo" << int(EditorControl::TxtTempo);
        QTest::newRow("group remote switch") << "TelerupteurMultiRelais" << int(EditorControl::CmbGroupeTelerupteur);
        QTest::newRow("keypad text") << "RetourClavier" << int(EditorControl::TxtRetourClavier);
        QTest::newRow("condition") << "ActiveCondition" << int(EditorControl::CmbConditionChoix);
        QTest::newRow("switch-off group") << "EteindGroupe" << int(EditorControl::CmbGroupeExtinction);
    }
    void aMissingParameterKeepsTheEditorOpen()
    {
        QFETCH(QString, kind);
        QFETCH(int, focus);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        pointAt("T1");
        Opened opened(QString(), true);
        opened.editor.clickKind(kindNamed(kind));
        opened.editor.takeFocusRequest();
        RecordingHandback handback;
        QVERIFY(!opened.editor.confirm(&handback));
        QCOMPARE(opened.editor.takeFocusRequest(), EditorControl(focus));
        // There must be exactly one message, text 104 under title 24, and nothing handed back.
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].text, TexteTraduction(104));
        QCOMPARE(prompter.messages[0].title, TexteTraduction(24));
        QCOMPARE(handback.calls(), 0);
    }

    void cancelWritesNothing()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(QString("5 T1 TelerupteurMultiRelais g1"));
        const QString steps = fixture.snapshot();
        const QString names = fixture.scalar("SELECT group_concat(Nom || Twr, '|') FROM [GroupeConfig]").toString();
        Variables::NomGroupeTelerupteur = QStringList(4);
        pointAt("T1");
        Opened opened("005");
        CommandEditor &e = opened.editor;
        // Group 3 is chosen without the focus; after focusing, group 2 is chosen, so the typed
        // name belongs to entry 2.
        opened.choose(EditorList::GroupeTelerupteur, 3);
        e.focusList(EditorList::GroupeTelerupteur);
        opened.choose(EditorList::GroupeTelerupteur, 2);
        e.typeInList(EditorList::GroupeTelerupteur, "Nouveau");
        RecordingHandback handback;
        e.cancel(&handback);
        QCOMPARE(handback.closedSessions, QList<int>{0}); // the structure window frees its selection on it
        QCOMPARE(handback.calls(), 0);
        // Neither the steps nor the stored group names and Twr marks change on cancel.
        QCOMPARE(fixture.snapshot(), steps);
        QCOMPARE(fixture.scalar("SELECT group_concat(Nom || Twr, '|') FROM [GroupeConfig]").toString(), names);
        QCOMPARE(Variables::NomGroupeTelerupteur[2], QString("Nouveau")); // shown at once, as the installer typed it
    }

    void aFailedStoreWritesNothingAndStaysOpen()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"5 T1 Tempo d30", "6 T1 Tempo d30"});
        pointAt("T1");
        Opened opened("005006");
        opened.editor.typeDuration("45");
        opened.editor.focusList(EditorList::Condition);
        // Condition entry 5 is Parts row 6, which the delete below removes.
        opened.choose(EditorList::Condition, 5);
        opened.editor.typeInList(EditorList::Condition, "Nuit");
        // The name has no row to go to: the store fails after the steps
        // were rewritten in its transaction.
        fixture.exec("DELETE FROM [Parts] WHERE [Parts] > 5");
        // The snapshot is taken after the delete, so equality shows that the rewritten steps were
        // rolled back with the failed store.
        const QString before = fixture.snapshot();
        RecordingHandback handback;
        QVERIFY(!opened.editor.confirm(&handback));
        QCOMPARE(prompter.messages.size(), 1); // the error report
        QCOMPARE(fixture.snapshot(), before);
        // A failed write throws before RecordingHandback keeps the result, so nothing is counted
        // and confirm reports false.
        QCOMPARE(handback.calls(), 0);
    }

    // The editor writes nothing: it hands back the command and the steps
    // the command's new parameters go into; the structure window writes
    // them once it has found them still the command's.
    void theEditorWritesNothing()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"5 T1 Tempo d30", "6 T1 Tempo d30"});
        pointAt("T1");
        Opened opened("005006");
        opened.editor.typeDuration("45");
        const QString before = fixture.snapshot();
        RecordingHandback handback;
        // With writes off, the handback only records, so the file must stay as it was.
        handback.writes = false;
        QVERIFY(opened.editor.confirm(&handback));
        QCOMPARE(prompter.messageTexts(), QStringList());
        QCOMPARE(fixture.snapshot(), before);
        QCOMPARE(handback.commands.size(), 1);
        QCOMPARE(handback.commands[0].text(), QString("ModificationParamètre;0;0"));
        // The result names the steps to rewrite, here 5 and 6 from "005006", with the new duration
        // in JourSortieDuree and swapOutputs unset.
        QCOMPARE(handback.commands[0].steps, (QList<qint16>{5, 6}));
        QVERIFY(!handback.commands[0].swapOutputs);
        QCOMPARE(handback.commands[0].command.JourSortieDuree, 45);
    }
};

QTEST_MAIN(TestCommandEditor)
#include "tst_commandeditor.moc"
