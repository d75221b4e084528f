/*
 * Drives StructureTree through its public calls, alone and behind a StructureTreeView, and checks
 * the results with QtTest. Most tests read the tree back through dump(), which writes one line per
 * node in display order as key, text and picture separated by bars, indented two spaces per level,
 * with bold and open appended when set. keysInIndexOrder gives the other order, the one in which
 * nodes were added. The view tests watch the model with QSignalSpy and Qt's model tester, and
 * check that folding and selection travel both ways between tree and view.
 */
#include "common/apperror.h"
#include "torvik/structure/structuretree.h"

#include "torvik/structure/forms/structuretreemodel.h"
#include "torvik/structure/forms/structuretreeview.h"
#include <QAbstractItemModelTester>
#include <QtTest>

using Relation = StructureTree::Relation;

class TestStructureTree : public QObject
{
    Q_OBJECT

    static QStringList keysInIndexOrder(const StructureTree &tree)
    {
        // Walks nodesInIndexOrder, so the list shows adding order, not the order dump() prints.
        QStringList keys;
        for (auto *node : tree.nodesInIndexOrder())
            keys << tree.key(node);
        return keys;
    }

    // Returns the number of the AppError that body throws, or 0 when body returns normally; any
    // other exception passes on to QtTest.
    static int errorOf(const std::function<void()> &body)
    {
        try {
            body();
        } catch (const AppError &e) {
            return e.number();
        }
        return 0;
    }

private slots:
    // Indexes follow the order of adding, the display follows the relations.
    void insertionsKeepIndexOrderApartFromDisplayOrder()
    {
        StructureTree tree;
        // Each Relation places the new node against the anchor key: Child appends as last child,
        // Previous and Next go just before or after the anchor, and First goes before all of the
        // anchor's siblings. An empty anchor with Child appends at the top level.
        tree.add(QString(), Relation::Child, "A", "a", 1);
        tree.add("A", Relation::Child, "A1", "a1", 2);
        tree.add("A", Relation::Child, "A3", "a3", 2);
        tree.add("A3", Relation::Previous, "A2", "a2", 3);
        tree.add("A1", Relation::Next, "A1b", "a1b", 3);
        // Display order under A builds up as A1; A1 A3; A1 A2 A3; A1 A1b A2 A3; then A0 A1 A1b A2
        // A3, which is what dump() shows below.
        tree.add("A3", Relation::First, "A0", "a0", 3);
        tree.add(QString(), Relation::Child, "B", "b", 1);

        QCOMPARE(keysInIndexOrder(tree), QStringList({"A", "A1", "A3", "A2", "A1b", "A0", "B"}));
        QCOMPARE(tree.dump(), QString("A | a | 1\n"
                                      "  A0 | a0 | 3\n"
                                      "  A1 | a1 | 2\n"
                                      "  A1b | a1b | 3\n"
                                      "  A2 | a2 | 3\n"
                                      "  A3 | a3 | 2\n"
                                      "B | b | 1\n"));
        // Indexes count from 1 in adding order: A2 was the fourth node added, A1b the fifth.
        QCOMPARE(tree.index(tree.node("A2")), 4);
        QCOMPARE(tree.key(tree.nodeAt(5)), QString("A1b"));
        auto *a2 = tree.node("A2");
        QCOMPARE(tree.key(tree.firstSibling(a2)), QString("A0"));
        QCOMPARE(tree.key(tree.lastSibling(a2)), QString("A3"));
        QCOMPARE(tree.key(tree.nextSibling(a2)), QString("A3"));
        QCOMPARE(tree.key(tree.previousSibling(a2)), QString("A1b"));
        QCOMPARE(tree.key(tree.parent(a2)), QString("A"));
        // The last sibling has no next one, and top-level nodes are siblings of each other, so A's
        // next is B.
        QVERIFY(!tree.nextSibling(tree.node("A3")));
        QCOMPARE(tree.key(tree.nextSibling(tree.node("A"))), QString("B"));
    }

    void removingASubtreeClosesUpTheIndexes()
    {
        StructureTree tree;
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "C", "c", 1);
        tree.add("C", Relation::Child, "C1", "c1", 1);
        tree.add("C", Relation::Child, "C2", "c2", 1);
        tree.add("R", Relation::Child, "D", "d", 1);
        // Removing C takes C1 and C2 with it, so D moves from index 5 to 2.
        tree.remove("C");
        QCOMPARE(keysInIndexOrder(tree), QStringList({"R", "D"}));
        QCOMPARE(tree.index(tree.node("D")), 2);
        QVERIFY(!tree.find("C1"));
        // A removed key can be used again.
        tree.add("R", Relation::Child, "C1", "again", 4);
        // The new node goes after the closed-up indexes (R 1, D 2), so C1 gets 3.
        QCOMPARE(tree.index(tree.node("C1")), 3);
        tree.clear();
        QCOMPARE(tree.count(), 0);
        QCOMPARE(tree.dump(), QString());
    }

    void keysStayUnique()
    {
        StructureTree tree;
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "K", "k", 1);
        // A duplicate key is refused with 35602, and the tree keeps its two nodes.
        QCOMPARE(errorOf([&] { tree.add("R", Relation::Child, "K", "again", 1); }), 35602);
        QCOMPARE(tree.count(), 2);
        // An anchor key not in the tree gives 35601, an index past the count of two gives 35600,
        // and renaming onto a used key gives 35602 again.
        QCOMPARE(errorOf([&] { tree.add("missing", Relation::Child, "X", "x", 1); }), 35601);
        QCOMPARE(errorOf([&] { tree.nodeAt(3); }), 35600);
        QCOMPARE(errorOf([&] { tree.setKey(tree.node("K"), "R"); }), 35602);

        // Renaming keeps the text and frees the old key, so K can be added again as R's second
        // child.
        tree.setKey(tree.node("K"), "K2");
        QVERIFY(!tree.find("K"));
        QCOMPARE(tree.text(tree.node("K2")), QString("k"));
        tree.add("R", Relation::Child, "K", "new", 1);
        QCOMPARE(tree.childCount(tree.node("R")), 2);
    }

    void makingVisibleUnfoldsTheAncestorsOnly()
    {
        StructureTree tree;
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "G", "g", 1);
        tree.add("G", Relation::Child, "L", "l", 1);
        tree.add("L", Relation::Child, "X", "x", 1);
        // ensureVisible expands every ancestor of L (R and G) but leaves L folded, though it has a
        // child.
        tree.ensureVisible(tree.node("L"));
        QVERIFY(tree.isExpanded(tree.node("R")));
        QVERIFY(tree.isExpanded(tree.node("G")));
        QVERIFY(!tree.isExpanded(tree.node("L")));
        tree.setBold(tree.node("R"), true);
        tree.setSelected(tree.node("G"));
        QVERIFY(tree.isSelected(tree.node("G")));
        // Selection does not show in dump(); only the bold and open flags do.
        QCOMPARE(tree.dump(), QString("R | r | 1 bold open\n  G | g | 1 open\n    L | l | 1\n      X | x | 1\n"));
    }

    // Inside a batch the tree answers as usual while the view hears
    // nothing; the view takes the whole tree at once when the outer batch
    // ends, with the unfolding asked for meanwhile.
    void batchHandsTheViewTheWholeTreeAtItsEnd()
    {
        StructureTree tree;
        StructureTreeView view;
        view.setTree(tree);
        // An add and a clear go through the view before the spies exist, so the spies record only
        // what the batch causes.
        tree.add(QString(), Relation::Child, "Old", "old", 1);
        tree.clear();
        QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(view.model(), &QAbstractItemModel::modelReset);
        reset.clear();
        {
            const StructureTree::Batch outer(tree);
            {
                // Batches nest: ending the inner one alone must not reach the view, as the reset
                // count checked after it shows.
                const StructureTree::Batch inner(tree);
                tree.add(QString(), Relation::Child, "B", "b", 1);
                tree.add("B", Relation::Previous, "A", "a", 1);
                tree.add("B", Relation::Next, "D", "d", 1);
                tree.add("D", Relation::Previous, "C", "c", 1);
                // Gone and its child are added, made visible and removed inside the batch, so the
                // view must never hold them, while B11's request still has to reach the view as
                // the expansion of B and B1.
                tree.add("A", Relation::First, "Gone", "gone", 1);
                tree.add("Gone", Relation::Child, "GoneChild", "gone child", 1);
                tree.add("B", Relation::Child, "B1", "b1", 2);
                tree.add("B1", Relation::Child, "B11", "b11", 3);
                tree.ensureVisible(tree.node("B11"));
                tree.ensureVisible(tree.node("GoneChild"));
                tree.remove("Gone");
            }
            // Sibling answers stay correct while the batch is open: at the top level B sits
            // between A and C, and D is last.
            QCOMPARE(reset.count(), 0);
            auto *b = tree.node("B");
            QCOMPARE(tree.key(tree.firstSibling(b)), QString("A"));
            QCOMPARE(tree.key(tree.lastSibling(b)), QString("D"));
            QCOMPARE(tree.key(tree.previousSibling(b)), QString("A"));
            QCOMPARE(tree.key(tree.nextSibling(b)), QString("C"));
            QVERIFY(!tree.nextSibling(tree.node("D")));
        }
        // When the outer batch ends, the model resets once and sends no row insertions.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 1);
        // Model rows count from 0, so row 1 is B, after A.
        QCOMPARE(view.model()->rowCount(), 4);
        QCOMPARE(view.structureModel()->nodeOf(view.model()->index(1, 0)), tree.node("B"));
        QVERIFY(view.isExpanded(view.structureModel()->indexOf(tree.node("B"))));
        QVERIFY(view.isExpanded(view.structureModel()->indexOf(tree.node("B1"))));
        QCOMPARE(tree.dump(),
                 QString("A | a | 1\nB | b | 1 open\n  B1 | b1 | 2 open\n    B11 | b11 | 3\nC | c | 1\nD | d | 1\n"));
        // Index order keeps adding order, minus the removed Gone and GoneChild.
        QCOMPARE(keysInIndexOrder(tree), QStringList({"B", "A", "D", "C", "B1", "B11"}));
    }

    // After a batch the view shows what the tree holds then.
    void clearingInsideABatchDropsWhatItHeld()
    {
        StructureTree tree;
        StructureTreeView view;
        view.setTree(tree);
        tree.add(QString(), Relation::Child, "Shown", "shown", 1);
        {
            const StructureTree::Batch batch(tree);
            tree.add(QString(), Relation::Child, "Held", "held", 1);
            tree.add("Held", Relation::Child, "HeldChild", "held child", 1);
            tree.ensureVisible(tree.node("HeldChild"));
            // clear() inside the batch also drops Held's expansion and the earlier Shown node, so
            // only New reaches the view.
            tree.clear();
            tree.add(QString(), Relation::Child, "New", "new", 1);
        }
        QCOMPARE(tree.dump(), QString("New | new | 1\n"));
        QCOMPARE(view.model()->rowCount(), 1);
    }

    // The view's changes hear of every change of the tree, and the installer's
    // folding in the view goes back to the tree.
    void theViewFollowsTheTreeAndGivesBackItsFolding()
    {
        StructureTree tree;
        StructureTreeView view;
        view.setTree(tree);
        auto *r = tree.add(QString(), Relation::Child, "R", "r", 1);
        auto *c = tree.add("R", Relation::Child, "C", "c", 1);
        // Outside a batch the view sees each add at once: R already shows one child.
        QCOMPARE(view.model()->rowCount(view.structureModel()->indexOf(r)), 1);
        // Selecting in the tree makes the node current in the view.
        tree.setSelected(c);
        QCOMPARE(view.currentNode(), c);
        tree.ensureVisible(c);
        QVERIFY(view.isExpanded(view.structureModel()->indexOf(r)));
        // Collapsing through the view writes the folding back into the tree.
        view.collapse(view.structureModel()->indexOf(r));
        QVERIFY(!tree.isExpanded(r));
        // Removing the selected node leaves no selection and R without rows in the view.
        tree.remove(c);
        QCOMPARE(view.model()->rowCount(view.structureModel()->indexOf(r)), 0);
        QVERIFY(!tree.selected());
    }

    // Qt's model tester, which stops the test at the first breach, follows
    // the model through inserts in every relation, renames, pictures, the
    // selection and folding, removals and batches.
    void theModelKeepsQtsContract()
    {
        StructureTree tree;
        StructureTreeView view;
        view.setTree(tree);
        QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Two icons, so the picture 2 given to B1 below exists.
        view.structureModel()->setImageList({QIcon(), QIcon()});

        tree.add(QString(), Relation::Child, "B", "b", 1);
        tree.add("B", Relation::Previous, "A", "a", 1);
        tree.add("B", Relation::Next, "C", "c", 2);
        tree.add("B", Relation::Child, "B2", "b2", 2);
        tree.add("B2", Relation::Previous, "B1", "b1", 2);
        tree.add("B1", Relation::First, "B0", "b0", 2);
        // B's children build up as B2; B1 B2; B0 B1 B2; B0 B1 B2 B3, since Last goes after all of
        // B0's siblings.
        tree.add("B0", Relation::Last, "B3", "b3", 2);
        tree.add("B1", Relation::Child, "B11", "b11", 1);
        tree.add("B11", Relation::Next, "B12", "b12", 1);
        auto *b1 = tree.node("B1");
        tree.setKey(b1, "B1 renamed");
        tree.setText(b1, "b1 renamed");
        tree.setPicture(b1, 2);
        tree.setBold(b1, true);
        tree.setSelected(tree.node("B12"));
        tree.ensureVisible(tree.node("B12"));
        view.collapse(view.structureModel()->indexOf(b1));

        tree.remove("B12");          // the selected node, the last of its siblings
        tree.remove("B0");           // the first of its siblings
        tree.remove("B1 renamed");   // with its child
        tree.remove("C");
        {
            // A batch mixing an add, a removal and a selection must hand the tester one consistent
            // reset.
            const StructureTree::Batch batch(tree);
            tree.add("A", Relation::Child, "A1", "a1", 1);
            tree.remove("B3");
            tree.setSelected(tree.node("A1"));
        }
        // B stays open from the ensureVisible of B12, even though B1 and its children are gone.
        QCOMPARE(tree.dump(), QString("A | a | 1\n  A1 | a1 | 1\nB | b | 1 open\n  B2 | b2 | 2\n"));
        QCOMPARE(view.currentNode(), tree.node("A1"));
        tree.clear();
        QCOMPARE(view.model()->rowCount(), 0);
    }

    // The view shows the icon of a node's picture number, follows a new
    // number or a new image list, and hears of each change.
    void nodesShowTheIconOfTheirPicture()
    {
        StructureTree tree;
        StructureTreeView view;
        view.setTree(tree);
        // Each pixmap has its own colour, so each icon has its own cacheKey for the comparisons
        // below.
        QPixmap red(4, 4), blue(4, 4), green(4, 4);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        green.fill(Qt::green);
        const QIcon first(red), second(blue), replacement(green);
        view.structureModel()->setImageList({first, second});
        auto *node = tree.add(QString(), Relation::Child, "R", "r", 2);
        const auto shown = [&] {
            return view.model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        };
        // Picture numbers count from 1: picture 2 shows the second icon, and the display role
        // carries the text, not the key.
        QCOMPARE(shown().cacheKey(), second.cacheKey());
        QCOMPARE(view.model()->index(0, 0).data(Qt::DisplayRole).toString(), QString("r"));

        QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
        tree.setPicture(node, 1);
        // One setPicture gives exactly one dataChanged.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(shown().cacheKey(), first.cacheKey());
        tree.setPicture(node, 3); // no such picture
        // A number past the list shows a null icon, but the tree keeps 3.
        QVERIFY(shown().isNull());
        QCOMPARE(tree.picture(node), 3);
        tree.setPicture(node, 2);
        // Replacing the image list changes what the node shows without touching its picture
        // number.
        view.structureModel()->setImageList({first, replacement});
        QCOMPARE(shown().cacheKey(), replacement.cacheKey());
        QCOMPARE(tree.key(node), QString("R"));
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs each private slot in
// turn.
QTEST_MAIN(TestStructureTree)
#include "tst_structuretree.moc"
