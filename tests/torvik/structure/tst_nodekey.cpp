/*
 * Table-driven Qt tests for the NodeKey helpers, which build and read dash-separated node keys of
 * three-digit fields behind a leading "N". Each *_data slot fills rows that QTest feeds, one at a
 * time, to the slot of the same name through QFETCH. builtKeys checks the builder functions
 * against literal keys. steps, fields and kindOf check the readers on literal keys. The remaining
 * slots check the terminal and relay number helpers, and that short or non-numeric keys throw
 * AppError.
 */
#include "common/apperror.h"
#include "torvik/structure/nodekey.h"

#include <QtTest>

using NodeKey::NodeKind;
// Registers the enum with Qt's metatype system; QTest::addColumn<NodeKind> and QFETCH need this to
// store it in a test row.
Q_DECLARE_METATYPE(NodeKind)

class TestNodeKey : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the string a builder returns with the key it must equal; the later rows nest
    // builders, so a change to one builder shows up in several rows.
    void builtKeys_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        using namespace NodeKey;
        QTest::newRow("terminals root") << root(Section::Terminals) << "N000-000";
        QTest::newRow("push-buttons root") << root(Section::PushButtons) << "N000-002";
        // Terminal numbers sit in the third field offset by 900: terminal 3 gives "903" and
        // terminal 14 gives "914"; terminalOrGroup reads them back the same way.
        QTest::newRow("terminal 3") << terminal(3) << "N000-000-903";
        QTest::newRow("terminal 14") << terminal(14) << "N000-000-914";
        QTest::newRow("relay group 2") << relayGroup(2) << "N000-001-902";
        QTest::newRow("type node of terminal 3") << terminalType(4, 3) << "N004-000-003-000";
        // relayIndex(2, 6) yields the combined ordinal 13 that virtualRelay writes;
        // terminalAndGroupNumbers checks that groupOfRelay and relayInGroup split 13 back into 2
        // and 6.
        QTest::newRow("relay 6 of group 2") << virtualRelay(relayIndex(2, 6)) << "N003-001-013-000";
        QTest::newRow("push-button 7") << pushButton(7) << "N004-002-007-000";
        // A number wider than three digits is written in full, not cut: 1200 stays "1200".
        QTest::newRow("push-button 1200") << pushButton(1200) << "N004-002-1200-000";
        // command takes the type node "N002-000-005-000", replaces its kind with 015 and appends
        // the command number, giving "...-005-000-002".
        QTest::newRow("second Tempo of terminal 5")
            << command(15, terminalType(2, 5), 2) << "N015-000-005-000-002";
        // module resets the kind to 000 and appends the module number; output then appends the
        // output number to that key.
        QTest::newRow("its QEL module 2") << module(command(15, terminalType(2, 5), 2), 2)
                                          << "N000-000-005-000-002-002";
        QTest::newRow("its output 7") << output(module(command(15, terminalType(2, 5), 2), 2), 7)
                                      << "N000-000-005-000-002-002-007";
        // The step suffix is joined by plain string concatenation, so stepSuffix({41}) must
        // already carry its leading dash ("-041").
        QTest::newRow("output 7 after step 41")
            << output(module(command(15, terminalType(2, 5), 2), 2), 7) + stepSuffix({41})
            << "N000-000-005-000-002-002-007-041";
        // commandWithSteps pads the module and output places with "000-000" before the steps, so a
        // command with steps has the same field count as a connected output.
        QTest::newRow("RetourClavier on terminal 3, step 12")
            << commandWithSteps(8, terminalType(1, 3), 1, stepSuffix({12})) << "N008-000-003-000-001-000-000-012";
        QTest::newRow("EteindGroupe on relay 9, steps 14 and 15")
            << commandWithSteps(16, virtualRelay(9), 2, stepSuffix({14, 15}))
            << "N016-001-009-000-002-000-000-014-015";
        // An empty step suffix still leaves the "-000-000" padding, which yields the seven-field
        // shape that kindOf later reports as OutputNotConnected.
        QTest::newRow("command whose steps could not be taken")
            << commandWithSteps(16, pushButton(4), 1, QString()) << "N016-002-004-000-001-000-000";
        // condition switches the kind to 001 and appends one "-000"; the step 20 stays in place
        // before it.
        QTest::newRow("condition of a command with steps")
            << condition("N015-001-009-000-001-000-000-020") << "N001-001-009-000-001-000-000-020-000";
        QTest::newRow("condition of a Tempo") << condition("N015-000-005-000-002") << "N001-000-005-000-002-000";
        QTest::newRow("type node re-keyed") << withKind("N004-000-003-000", 1) << "N001-000-003-000";
        // commandWithKind drops the "000-000" padding and the steps of a command with steps,
        // leaving the five-field command key with the new kind.
        QTest::newRow("command with steps re-kinded")
            << commandWithKind("N008-000-003-000-001-000-000-012", 15) << "N015-000-003-000-001";
        QTest::newRow("command without steps re-kinded") << commandWithKind("N015-002-004-000-002", 16)
                                                         << "N016-002-004-000-002";
        // The sign goes before the zero padding: -5 becomes "-005".
        QTest::newRow("negative number") << field(-5) << "-005";
    }
    void builtKeys()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    // Every step reader goes through NodeKey::steps; the trailing "-000"
    // of a condition key is no step.
    void steps_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<qint16>>("steps");
        QTest::newRow("input node") << "N004-002-007-000" << QList<qint16>{};
        QTest::newRow("Tempo command") << "N015-000-005-000-002" << QList<qint16>{};
        QTest::newRow("output not connected") << "N000-000-005-000-002-002-007" << QList<qint16>{};
        QTest::newRow("output with one step") << "N000-000-005-000-002-002-007-041" << QList<qint16>{41};
        QTest::newRow("output with two steps") << "N000-012-003-000-001-003-002-040-044" << QList<qint16>{40, 44};
        QTest::newRow("command with one step") << "N008-000-003-000-001-000-000-012" << QList<qint16>{12};
        QTest::newRow("command with a second step") << "N016-001-009-000-002-000-000-014-015"
                                                   << QList<qint16>{14, 15};
        QTest::newRow("command without its steps") << "N016-002-004-000-001-000-000" << QList<qint16>{};
        QTest::newRow("condition of a Tempo") << "N001-000-005-000-002-000" << QList<qint16>{};
        QTest::newRow("condition of a command with steps")
            << "N001-001-009-000-001-000-000-020-000" << QList<qint16>{20};
        QTest::newRow("condition of a two-step command")
            << "N001-001-009-000-002-000-000-014-015-000" << QList<qint16>{14, 15};
        QTest::newRow("condition of a command without its steps")
            << "N001-002-004-000-001-000-000-000" << QList<qint16>{};
        // With kind 016 the last "000" is a real step 0; only a condition key (kind 001) loses its
        // trailing "000", as in the row above it.
        QTest::newRow("a real step 0 of a command stays") << "N016-001-009-000-002-000-000-000"
                                                          << QList<qint16>{0};
    }
    void steps()
    {
        QFETCH(QString, key);
        QFETCH(QList<qint16>, steps);
        QCOMPARE(NodeKey::steps(key), steps);
        // Round trip: the concatenated field() of each expected step must equal stepDigits, and
        // stepsFromDigits must turn that string back into the same list; with no steps both sides
        // are empty.
        QString digits;
        for (qint16 s : steps)
            digits += NodeKey::field(s);
        QCOMPARE(NodeKey::stepDigits(key), digits);
        QCOMPARE(NodeKey::stepsFromDigits(digits), steps);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("output");
        // In "N000-001-013-000-002-003-007-041" the fourth field "000" is skipped: the ordinal is
        // the fifth field (2), then module 3 and output 7.
        QTest::newRow("output") << "N000-001-013-000-002-003-007-041" << 0 << 1 << 13 << 2 << 3 << 7;
        QTest::newRow("command") << "N016-002-120-000-004-000-000-200" << 16 << 2 << 120 << 4 << 0 << 0;
    }
    void fields()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(int, section);
        QFETCH(int, zone);
        QFETCH(int, ordinal);
        QFETCH(int, module);
        QFETCH(int, output);
        QCOMPARE(NodeKey::kind(key), kind);
        QCOMPARE(NodeKey::section(key), section);
        QCOMPARE(NodeKey::zone(key), zone);
        QCOMPARE(NodeKey::ordinal(key), ordinal);
        QCOMPARE(NodeKey::moduleNumber(key), module);
        QCOMPARE(NodeKey::outputNumber(key), output);
        // commandIdentity is the 15 characters after "Nxxx-": for the output row that is
        // "001-013-000-002", section through ordinal, with kind, module, output and steps left
        // out.
        QCOMPARE(NodeKey::commandIdentity(key), key.mid(5, 15));
    }

    void terminalAndGroupNumbers()
    {
        // The same 900 offset as the builders: "903" reads as 3 and "908" as group 8.
        QCOMPARE(NodeKey::terminalOrGroup("N000-000-903"), 3);
        QCOMPARE(NodeKey::terminalOrGroup("N000-001-908"), 8);
        QCOMPARE(NodeKey::groupOfRelay(13), 2);
        QCOMPARE(NodeKey::relayInGroup(13), 6);
        QCOMPARE(NodeKey::relayNameIndex("N000-000-005-000-002-002-007"), 14);
    }

    void shortOrBrokenKeysRaise()
    {
        // ordinal needs a field that a three-field key lacks, and zone cannot parse "9x3"; both
        // must throw AppError and not return a default.
        QVERIFY_THROWS_EXCEPTION(AppError, NodeKey::ordinal("N000-000-903"));
        QVERIFY_THROWS_EXCEPTION(AppError, NodeKey::zone("N000-000-9x3"));
    }

    void kindOf_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<NodeKind>("kind");
        // The rows map key shapes to NodeKind; kind and field count together decide the result, as
        // the last row shows.
        QTest::newRow("root") << "N000-002" << NodeKind::SectionRoot;
        QTest::newRow("terminal") << "N000-000-903" << NodeKind::TerminalOrGroup;
        QTest::newRow("button") << "N004-002-007-000" << NodeKind::Input;
        QTest::newRow("Tempo") << "N015-000-005-000-002" << NodeKind::CommandWithoutSteps;
        QTest::newRow("module") << "N000-000-005-000-002-002" << NodeKind::ModuleOrCondition;
        QTest::newRow("free output") << "N000-000-005-000-002-002-007" << NodeKind::OutputNotConnected;
        // This key has the same seven-field shape as a free output, so it is classified as one
        // even though it came from commandWithSteps with no steps.
        QTest::newRow("command without its steps")
            << "N016-002-004-000-001-000-000" << NodeKind::OutputNotConnected;
        QTest::newRow("RetourClavier") << "N008-000-003-000-001-000-000-012" << NodeKind::CommandWithSteps;
        QTest::newRow("connected output") << "N000-000-005-000-002-002-007-041" << NodeKind::ConnectedOutput;
        QTest::newRow("condition") << "N001-001-009-000-001-000-000-020-000" << NodeKind::Condition;
        // This key has the field count of a command with steps, but kind 004 makes it Other.
        QTest::newRow("31+ with another kind is no command")
            << "N004-001-009-000-001-000-000-020" << NodeKind::Other;
    }
    void kindOf()
    {
        QFETCH(QString, key);
        QFETCH(NodeKind, kind);
        QCOMPARE(NodeKey::kindOf(key), kind);
    }
};

// QTEST_MAIN generates main() that runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNodeKey)
#include "tst_nodekey.moc"
