#include "common/apperror.h"
#include "torvik/structure/structuretree.h"

#include <QTreeWidget>
#include <QtTest>

using Relation = StructureTree::Relation;

class TestStructureTree : public QObject
{
    Q_OBJECT

    static QStringList keysInIndexOrder(const StructureTree &tree)
    {
        QStringList keys;
        for (auto *node : tree.nodesInIndexOrder())
            keys << tree.key(node);
        return keys;
    }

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
        QTreeWidget view;
        StructureTree tree(&view);
        tree.add(QString(), Relation::Child, "A", "a", 1);
        tree.add("A", Relation::Child, "A1", "a1", 2);
        tree.add("A", Relation::Child, "A3", "a3", 2);
        tree.add("A3", Relation::Previous, "A2", "a2", 3);
        tree.add("A1", Relation::Next, "A1b", "a1b", 3);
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
        QCOMPARE(tree.index(tree.node("A2")), 4);
        QCOMPARE(tree.key(tree.nodeAt(5)), QString("A1b"));
        auto *a2 = tree.node("A2");
        QCOMPARE(tree.key(tree.firstSibling(a2)), QString("A0"));
        QCOMPARE(tree.key(tree.lastSibling(a2)), QString("A3"));
        QCOMPARE(tree.key(tree.nextSibling(a2)), QString("A3"));
        QCOMPARE(tree.key(tree.previousSibling(a2)), QString("A1b"));
        QCOMPARE(tree.key(tree.parent(a2)), QString("A"));
        QVERIFY(!tree.nextSibling(tree.node("A3")));
        QCOMPARE(tree.key(tree.nextSibling(tree.node("A"))), QString("B"));
    }

    void removingASubtreeClosesUpTheIndexes()
    {
        QTreeWidget view;
        StructureTree tree(&view);
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "C", "c", 1);
        tree.add("C", Relation::Child, "C1", "c1", 1);
        tree.add("C", Relation::Child, "C2", "c2", 1);
        tree.add("R", Relation::Child, "D", "d", 1);
        tree.remove("C");
        QCOMPARE(keysInIndexOrder(tree), QStringList({"R", "D"}));
        QCOMPARE(tree.index(tree.node("D")), 2);
        QVERIFY(!tree.find("C1"));
        // A removed key can be used again.
        tree.add("R", Relation::Child, "C1", "again", 4);
        QCOMPARE(tree.index(tree.node("C1")), 3);
        tree.clear();
        QCOMPARE(tree.count(), 0);
        QCOMPARE(view.topLevelItemCount(), 0);
    }

    void keysStayUnique()
    {
        QTreeWidget view;
        StructureTree tree(&view);
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "K", "k", 1);
        QCOMPARE(errorOf([&] { tree.add("R", Relation::Child, "K", "again", 1); }), 35602);
        QCOMPARE(tree.count(), 2);
        QCOMPARE(errorOf([&] { tree.add("missing", Relation::Child, "X", "x", 1); }), 35601);
        QCOMPARE(errorOf([&] { tree.nodeAt(3); }), 35600);
        QCOMPARE(errorOf([&] { tree.setKey(tree.node("K"), "R"); }), 35602);

        tree.setKey(tree.node("K"), "K2");
        QVERIFY(!tree.find("K"));
        QCOMPARE(tree.text(tree.node("K2")), QString("k"));
        tree.add("R", Relation::Child, "K", "new", 1);
        QCOMPARE(tree.childCount(tree.node("R")), 2);
    }

    void makingVisibleUnfoldsTheAncestorsOnly()
    {
        QTreeWidget view;
        StructureTree tree(&view);
        tree.add(QString(), Relation::Child, "R", "r", 1);
        tree.add("R", Relation::Child, "G", "g", 1);
        tree.add("G", Relation::Child, "L", "l", 1);
        tree.add("L", Relation::Child, "X", "x", 1);
        tree.ensureVisible(tree.node("L"));
        QVERIFY(tree.isExpanded(tree.node("R")));
        QVERIFY(tree.isExpanded(tree.node("G")));
        QVERIFY(!tree.isExpanded(tree.node("L")));
        tree.setBold(tree.node("R"), true);
        tree.setSelected(tree.node("G"));
        QVERIFY(tree.isSelected(tree.node("G")));
        QCOMPARE(tree.dump(), QString("R | r | 1 bold open\n  G | g | 1 open\n    L | l | 1\n      X | x | 1\n"));
    }
};

QTEST_MAIN(TestStructureTree)
#include "tst_structuretree.moc"
