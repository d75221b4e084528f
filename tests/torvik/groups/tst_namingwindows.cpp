/*
 * Drives the relay and terminal naming windows with real clicks and keys over a fresh customer
 * file per test. It then reads RelaisHelvan and BorneSurCarte back with group_concat to see
 * exactly what was written. openNaming hides the two window classes behind NamingWindow and their
 * list of name boxes, so the data-driven tests run once per window. withNames builds the expected
 * table string from the one read before the window opened. Each test creates TestEnvironment,
 * ScriptedPrompter and StepFixture before anything else, and several end by checking that the
 * prompter received no message.
 */
#include "groupsfixture.h"
#include "scriptedprompter.h"
#include "stepfixture.h"
#include "testenvironment.h"

#include "torvik/groups/forms/frmnommerbornetorvik.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/structure/forms/frmtorvikstructure.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

using namespace GroupsFixture;

namespace {

QString relayNames(const StepFixture &fixture)
{
    // This gives the relay names in NumRelais order, joined by "|".
    return names(fixture, "RelaisHelvan", "NumRelais");
}

QString terminalNames(const StepFixture &fixture)
{
    // This gives the terminal names in NumBorne order, joined by "|".
    return names(fixture, "BorneSurCarte", "NumBorne");
}

// Opens the terminal or the relay naming window, with its name boxes.
struct Opened
{
    // The QPointer clears once the window is destroyed after Ok or a close, which is how the tests
    // wait for the window to end.
    QPointer<NamingWindow> form;
    // The window's name boxes in their order, so index 0 is the first box.
    QList<QLineEdit *> boxes;
};
Opened openNaming(bool terminals)
{
    if (terminals) {
        FrmNommerBorneTorvik *window = FrmNommerBorneTorvik::openWindow();
        // The braced return converts the concrete window pointer to a QPointer of the shared
        // NamingWindow base.
        return {window, window->TxtNomZone};
    }
    FrmNommerRelais *window = FrmNommerRelais::openWindow();
    return {window, window->TxtNomRelais};
}

// The stored names with some replaced: position -> name.
QString withNames(const QString &stored, const QMap<int, QString> &changes)
{
    // Keys are 0-based positions in the split list: {17, "x"} replaces the eighteenth stored name.
    QStringList list = stored.split('|');
    for (auto [at, name] : changes.asKeyValueRange())
        list[at] = name;
    return list.join('|');
}

} // namespace

// The relay and terminal naming windows: what Ok writes, Annuler, the
// arrows, the structure window, and files with too many or damaged rows.
class TestNamingWindows : public QObject
{
    Q_OBJECT

private slots:
    // Names typed in several modules all reach their own rows, exactly as
    // typed; the rows not typed in keep their names.
    void relayNamesTypedAreWrittenOnOk()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // The names are read before the window opens, so the expected values come from the file as
        // created.
        const QString stored = relayNames(fixture);
        QPointer<FrmNommerRelais> form = FrmNommerRelais::openWindow();
        QVERIFY(showActive(form));
        // Eight boxes show one QEL module at a time, filled from the file.
        QCOMPARE(form->TxtNomRelais[0]->text(), QString("QEL 1 - Relais 1"));
        retype(form->TxtNomRelais[0], "  Salon  ");
        // Moving to module 5 must keep module 1's typed text in the window, which is checked once
        // module 1 is shown again.
        QTest::mouseClick(form->CmdQEL[4], Qt::LeftButton);
        QCOMPARE(form->TxtNomRelais[0]->text(), QString("QEL 5 - Relais 1"));
        retype(form->TxtNomRelais[7], "O'Neil; \"x\" --");
        // An empty name is a value to write, not a skipped box.
        retype(form->TxtNomRelais[6], "");
        QTest::mouseClick(form->CmdQEL[2], Qt::LeftButton);
        retype(form->TxtNomRelais[1], "abcdefghijklmnopq"); // the 17th character is not taken
        QTest::mouseClick(form->CmdQEL[0], Qt::LeftButton);
        QCOMPARE(form->TxtNomRelais[0]->text(), QString("  Salon  "));
        // Showing a module puts focus on its first box.
        QVERIFY(form->TxtNomRelais[0]->hasFocus());
        // Again from the menu: the same window, its edits intact.
        QCOMPARE(FrmNommerRelais::openWindow(), form.data());
        QCOMPARE(form->TxtNomRelais[0]->text(), QString("  Salon  "));
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        // Ok writes the names and then destroys the window.
        QTRY_VERIFY(!form);
        // A relay's position is module index × 8 + box. Module 5 box 8 is 4×8+7 = 39, module 5 box
        // 7 is 38, and module 3 box 2 is 2×8+1 = 17. Spaces, quotes and semicolons are stored
        // exactly as typed.
        QCOMPARE(relayNames(fixture),
                 withNames(stored, {{0, "  Salon  "}, {17, "abcdefghijklmnop"}, {38, ""}, {39, "O'Neil; \"x\" --"}}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void terminalNamesAreAllWrittenOnOk()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Twenty characters, more than a box holds. NumBorne 3 is position 2 in key order.
        fixture.exec("UPDATE BorneSurCarte SET Nom = 'Long name of twenty!' WHERE NumBorne = 3");
        const QString stored = terminalNames(fixture);
        QPointer<FrmNommerBorneTorvik> form = FrmNommerBorneTorvik::openWindow();
        QVERIFY(showActive(form));
        // All fourteen terminal boxes are shown at once, with no module buttons.
        QCOMPARE(form->TxtNomZone.size(), 14);
        retype(form->TxtNomZone[6], " Porte; 'avant' ");
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        // A stored name longer than a box holds is read cut to it, as if
        // typed, and an Ok writes it so.
        QCOMPARE(terminalNames(fixture), withNames(stored, {{2, "Long name of twe"}, {6, " Porte; 'avant' "}}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void otherEndsWriteNothing_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<QString>("how");
        // There are three ways of leaving per window, so the test has six rows.
        for (bool terminals : {false, true}) {
            const char *window = terminals ? "terminals" : "relays";
            QTest::addRow("%s, annuler", window) << terminals << "annuler";
            QTest::addRow("%s, close box", window) << terminals << "close";
            QTest::addRow("%s, escape and enter", window) << terminals << "keys";
        }
    }
    void otherEndsWriteNothing()
    {
        QFETCH(bool, terminals);
        QFETCH(QString, how);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // Both tables are joined so that a stray write into either one is caught.
        const QString before = relayNames(fixture) + terminalNames(fixture);
        const auto [form, boxes] = openNaming(terminals);
        QLineEdit *box = boxes[0];
        QVERIFY(showActive(form));
        retype(box, "Changed");
        if (how == "annuler") {
            QTest::mouseClick(form->CmdAnnuler, Qt::LeftButton);
        } else if (how == "close") {
            form->close();
        } else {
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(form->isVisible()); // neither is a default or cancel key
            // A close after Escape and Enter must not write either.
            form->close();
        }
        QTRY_VERIFY(!form);
        QCOMPARE(relayNames(fixture) + terminalNames(fixture), before);
    }

    void arrowsMoveBetweenTheBoxes_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("to");
        // Plain Up and Down wrap around the boxes: from the first to the last and back, that is
        // 0↔7 for the eight relay boxes and 0↔13 for the fourteen terminal boxes. Shift, Ctrl or
        // Alt with an arrow leaves the focus where it is.
        QTest::newRow("relays, up from the first") << false << 0 << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 7;
        QTest::newRow("relays, down from the eighth") << false << 7 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("relays, down") << false << 2 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 3;
        QTest::newRow("relays, shift up") << false << 2 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2;
        QTest::newRow("terminals, up from the first") << true << 0 << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 13;
        QTest::newRow("terminals, down from the fourteenth")
            << true << 13 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 0;
        QTest::newRow("terminals, down from the eighth") << true << 7 << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 8;
        QTest::newRow("terminals, ctrl down") << true << 7 << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier) << 7;
        QTest::newRow("terminals, alt up") << true << 7 << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::AltModifier) << 7;
    }
    void arrowsMoveBetweenTheBoxes()
    {
        QFETCH(bool, terminals);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, to);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        const auto [form, boxes] = openNaming(terminals);
        QVERIFY(showActive(form));
        QTRY_VERIFY(boxes[0]->hasFocus()); // the window's activation
        // Focus changes are waited for, since they can arrive through the event loop.
        boxes[from]->setFocus();
        QTRY_VERIFY(boxes[from]->hasFocus());
        QTest::keyClick(boxes[from], Qt::Key(key), modifiers);
        QTRY_VERIFY(boxes[to]->hasFocus());
        // Arriving by arrow selects the whole text, so the next key typed replaces the name.
        QCOMPARE(boxes[to]->selectedText(), boxes[to]->text()); // its whole text selected
        if (!terminals)
            QCOMPARE(static_cast<FrmNommerRelais *>(form.data())->naming().module(), 0);
        form->close();
        QTRY_VERIFY(!form);
    }

    // Opening a naming window closes the structure window, whose next
    // opening shows the names stored then.
    void openingClosesTheStructureWindow_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::newRow("relays") << false;
        QTest::newRow("terminals") << true;
    }
    void openingClosesTheStructureWindow()
    {
        QFETCH(bool, terminals);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        // The structure window opens as a subwindow of this MDI area.
        QPointer<FrmTorvikStructure> structure = FrmTorvikStructure::openWindow(&area, 600, 40);
        QPointer<NamingWindow> form = openNaming(terminals).form;
        QTRY_VERIFY(!structure);
        // Its subwindow leaves the area too, not just the form inside it.
        QTRY_COMPARE(area.subWindowList().size(), 0);
        QVERIFY(form && form->isVisible());
        form->close();
        QTRY_VERIFY(!form);
        // Without a structure window, nothing else is closed.
        QPointer<QWidget> other = new QWidget;
        other->setObjectName("Other");
        other->show();
        form = openNaming(terminals).form;
        QVERIFY(other->isVisible());
        form->close();
        delete other;
        QVERIFY(prompter.messages.isEmpty());
    }

    // Rows beyond the window's slots are reported, never read or written
    // past them; a reading that stopped half-way does not empty the rows it
    // did not reach.
    void rowsBeyondTheSlotsAreReported_data()
    {
        QTest::addColumn<bool>("terminals");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("routines");
        // The routines column lists, in order, the routines whose messages are expected. From
        // these rows, one extra relay row passes silently, while a single extra terminal row, or a
        // Null name, is reported at read. Two extra rows are reported both at read and at save.
        QTest::newRow("65 relay rows") << false << "INSERT INTO RelaisHelvan VALUES (100, 'spare')" << QStringList();
        QTest::newRow("66 relay rows") << false << "INSERT INTO RelaisHelvan VALUES (100, 'a'), (101, 'b')"
                                       << QStringList({"InitialiseFromBase", "SaveToBase"});
        QTest::newRow("15 terminal rows") << true << "INSERT INTO BorneSurCarte VALUES (100, 'a')"
                                          << QStringList({"InitialiseFromBase"});
        QTest::newRow("16 terminal rows") << true << "INSERT INTO BorneSurCarte VALUES (100, 'a'), (101, 'b')"
                                          << QStringList({"InitialiseFromBase", "SaveToBase"});
        QTest::newRow("a terminal name without a value")
            << true << "UPDATE BorneSurCarte SET Nom = NULL WHERE NumBorne = 5" << QStringList({"InitialiseFromBase"});
        QTest::newRow("a relay name without a value")
            << false << "UPDATE RelaisHelvan SET Nom = NULL WHERE NumRelais = 5" << QStringList({"InitialiseFromBase"});
    }
    void rowsBeyondTheSlotsAreReported()
    {
        QFETCH(bool, terminals);
        QFETCH(QString, damage);
        QFETCH(QStringList, routines);
        TestEnvironment env;
        ScriptedPrompter prompter;
        StepFixture fixture(env);
        // The damage is done before the window reads the table.
        fixture.exec(damage);
        const QString before = terminals ? terminalNames(fixture) : relayNames(fixture);
        const auto [form, boxes] = openNaming(terminals);
        QLineEdit *first = boxes[0];
        QVERIFY(showActive(form));
        retype(first, "First");
        QTest::mouseClick(form->CmdOk, Qt::LeftButton);
        QTRY_VERIFY(!form);
        // There must be exactly one message per expected routine, in the same order.
        QCOMPARE(prompter.messages.size(), routines.size());
        for (int i = 0; i < routines.size(); ++i)
            QVERIFY2(prompter.messageTexts()[i].contains("Routine Name : " + routines[i]), qPrintable(prompter.messageTexts()[i]));
        const QString after = terminals ? terminalNames(fixture) : relayNames(fixture);
        // The first name is written; every other row keeps what it held
        // (a Null stays a Null: group_concat leaves it out).
        QStringList expected = before.split('|');
        expected[0] = "First";
        QCOMPARE(after, expected.join('|'));
    }
};

QTEST_MAIN(TestNamingWindows)
#include "tst_namingwindows.moc"
