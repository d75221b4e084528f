#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The tree view of the structure window as the installation code sees it:
// nodes with unique keys, a text and a picture number, added relative to
// another node. A node's index is its position in the order the nodes were
// added (1-based), not its place on screen; indexes close up when nodes are
// removed, keys never change unless reassigned.
//
// Errors are raised as AppError for the caller's trap, with the numbers the
// error reports use: 35601 element not found, 35602 key not unique, 35600 index
// out of bounds.
class StructureTree
{
public:
    using Node = QTreeWidgetItem *;

    // Where a node goes relative to its relative node.
    enum class Relation { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    explicit StructureTree(QTreeWidget *view);
    StructureTree(const StructureTree &) = delete;
    StructureTree &operator=(const StructureTree &) = delete;

    QTreeWidget *view() const { return m_view; }

    // Pictures by number (1-based); a node shows the icon of its number.
    void setImageList(const QList<QIcon> &icons);

    // relativeKey empty: a top-level node appended after the others.
    Node add(const QString &relativeKey, Relation relation, const QString &key, const QString &text, int picture);
    Node add(Node relative, Relation relation, const QString &key, const QString &text, int picture);
    void remove(Node node); // with its subtree
    void remove(const QString &key);
    void clear();

    int count() const { return int(m_order.size()); }
    bool contains(const QString &key) const { return m_byKey.contains(key); }
    Node find(const QString &key) const;       // nullptr when missing
    Node node(const QString &key) const;       // AppError 35601 when missing
    Node nodeAt(int index) const;              // AppError 35600 outside 1..count()
    int index(Node node) const;                // 1-based

    QString key(Node node) const;
    void setKey(Node node, const QString &key); // AppError 35602 when taken by another node
    QString text(Node node) const;
    void setText(Node node, const QString &text);
    int picture(Node node) const;
    void setPicture(Node node, int picture);
    bool isBold(Node node) const;
    void setBold(Node node, bool bold);
    bool isSelected(Node node) const;
    void setSelected(Node node); // selects it alone, emits no click
    bool isExpanded(Node node) const;

    int childCount(Node node) const;
    Node child(Node node, int position) const; // 0-based among its children
    Node firstChild(Node node) const;
    Node lastChild(Node node) const;
    Node parent(Node node) const;
    Node firstSibling(Node node) const;
    Node lastSibling(Node node) const;
    Node nextSibling(Node node) const;
    Node previousSibling(Node node) const;
    QList<Node> children(Node node) const;

    // Unfolds the node's ancestors and scrolls the view to it; inside a
    // batch, once the batch ends.
    void ensureVisible(Node node);

    // While a batch lasts, the nodes added at the top level, and so every
    // node under them, stay away from the view: it hears of them all at once
    // when the batch ends, not of each node as it comes, which would cost
    // more than the rest of a build. Keys, texts, pictures, order and
    // relations work as usual meanwhile; the unfolding and scrolling asked
    // for follow at the end, in their order. Batches may nest.
    class Batch
    {
    public:
        explicit Batch(StructureTree &tree);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        StructureTree &m_tree;
    };

    // Every node in index order.
    const QList<Node> &nodesInIndexOrder() const { return m_order; }

    // The tree in display order, one node a line: two blanks per level, then
    // "key | text | picture", " bold" and " open" when they apply.
    QString dump() const;

private:
    Node attach(Node relative, Relation relation, const QString &key, const QString &text, int picture);
    void forget(Node node);
    void endBatch();
    QIcon icon(int picture) const;

    // The top-level nodes: the view's, then those a batch holds back.
    int topLevelCount() const;
    Node topLevelAt(int position) const; // nullptr outside the list
    int topLevelIndex(Node node) const;  // -1 when not at the top level
    void insertTopLevel(int position, Node node);

    QTreeWidget *m_view;
    QList<QIcon> m_icons;
    QHash<QString, Node> m_byKey;
    QList<Node> m_order;
    int m_batchDepth = 0;
    QList<Node> m_heldBack;
    QList<Node> m_toShow;
};
