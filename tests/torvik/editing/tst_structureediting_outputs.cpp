// Connecting and disconnecting the outputs of the commands that switch
// relays, through the output editor's handback: the module and output
// nodes, the steps taken and freed, and the tree the rows build again.

#include "editingdocument.h"

#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"

using E = ContextMenuEntry;
using Node = StructureTree::Node;

namespace {


// 64 characters with the given relays ("module.relay") switched on.
QString selection(const QStringList &relays)
{
    // Each of the 64 characters stands for one relay, eight per module, and all start at '0'.
    QString s(64, QLatin1Char('0'));
    // The index is 8 × (module − 1) + relay − 1, so "4.1" sets character 24 and "4.8" sets
    // character 31. Module and relay must each be 1 to 8 for the index to stay inside the string.
    for (const QString &r : relays)
        s[8 * (r.section('.', 0, 0).toInt() - 1) + r.section('.', 1).toInt() - 1] = QLatin1Char('1');
    return s;
}

} // namespace

class TestStructureEditingOutputs : public QObject
{
    Q_OBJECT

private slots:
    // The condition passed to addCommand chooses the column set the outputs land in: 0 uses the
    // Jour columns and 6 the Nuit ones. The other set's module column must stay 0.
    void aNewTimerGetsItsFirstOutputs_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<QString>("moduleColumn");
        QTest::addColumn<QString>("relayColumn");
        QTest::addColumn<QString>("otherModuleColumn");
        QTest::newRow("no condition: day columns") << 0 << "JourSortieQel" << "JourSortieZoneQel" << "NuitSortieQel";
        QTest::newRow("condition 6: night columns") << 6 << "NuitSortieQel" << "NuitSortieZoneQel" << "JourSortieQel";
    }
    void aNewTimerGetsItsFirstOutputs()
    {
        QFETCH(int, a);
        QFETCH(QString, moduleColumn);
        QFETCH(QString, relayColumn);
        QFETCH(QString, otherModuleColumn);
        EditingDocument f;
        f.load();
        f.addCommand(Terminal5, "Tempo", a);
        const QString tempo = "N015-000-005-000-001";
        // A command just added keeps navigation locked until its outputs are confirmed, as the
        // check after confirming shows.
        QVERIFY(!f.editing().navigationFree());
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        // A new command opens the output editor with no relay selected and, for Tempo, without the
        // single-relay restriction.
        QCOMPARE(f.editors.output.InputSortieActivee, QString(64, '0'));
        QCOMPARE(f.editors.output.singleRelay, std::optional<bool>(false));
        // Two relays on module 4 give two steps: row 1 takes relay 1 and row 2 takes relay 8, both
        // under module 4.
        f.editors.confirmOutputs(selection({"4.1", "4.8"}));

        Node module = f.tree().node("N000-000-005-000-001-004");
        // The module node gets eight children for the two outputs; only the keys of the first and
        // last child and the picture of the second are checked.
        QCOMPARE(f.tree().childCount(module), 8);
        QCOMPARE(f.tree().key(f.tree().child(module, 0)), QString("N000-000-005-000-001-004-001-001"));
        QCOMPARE(f.tree().key(f.tree().child(module, 7)), QString("N000-000-005-000-001-004-008-002"));
        QCOMPARE(f.tree().picture(f.tree().child(module, 1)), 8);
        QCOMPARE(f.steps.row(1).value(moduleColumn).toInt(), 4);
        QCOMPARE(f.steps.row(1).value(relayColumn).toInt(), 1);
        QCOMPARE(f.steps.row(2).value(relayColumn).toInt(), 8);
        QCOMPARE(f.steps.row(2).value(otherModuleColumn).toInt(), 0);
        QCOMPARE(f.steps.row(1).value("Remarques").toString(), QString("Tempo"));
        QVERIFY(f.editing().navigationFree());
        // The tree changed in place must match one built again from the rows.
        QVERIFY(f.sameAsRebuilt());
    }

    void modulesKeepTheirOrder()
    {
        EditingDocument f;
        f.load({"31 T5 Tempo o2.1", "32 T5 Tempo o5.3"});
        const QString tempo = "N015-000-005-000-001";
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        QCOMPARE(f.editors.output.InputSortieActivee, selection({"2.1", "5.3"}));
        // Relays 2.1 and 5.3 stay selected, and modules 1, 4 and 7 are added around them.
        f.editors.confirmOutputs(selection({"1.2", "2.1", "4.4", "5.3", "7.7"}));
        QStringList modules;
        for (Node child : f.tree().children(f.tree().node(tempo)))
            modules << f.tree().key(child).right(3);
        // New module nodes are slotted between the existing ones, so the children stay in module
        // order 1, 2, 4, 5, 7.
        QCOMPARE(modules, (QStringList{"001", "002", "004", "005", "007"}));
        QCOMPARE(f.steps.row(31).value("JourSortieZoneQel").toInt(), 1); // kept as it was
        QVERIFY(f.sameAsRebuilt());

        // Module 2 loses its output, module 5 changes relay.
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        f.editors.confirmOutputs(selection({"1.2", "4.4", "5.4", "7.7"}));
        // Module 2 had only relay 2.1, so its node goes with it, and step 31, which held that
        // output, is freed with Fonction 0.
        QVERIFY(!f.tree().find("N000-000-005-000-001-002"));
        QCOMPARE(f.steps.row(31).value("Fonction").toInt(), 0);
        QVERIFY(f.sameAsRebuilt());
    }

    void okWithoutAChangeChangesNothing()
    {
        EditingDocument f;
        f.load({"31 T5 Tempo c6 o2.1"});
        const QString before = f.steps.snapshot();
        const QString tree = f.shown();
        QVERIFY(f.choose("N015-000-005-000-001", E::MnuAjoutSortie));
        // Confirming the selection the editor opened with must change neither the step rows nor
        // the shown tree.
        f.editors.confirmOutputs(f.editors.output.InputSortieActivee);
        QCOMPARE(f.steps.snapshot(), before);
        QCOMPARE(f.shown(), tree);
    }

    void aTimerOnAVirtualRelayTakesTwoStepsPerOutput()
    {
        EditingDocument f;
        f.load();
        f.addCommand("N003-001-009-000", "Tempo");
        const QString tempo = "N015-001-009-000-001";
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        // An output of a command on a virtual relay is written over two steps, and step 2 holds 1
        // in PasPrgPrincipal.
        f.editors.confirmOutputs(selection({"3.2"}));
        const QString output = "N000-001-009-000-001-003-002-001-002";
        QVERIFY2(f.tree().find(output), qPrintable(f.shown()));
        QCOMPARE(f.steps.row(2).value("PasPrgPrincipal").toInt(), 1);
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        // Clearing every relay frees both steps and removes every child of the command node.
        f.editors.confirmOutputs(QString(64, '0'));
        QCOMPARE(f.programSteps().stepsInUse(), qint16(0));
        QCOMPARE(f.tree().childCount(f.tree().node(tempo)), 0);
    }

    void theLastOutputTakesTheConditionNodeAlongAndTheCommandKeepsItsValues()
    {
        EditingDocument f;
        f.load();
        f.addCommand(Terminal5, "Tempo", 6);
        const QString tempo = "N015-000-005-000-001";
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        f.editors.confirmOutputs(selection({"1.1"}));
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        // Removing the only output leaves the command node with no children at all.
        f.editors.confirmOutputs(QString(64, '0'));
        QCOMPARE(f.tree().childCount(f.tree().node(tempo)), 0);

        // Another command fills the record meanwhile.
        f.addCommand("N004-000-003-000", "ActiveCondition", 7);
        QVERIFY(f.choose(tempo, E::MnuAjoutSortie));
        f.editors.confirmOutputs(selection({"2.2"}));
        const QVariantMap row = f.steps.row(2); // step 1 went to the other command
        // The command's own values survive the time it had no output: its kind word, terminal 5,
        // condition 6's flag and, because of that condition, the Nuit module column.
        QCOMPARE(row.value("Remarques").toString(), QString("Tempo"));
        QCOMPARE(row.value("ZoneEx").toInt(), 5);
        QCOMPARE(row.value("ActivePart6").toInt(), 1);
        QCOMPARE(row.value("NuitSortieQel").toInt(), 2);
    }

    void theSingleRelayKindAsksForOneRelay()
    {
        EditingDocument f;
        f.load({"31 T5 Telerupteur1Relais o2.1"});
        QVERIFY(f.choose("N015-000-005-000-001", E::MnuAjoutSortie));
        // Telerupteur1Relais opens the output editor restricted to one relay, whereas Tempo opens
        // it without that restriction.
        QCOMPARE(f.editors.output.singleRelay, std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestStructureEditingOutputs)
#include "tst_structureediting_outputs.moc"
