// The tree's key index against a plain map: whatever the order of adding
// and taking out, every key left is found and every key taken out is not,
// also when keys share their slot and a removal has to close the gap
// behind it.

#include "torvik/structure/structurekeyindex.h"
#include "torvik/structure/structurenode.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringList>
#include <QtTest>


class TstStructureKeyIndex : public QObject
{
    Q_OBJECT

private slots:
    void addsAndRemovesAsAMap_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("removeEvery");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("few, every other out") << 20 << 2 << false;
        QTest::newRow("through several growths, every third out") << 3000 << 3 << false;
        QTest::newRow("reserved, almost all out") << 1345 << 1 << true;
    }

    void addsAndRemovesAsAMap()
    {
        QFETCH(int, keys);
        QFETCH(int, removeEvery);
        QFETCH(bool, reserved);
        // Keys as the tree's, which differ only in their last digits.
        QStringList names;
        for (int i = 0; i < keys; ++i)
            names << QStringLiteral("N004-000-%1-%2").arg(i / 1000, 3, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0'));
        std::vector<StructureNode> nodes(keys);
        StructureKeyIndex index;
        if (reserved)
            index.reserve(std::size_t(keys));
        QHash<QString, StructureNode *> model;
        for (int i = 0; i < keys; ++i) {
            nodes[i].key = names[i];
            QVERIFY(index.insert(&nodes[i]));
            model.insert(names[i], &nodes[i]);
        }
        StructureNode twin{names[0]};
        QVERIFY(!index.insert(&twin));
        QCOMPARE(index.find(names[0]), &nodes[0]);

        // Out in a shuffled order, so that gaps open everywhere in the chains.
        QList<int> order;
        for (int i = 0; i < keys; ++i)
            order << i;
        QRandomGenerator shuffle(7);
        std::shuffle(order.begin(), order.end(), shuffle);
        for (int i = 0; i < keys; ++i) {
            if (i % removeEvery != 0)
                continue;
            index.remove(names[order[i]]);
            model.remove(names[order[i]]);
        }
        index.remove(QStringLiteral("not there"));
        QCOMPARE(index.size(), std::size_t(model.size()));
        for (int i = 0; i < keys; ++i)
            QCOMPARE(index.find(names[i]), model.value(names[i], nullptr));

        // A key taken out can be added again.
        StructureNode again{names[order[0]]};
        QVERIFY(index.insert(&again));
        QCOMPARE(index.find(names[order[0]]), &again);
        index.clear();
        QCOMPARE(index.size(), std::size_t(0));
        QVERIFY(!index.contains(names[keys - 1]));
    }
};

QTEST_GUILESS_MAIN(TstStructureKeyIndex)
#include "tst_structurekeyindex.moc"
