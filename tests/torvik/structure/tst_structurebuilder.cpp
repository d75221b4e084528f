/*
 * Tests that StructureBuilder turns a file of steps into the expected tree by comparing the tree's
 * text dump, line by line, with files under the test data folder. Each test sets up a
 * TestEnvironment, a ScriptedPrompter whose messages list collects the reports the builder raises,
 * and a StepFixture holding a file filled with steps or changed by SQL. The build helper sets the
 * global group names, reads the terminal and relay name lists, and runs the builder. The expected
 * trees are either whole files, or a skeleton file with some node lines swapped out by
 * expectedTree. The error tests check which routine and error number the single report names, and
 * which nodes still reached the tree.
 */
#include "common/apperror.h"
#include "fullinstallation.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "torvik/structure/structurebuilder.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QFile>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Opens the expected file under "/torvik/structure/expected/" in the test data folder and decodes
// it as UTF-8; a missing file ends the whole test run through qFatal instead of failing one test.
QString readExpected(const QString &name)
{
    QFile file(TestEnvironment::testDataFolder() + "/torvik/structure/expected/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing expected file %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// The skeleton's dump with some of its nodes replaced. Each block starts
// with "@" and the key of the skeleton node it replaces, followed by the
// lines that stand in its place, indented relative to that node.
QString expectedTree(const QString &skeletonFile, const QString &blocks)
{
    // Works on the skeleton as a list of lines: each "@" line starts a new key, the lines after it
    // are gathered in block, and flush swaps the gathered block in for that key's line. Only the
    // node's own line is removed; any lines under it in the skeleton stay where they are.
    QStringList lines = readExpected(skeletonFile).split('\n');
    QString key;
    QStringList block;
    auto flush = [&] {
        if (key.isEmpty())
            return;
        // Takes the first skeleton line whose key matches; the " | " after the key keeps a short
        // key such as N000-002 from matching a longer one such as N000-002-005-000.
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
            return line.trimmed().startsWith(key + " | ");
        });
        if (at == lines.end())
            qFatal("no skeleton node %s", qPrintable(key));
        // The node's leading spaces, measured as the length the line loses when trimmed; each
        // replacing line gets them in front, so the block's own relative indent is kept.
        const QString indent(at->size() - at->trimmed().size(), ' ');
        // The position is taken before removeAt, which leaves the iterator unusable, and the
        // block's lines go in one after another from that position.
        const qsizetype pos = at - lines.begin();
        lines.removeAt(pos);
        for (qsizetype i = 0; i < block.size(); ++i)
            lines.insert(pos + i, indent + block[i]);
        block.clear();
    };
    // SkipEmptyParts drops the empty piece after the last newline, so a block never ends in a
    // blank line; an empty blocks string replaces nothing and the skeleton comes back unchanged.
    for (const QString &line : blocks.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('@')) {
            flush();
            key = line.mid(1);
        } else {
            block << line;
        }
    }
    // The last block has no "@" line after it, so it is swapped in here.
    flush();
    return lines.join('\n');
}

// The eight output nodes of a module key: "used" maps relay -> step suffix.
QString outputs(const QString &moduleKey, int module, const QMap<int, QString> &used, int indent)
{
    // Builds eight lines, one per relay, each with a three-digit relay number and the used suffix
    // appended to the key. Example: outputs("N000-002-005-000-001-003", 3, {{2, "-040"}}, 8) gives
    // relay 2 the key N000-002-005-000-001-003-002-040, the text "#34 2 (QEL 3 - Relais 2)" and
    // the last field 7; the other seven relays get no suffix and 8.
    QString out;
    for (int r = 1; r <= 8; ++r) {
        const QString key = moduleKey + QString("-%1").arg(r, 3, 10, QChar('0')) + used.value(r);
        // Both %1 markers take the relay number from the first arg, %2 takes the module and %3 the
        // last field; each line ends in a newline so several outputs calls join into one block.
        out += QString(indent, ' ') + key + QString(" | #34 %1 (QEL %2 - Relais %1) | %3\n")
                                              .arg(r)
                                              .arg(module)
                                              .arg(used.contains(r) ? 7 : 8);
    }
    return out;
}

// Compares two dumps line by line and shows the first difference in context.
void compareDumps(const QString &actual, const QString &expected)
{
    // value() returns an empty string past the end of a list, so a dump that is shorter or longer
    // shows up as a difference at its first missing line.
    const QStringList a = actual.split('\n');
    const QStringList e = expected.split('\n');
    for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i)) {
            QString context;
            // Shows from three lines before the difference to eleven after it, capped at the
            // longer dump, with line numbers counted from 1.
            for (qsizetype j = qMax<qsizetype>(0, i - 3); j < qMin(qMax(a.size(), e.size()), i + 12); ++j)
                context += QString("%1 actual:   %2\n   expected: %3\n").arg(j + 1).arg(a.value(j), e.value(j));
            // QFAIL leaves only this helper; the calling test keeps running unless it checks
            // QTest::currentTestFailed itself.
            QFAIL(qPrintable("trees differ from line " + QString::number(i + 1) + "\n" + context));
        }
    }
}

// Logs every progress call as one string, in call order: "show", "step " or "caption " with its
// text, the percent as a bare number, and "close". The progress tests compare the whole list.
class ProgressRecorder : public WriteProgress
{
public:
    QStringList events;
    // Follows show and close, so the builder sees the window as open only between them.
    bool isShown() const override { return m_shown; }
    void show() override
    {
        m_shown = true;
        events << "show";
    }
    void setStep(const QString &text) override { events << "step " + text; }
    void setCaption(const QString &caption) override { events << "caption " + caption; }
    void setPercent(int percent) override { events << QString::number(percent); }
    void close() override
    {
        m_shown = false;
        events << "close";
    }

private:
    bool m_shown = false;
};

} // namespace

// The test cases below run on a fresh environment and fixture each, so no test sees another's
// file.
class TestStructureBuilder : public QObject
{
    Q_OBJECT

    struct Built
    {
        // The tree that was built, and its dump taken right after build().
        StructureTree tree;
        QString dump;
    };

    // Sets the condition and group names in the global Variables before every build, because the
    // builder reads them from there. Their first entries are empty, so group 0 shows an empty
    // name. Both name lists are read into the builder before build(), and a null progress is
    // passed on as it is.
    static void build(Built &built, const StepFixture &fixture, bool keyNode, WriteProgress *progress = nullptr)
    {
        // The condition number indexes this list, so c5 shows as "Cond1" and c2 as "Ext2" in the
        // expected trees.
        Variables::NomGroupeCondition = {"", "Ext1", "Ext2", "Ext3", "Ext4", "Cond1", "Cond2", "Cond3", "Cond4"};
        Variables::NomGroupeTelerupteur = {"", "TR1", "TR2", "TR3"};
        StructureBuilder builder(built.tree, fixture.path());
        builder.setMessageText(testMessage);
        builder.setKeyNode(keyNode);
        builder.setProgress(progress);
        StructureBuilder::readNames(fixture.path(), "BorneSurCarte", "NumBorne", builder.NomBorne);
        StructureBuilder::readNames(fixture.path(), "RelaisHelvan", "NumRelais", builder.NomRelais);
        builder.build();
        built.dump = built.tree.dump();
    }

private slots:
    // The whole tree, in order, with every key, text, picture, bold mark and
    // unfolded node: the skeleton alone (no step in use), and with every
    // step in use (the benchmark's installation).
    void wholeTrees_data()
    {
        // The node counts are 103 for the skeleton alone and 1345 once every step is in use.
        QTest::addColumn<bool>("everyStepInUse");
        QTest::addColumn<bool>("keyNode");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<int>("nodes");
        QTest::newRow("skeleton, plain texts") << false << false << "skeleton.txt" << 103;
        QTest::newRow("skeleton, keys shown") << false << true << "skeleton_keys.txt" << 103;
        QTest::newRow("every step in use, plain texts") << true << false << "full_installation.txt" << 1345;
        QTest::newRow("every step in use, keys shown") << true << true << "full_installation_keys.txt" << 1345;
    }
    void wholeTrees()
    {
        QFETCH(bool, everyStepInUse);
        QFETCH(bool, keyNode);
        QFETCH(QString, expectedFile);
        QFETCH(int, nodes);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Fills the fixture's file with a step for every input, so every branch of the tree gets
        // built.
        if (everyStepInUse)
            fillFullInstallation(fixture.path());
        Built built;
        build(built, fixture, keyNode);
        compareDumps(built.dump, readExpected(expectedFile));
        QCOMPARE(built.tree.count(), nodes);
        // A file with valid steps must build without any report.
        QVERIFY(prompter.messages.isEmpty());
    }

    void commandTrees_data()
    {
        // Each row lists steps in the fixture's notation, says whether keys are shown, and gives
        // the "@" blocks for expectedTree.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("keyNode");
        QTest::addColumn<QString>("blocks");

        // The number after the colon in "T3:1" shows up as the first field of the key that
        // replaces the terminal's node, N001 here in place of the skeleton's N004.
        QTest::newRow("RetourClavier on a terminal of type 1")
            << QStringList{"12 T3:1 RetourClavier Nom=CODE"} << false
            << "@N004-000-003-000\n"
               "N001-000-003-000 | #92 | 10\n"
               "  N008-000-003-000-001-000-000-012 | #61 CODE | 13\n";

        // The steps are given out of order; o3.5 puts step 41 on relay 5 and o3.2 puts step 40 on
        // relay 2, both under the one node for module 3.
        QTest::newRow("Tempo on a push-button, two relays of module 3")
            << QStringList{"41 B5 Tempo d30 o3.5", "40 B5 Tempo d30 o3.2"} << false
            << "@N000-002\n"
               "N000-002 | #164 | 21 bold open\n"
               "  N004-002-005-000 | #166 005 | 22\n"
               "    N015-002-005-000-001 | #116 | 5\n"
               "      N000-002-005-000-001-003 | #99 3 | 6\n"
                   + outputs("N000-002-005-000-001-003", 3, {{2, "-040"}, {5, "-041"}}, 8);

        // Step 8 names step 7 through second:7, so relay 1 carries only the suffix -007.
        QTest::newRow("Tempo on a virtual relay: the second step stands in no key")
            << QStringList{"7 R1.1 Tempo d10 o1.1", "8 R1.1 second:7 Type=4 Fonction=15 d10 o1.1"} << false
            << "@N003-001-000-000\n"
               "N003-001-000-000 | #34 1 (QEL 1 - Relais 1) | 18\n"
               "  N015-001-000-000-001 | #116 | 5\n"
               "    N000-001-000-000-001-001 | #99 1 | 6\n"
                   + outputs("N000-001-000-000-001-001", 1, {{1, "-007"}}, 6);

        // Step 14's key carries its second step, ending in -014-015. The node for step 13 comes
        // first although step 14 was given first.
        QTest::newRow("EteindGroupe on a virtual relay lists its second step")
            << QStringList{"14 R2.2 EteindGroupe c2", "13 R2.2 ActiveCondition c6",
                           "15 R2.2 second:14 Fonction=15 Delai=2 Domotique=2 JourSortieQel=2 NuitSortieQel=2 "
                           "JourSortieZoneQel=2 NuitSortieZoneQel=2 c1 c2 c3 c4 c5 c6 c7 c8"}
            << false
            << "@N003-001-009-000\n"
               "N003-001-009-000 | #34 2 (QEL 2 - Relais 2) | 18\n"
               "  N016-001-009-000-001-000-000-013 | #113 Cond2 | 14\n"
               "  N016-001-009-000-002-000-000-014-015 | #114 Ext2 | 15\n";

        // g2 picks "TR2" from the group names and c5 puts "Cond1" under it.
        QTest::newRow("TelerupteurMultiRelais with a condition")
            << QStringList{"20 R2.2 TelerupteurMultiRelais g2 c5 Domotique=1"} << false
            << "@N003-001-009-000\n"
               "N003-001-009-000 | #34 2 (QEL 2 - Relais 2) | 18\n"
               "  N015-001-009-000-001-000-000-020 | #156 TR2 | 20\n"
               "    N001-001-009-000-001-000-000-020-000 | #96 Cond1 | 12\n";

        // With no g the group is 0, whose name is the empty first entry, so the text ends right
        // after "#156 ".
        QTest::newRow("TelerupteurMultiRelais without group names group 0")
            << QStringList{"21 T6 TelerupteurMultiRelais"} << false
            << "@N004-000-006-000\n"
               "N004-000-006-000 | #95 | 2\n"
               "  N015-000-006-000-001-000-000-021 | #156  | 20\n";

        // The condition node comes before the module nodes, and module 1 comes before module 2
        // although step 30 on module 2 was given first.
        QTest::newRow("conditional command on two modules: condition first, one node per module")
            << QStringList{"30 T2 Telerupteur1Relais c7 o2.3", "31 T2 Telerupteur1Relais c7 o1.4"} << false
            << "@N004-000-002-000\n"
               "N004-000-002-000 | #95 | 2\n"
               "  N015-000-002-000-001 | #115 | 4\n"
               "    N001-000-002-000-001-000 | #96 Cond3 | 12\n"
               "    N000-000-002-000-001-001 | #99 1 | 6\n"
                   + outputs("N000-000-002-000-001-001", 1, {{4, "-031"}}, 6)
                   + "    N000-000-002-000-001-002 | #99 2 | 6\n"
                   + outputs("N000-000-002-000-001-002", 2, {{3, "-030"}}, 6);

        // Only the commands with outputs carry their condition flags over to
        // the comparison: each keypad feedback step stays a node of its own,
        // so that every step in use can be reached from the tree.
        QTest::newRow("RetourClavier steps each make a node")
            << QStringList{"50 T1:0 RetourClavier Nom=ABC", "51 T1:0 RetourClavier Nom=XYZ"} << false
            << "@N004-000-001-000\n"
               "N000-000-001-000 | #100 | 9\n"
               "  N008-000-001-000-001-000-000-050 | #61 ABC | 13\n"
               "  N008-000-001-000-002-000-000-051 | #61 XYZ | 13\n";

        // The file may hold a keypad text of any length: the node shows
        // what the editor's box takes.
        QTest::newRow("RetourClavier text longer than its box")
            << QStringList{"12 T3:1 RetourClavier Nom=ABCDEFGHIJKLMNOPQRSTUVWXYZ"} << false
            << "@N004-000-003-000\n"
               "N001-000-003-000 | #92 | 10\n"
               "  N008-000-003-000-001-000-000-012 | #61 ABCDEFGHIJKLMNOP | 13\n";

        // The two steps are equal, so they share one node whose key carries only the first step,
        // 052.
        QTest::newRow("equal TelerupteurMultiRelais steps without condition make one node")
            << QStringList{"52 T12 TelerupteurMultiRelais g3", "53 T12 TelerupteurMultiRelais g3"} << false
            << "@N004-000-012-000\n"
               "N004-000-012-000 | #95 | 2\n"
               "  N015-000-012-000-001-000-000-052 | #156 TR3 | 20\n";

        // The step with c5 and the step without a condition stay under separate command nodes even
        // though both drive module 1.
        QTest::newRow("with and without condition on one module: outputs kept apart")
            << QStringList{"60 T4:3 Tempo d5 o1.1", "61 T4:3 Tempo d5 c5 o1.2"} << false
            << "@N004-000-004-000\n"
               "N003-000-004-000 | #94 | 3\n"
               "  N015-000-004-000-001 | #116 | 5\n"
               "    N001-000-004-000-001-000 | #96 Cond1 | 12\n"
               "    N000-000-004-000-001-001 | #99 1 | 6\n"
                   + outputs("N000-000-004-000-001-001", 1, {{2, "-061"}}, 6)
                   + "  N015-000-004-000-002 | #116 | 5\n"
                     "    N000-000-004-000-002-001 | #99 1 | 6\n"
                   + outputs("N000-000-004-000-002-001", 1, {{1, "-060"}}, 6);

        // Sorted on the output columns before the condition flags, these
        // three steps would alternate between the two commands and show
        // three command nodes.
        QTest::newRow("two commands of one input that differ in their condition never interleave")
            << QStringList{"100 T9:2 Tempo d10 c5 o1.1", "101 T9:2 Tempo d10 c6 o1.2", "102 T9:2 Tempo d10 c5 o1.3"}
            << false
            << "@N004-000-009-000\n"
               "N002-000-009-000 | #93 | 11\n"
               "  N015-000-009-000-001 | #116 | 5\n"
               "    N001-000-009-000-001-000 | #96 Cond2 | 12\n"
               "    N000-000-009-000-001-001 | #99 1 | 6\n"
                   + outputs("N000-000-009-000-001-001", 1, {{2, "-101"}}, 6)
                   + "  N015-000-009-000-002 | #116 | 5\n"
                     "    N001-000-009-000-002-000 | #96 Cond1 | 12\n"
                     "    N000-000-009-000-002-001 | #99 1 | 6\n"
                   + outputs("N000-000-009-000-002-001", 1, {{1, "-100"}, {3, "-102"}}, 6);

        // Both steps drive relay 6 of module 4, so that relay's key carries both suffixes,
        // -120-121.
        QTest::newRow("steps of one relay gather on one output")
            << QStringList{"120 T11 Telerupteur1Relais o4.6", "121 T11 Telerupteur1Relais o4.6"} << false
            << "@N004-000-011-000\n"
               "N004-000-011-000 | #95 | 2\n"
               "  N015-000-011-000-001 | #115 | 4\n"
               "    N000-000-011-000-001-004 | #99 4 | 6\n"
                   + outputs("N000-000-011-000-001-004", 4, {{6, "-120-121"}}, 6);

        // o2.0 still makes the node for module 2, but none of its eight relays is marked, not even
        // relay 3 of step 111.
        QTest::newRow("a relay outside 1 to 8 hides itself and the steps after it")
            << QStringList{"110 T10 Telerupteur1Relais o2.0", "111 T10 Telerupteur1Relais o2.3"} << false
            << "@N004-000-010-000\n"
               "N004-000-010-000 | #95 | 2\n"
               "  N015-000-010-000-001 | #115 | 4\n"
               "    N000-000-010-000-001-002 | #99 2 | 6\n"
                   + outputs("N000-000-010-000-001-002", 2, {}, 6);

        // The empty blocks string leaves the expected tree equal to the skeleton.
        QTest::newRow("a command number outside 1 to 10 adds no node")
            << QStringList{"70 T6 Tempo NumCommande=11 d3 o1.1"} << false << QString();

        // Type 7 only moves the key's first field to N007; the text "#95" and the last field 2
        // match an untyped terminal such as the one in the group 0 row.
        QTest::newRow("a wiring type outside 0 to 4 changes only the key")
            << QStringList{"80 T8:7 ActiveCondition c8"} << false
            << "@N004-000-008-000\n"
               "N007-000-008-000 | #95 | 2\n"
               "  N016-000-008-000-001-000-000-080 | #113 Cond4 | 14\n";

        // Push-buttons are listed by number, 007 before 012; B12, the one given a Nom, ends in 23
        // where B7 ends in 22.
        QTest::newRow("identified push-button")
            << QStringList{"91 B12 EteindGroupe c3 Nom=0123456789ABCDEF", "90 B7 ActiveCondition c5"} << false
            << "@N000-002\n"
               "N000-002 | #164 | 21 bold open\n"
               "  N004-002-007-000 | #166 007 | 22\n"
               "    N016-002-007-000-001-000-000-090 | #113 Cond1 | 14\n"
               "  N004-002-012-000 | #166 012 | 23\n"
               "    N016-002-012-000-001-000-000-091 | #114 Ext3 | 15\n";

        // With keys shown every text ends in its node's key, and the blocks replace lines of
        // skeleton_keys.txt instead of skeleton.txt.
        QTest::newRow("keys shown after every text")
            << QStringList{"33 T5:1 Tempo d30 c6 o2.7", "34 B3 RetourClavier Nom=HELLO"} << true
            << "@N004-000-005-000\n"
               "N001-000-005-000 | #92 N001-000-005-000 | 10\n"
               "  N015-000-005-000-001 | #116 N015-000-005-000-001 | 5\n"
               "    N001-000-005-000-001-000 | #96 Cond2 N001-000-005-000-001-000 | 12\n"
               "    N000-000-005-000-001-002 | #99 2 N000-000-005-000-001-002 | 6\n"
               "      N000-000-005-000-001-002-001 | #34 1 (QEL 2 - Relais 1) N000-000-005-000-001-002-001 | 8\n"
               "      N000-000-005-000-001-002-002 | #34 2 (QEL 2 - Relais 2) N000-000-005-000-001-002-002 | 8\n"
               "      N000-000-005-000-001-002-003 | #34 3 (QEL 2 - Relais 3) N000-000-005-000-001-002-003 | 8\n"
               "      N000-000-005-000-001-002-004 | #34 4 (QEL 2 - Relais 4) N000-000-005-000-001-002-004 | 8\n"
               "      N000-000-005-000-001-002-005 | #34 5 (QEL 2 - Relais 5) N000-000-005-000-001-002-005 | 8\n"
               "      N000-000-005-000-001-002-006 | #34 6 (QEL 2 - Relais 6) N000-000-005-000-001-002-006 | 8\n"
               "      N000-000-005-000-001-002-007-033 | #34 7 (QEL 2 - Relais 7) "
               "N000-000-005-000-001-002-007-033 | 7\n"
               "      N000-000-005-000-001-002-008 | #34 8 (QEL 2 - Relais 8) N000-000-005-000-001-002-008 | 8\n"
               "@N000-002\n"
               "N000-002 | #164 N000-002 | 21 bold open\n"
               "  N004-002-003-000 | #166 003 N004-002-003-000 | 22\n"
               "    N008-002-003-000-001-000-000-034 | #61 HELLO N008-002-003-000-001-000-000-034 | 13\n";
    }
    void commandTrees()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, keyNode);
        QFETCH(QString, blocks);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use(steps);
        Built built;
        build(built, fixture, keyNode);
        // The skeleton file is picked to match keyNode, so the untouched lines carry keys exactly
        // when the blocks do.
        compareDumps(built.dump, expectedTree(keyNode ? "skeleton_keys.txt" : "skeleton.txt", blocks));
        // Stops here once the dumps differ, since the QFAIL in compareDumps did not end this
        // function.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.messageTexts(), QStringList());
    }

    void progressFollowsEachPass()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Four main steps on terminals; on the virtual relays one two-step
        // command, whose second step counts but is never placed.
        fixture.use({"1 T1 ActiveCondition c5", "2 T2 ActiveCondition c5", "3 T3 ActiveCondition c5",
                     "4 T4 ActiveCondition c5", "5 R1.1 EteindGroupe c1",
                     "6 R1.1 second:5 Fonction=15 Delai=2 Domotique=2 c1 c2 c3 c4 c5 c6 c7 c8"});
        // Progress is passed in so that every show, caption and percent of each pass is logged.
        ProgressRecorder progress;
        Built built;
        build(built, fixture, false, &progress);
        // No push-button step: that pass shows no progress at all.
        QCOMPARE(progress.events, QStringList({"show", "caption #112", "0", "50", "close", "show", "caption #112", "0",
                                               "close"}));
    }

    void readingErrorEndsOnlyItsPass()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"5 T1 ActiveCondition c5", "6 T2 ActiveCondition c6", "7 T3 ActiveCondition c7",
                     "8 B3 ActiveCondition c8"});
        // Runs SQL on the fixture's file; the WHERE clause picks out step 6 by its number.
        fixture.exec("UPDATE [Boucles] SET Nom = NULL WHERE Boucle = 6");
        ProgressRecorder progress;
        Built built;
        build(built, fixture, false, &progress);

        // One report only: the error ends the terminal pass but is not raised again by the later
        // passes.
        QCOMPARE(prompter.messages.size(), 1);
        const QString report = prompter.messages.first().text;
        QVERIFY2(report.contains("Routine Name : ConstruitStructureFromBase1"), qPrintable(report));
        QVERIFY(report.contains("Applicati'On Error message : "));
        QVERIFY(report.contains("Error (94)"));
        QVERIFY(built.tree.find("N016-000-001-000-001-000-000-005"));
        QVERIFY(!built.tree.find("N016-000-002-000-001-000-000-006"));
        QVERIFY(!built.tree.find("N016-000-003-000-001-000-000-007")); // the rest of the pass is lost
        QVERIFY(built.tree.find("N016-002-003-000-001-000-000-008")); // the next pass still runs
        // Every show is matched by a close, even in the pass that stopped on the error.
        QCOMPARE(progress.events.count("close"), progress.events.count("show"));
    }

    // A number column the step cannot hold ends the pass with its error, as
    // a Null name does; a whole number in range is read as it is.
    void numberColumnsAreCheckedAsTheyAreRead_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<int>("error"); // 0: read without an error
        // Each row sets one column of step 6 and gives the error number the report must name, or
        // 0.
        QTest::newRow("Null") << "Delai = NULL" << 94;
        // 40000 is past 32767 and -40000 is below -32768, so neither fits in 16 bits, while the
        // last row stores exactly those two edge values.
        QTest::newRow("beyond 16 bits") << "JourSireneExt = 40000" << 6;
        QTest::newRow("below 16 bits") << "ActivePart8 = -40000" << 6;
        QTest::newRow("a text that is no number") << "NuitFlash = 'abc'" << 13;
        // A text that reads as a number is taken, as is a fraction, which is rounded.
        QTest::newRow("a text that is a number") << "NuitFlash = '0'" << 0;
        QTest::newRow("a fraction, rounded") << "NuitFlash = 0.4" << 0;
        QTest::newRow("the 16-bit edges") << "JourSireneExt = 32767, JourFlash = -32768" << 0;
    }

    void numberColumnsAreCheckedAsTheyAreRead()
    {
        QFETCH(QString, assignment);
        QFETCH(int, error);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"5 T1 ActiveCondition c5", "6 T2 ActiveCondition c6"});
        fixture.exec("UPDATE [Boucles] SET " + assignment + " WHERE Boucle = 6");
        Built built;
        build(built, fixture, false);

        // With no error, step 6 must be placed and nothing reported.
        if (error == 0) {
            QCOMPARE(prompter.messages.size(), 0);
            QVERIFY(built.tree.find("N016-000-002-000-001-000-000-006"));
            return;
        }
        QCOMPARE(prompter.messages.size(), 1);
        const QString report = prompter.messages.first().text;
        QVERIFY2(report.contains("Routine Name : ConstruitStructureFromBase1"), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Error (%1)").arg(error)), qPrintable(report));
        // Step 5 was read before the bad row, so it stays in the tree while step 6 and the rest of
        // that pass are lost.
        QVERIFY(built.tree.find("N016-000-001-000-001-000-000-005"));
        QVERIFY(!built.tree.find("N016-000-002-000-001-000-000-006"));
    }

    void stepColumnMissingFromTheFileIsNamed()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use({"5 T1 ActiveCondition c5", "8 B3 ActiveCondition c8"});
        // Drops the Type column from the step table, so every pass that reads it meets a missing
        // column.
        fixture.exec("ALTER TABLE [Boucles] DROP COLUMN [Type]");
        Built built;
        build(built, fixture, false);
        // The file is read all the same, and the pass says which column it
        // lacks, as a reading of the whole row does.
        QCOMPARE(prompter.messages.size(), 2);
        const QString report = prompter.messages.first().text;
        QVERIFY2(report.contains("Routine Name : ConstruitStructureFromBase1"), qPrintable(report));
        QVERIFY2(report.contains("Error (3265)"), qPrintable(report));
        QVERIFY2(report.contains("(Type)"), qPrintable(report));
        // The second report comes from the push-button pass, which also reads the step table.
        QVERIFY(prompter.messages.at(1).text.contains("Routine Name : ConstruitStructureBoutonFromBase"));
        // Step 5 on terminal 1 is not placed, since the column is missing for every row.
        QVERIFY(!built.tree.find("N016-000-001-000-001-000-000-005"));
    }

    void virtualRelayPassReportsItsErrors()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // A single step on a virtual relay with a value that does not fit, so only the virtual
        // relay pass fails.
        fixture.use(QString("8 R1.1 ActiveCondition c5 Delai=5000000000")); // past a long column
        ProgressRecorder progress;
        Built built;
        build(built, fixture, false, &progress);
        QCOMPARE(prompter.messages.size(), 1);
        const QString report = prompter.messages.first().text;
        QVERIFY(report.contains("Routine Name : ConstruitStructureRelaisFromBase"));
        QVERIFY(report.contains("Application error message : "));
        QVERIFY(report.contains("Error (6)"));
        // The failing pass shows its window and caption, reports no percent, and still closes.
        QCOMPARE(progress.events, QStringList({"show", "caption #112", "close"}));
    }

    void rowErrorSkipsOnlyThatRow()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Group 0 names no relay node.
        fixture.use({"9 R0.1 ActiveCondition c5", "10 R1.2 ActiveCondition c5"});
        Built built;
        build(built, fixture, false);
        // The row on group 0 raises one report from the node routine, and only that row is
        // skipped.
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.first().text.contains("Routine Name : ConstruitNoeudFonction"));
        QVERIFY(prompter.messages.first().text.contains("Error (35601)"));
        // Step 10 on relay group 1 is still placed under its own relay node.
        QVERIFY(built.tree.find("N016-001-001-000-001-000-000-010"));
    }

    void skeletonErrorLeavesWhatWasBuilt()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        fixture.use("5 T1 ActiveCondition c5");
        // Builds without the helper so that NomRelais can be set to a list too short for the relay
        // nodes.
        StructureTree tree;
        StructureBuilder builder(tree, fixture.path());
        builder.setMessageText(testMessage);
        builder.NomRelais = QStringList(10); // a list shorter than the relays
        builder.build();
        QCOMPARE(prompter.messages.size(), 1);
        const QString report = prompter.messages.first().text;
        QVERIFY(report.contains("Routine Name : CreeBaseTreeView"));
        QVERIFY(report.contains("Applicati'On Error message : "));
        QVERIFY(report.contains("Error (9)"));
        // The skeleton keeps the relay nodes up to 009 that were made before the error, and node
        // 010 is never made.
        QVERIFY(tree.find("N003-001-009-000"));
        QVERIFY(!tree.find("N003-001-010-000"));
        // Step 5 is still placed, so the passes run after the skeleton stopped.
        QVERIFY(tree.find("N016-000-001-000-001-000-000-005")); // the passes still ran
    }

    void nameLists_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("raises");
        // Names are stored in NumBorne order and not at the NumBorne value: once the numbers are
        // reversed, the first entry holds what was "Borne 14".
        QTest::newRow("in NumBorne order, whatever the values")
            << "UPDATE [BorneSurCarte] SET NumBorne = 100 - NumBorne"
            << QStringList{"Borne 14", "Borne 13", "Borne 12"} << false;
        // A Null name raises an AppError after names 1 and 2 are stored, so the third entry keeps
        // its empty start value.
        QTest::newRow("a Null name stops the reading")
            << "UPDATE [BorneSurCarte] SET Nom = NULL WHERE NumBorne = 3"
            << QStringList{"Borne 1", "Borne 2", ""} << true;
        // A very long name is cut to the 16 characters its box takes.
        QTest::newRow("a name cut to what its box takes")
            << "UPDATE [BorneSurCarte] SET Nom = printf('%.*c', 1000000, 'b') WHERE NumBorne = 2"
            << QStringList{"Borne 1", QString(16, 'b'), "Borne 3"} << false;
        // Adding rows 15 and 16 gives more rows than the list holds, which raises, while the
        // entries already read stay as they were.
        QTest::newRow("more rows than the list holds")
            << "INSERT INTO [BorneSurCarte] (NumBorne, Nom) VALUES (15, 'x'), (16, 'Borne 16')"
            << QStringList{"Borne 1", "Borne 2", "Borne 3"} << true;
    }
    void nameLists()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(bool, raises);
        TestEnvironment env;
        StepFixture fixture(env);
        fixture.exec(change);
        // The list starts with NomBorneSize empty entries; readNames fills it in place and never
        // grows it.
        QStringList names(StructureBuilder::NomBorneSize);
        bool raised = false;
        try {
            StructureBuilder::readNames(fixture.path(), "BorneSurCarte", "NumBorne", names);
        } catch (const AppError &) {
            raised = true;
        }
        // The raising and the first three entries are checked apart, so a raise still shows which
        // names got stored.
        QCOMPARE(raised, raises);
        QCOMPARE(names.mid(0, 3), expected);
    }

    void missingRelayNamesLeaveEmptyTexts()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Removes every relay name after number 60, so relay nodes from 060 onward find no name.
        fixture.exec("DELETE FROM [RelaisHelvan] WHERE NumRelais > 60");
        Built built;
        build(built, fixture, false);
        // Node 059 still has its name, module 59/8+1 = 8 and relay 59%8+1 = 4, while nodes 060 to
        // 063 keep the relay number but show empty brackets.
        QCOMPARE(built.tree.text(built.tree.node("N003-001-059-000")), QString("#34 4 (QEL 8 - Relais 4)"));
        QCOMPARE(built.tree.text(built.tree.node("N003-001-060-000")), QString("#34 5 ()"));
        QCOMPARE(built.tree.text(built.tree.node("N003-001-063-000")), QString("#34 8 ()"));
    }
};

// Creates the application object the widget classes need and runs every private slot of
// TestStructureBuilder, each data row in turn.
QTEST_MAIN(TestStructureBuilder)
#include "tst_structurebuilder.moc"
