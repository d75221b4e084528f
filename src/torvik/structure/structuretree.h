#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// The installation tree of the structure window, as a document: nodes with
// unique keys, a text, a picture number and a bold mark, added relative to
// another node, each folded or unfolded, one of them selected. A window
// shows it through a view that listens to it; the building and the editing
// work on it alone, without any widget.
//
// A node's index is its position in the order the nodes were added
// (1-based), not its place on screen; indexes close up when nodes are
// removed, keys never change unless reassigned.
//
// Errors are raised as AppError for the caller's trap, with the numbers the
// error reports use: 35601 element not found, 35602 key not unique, 35600
// index out of bounds.
struct StructureNode;

// What a view hears of the tree's changes.
class StructureTreeListener
{
public:
    virtual ~StructureTreeListener() = default;
    using Node = StructureNode *;
    // parent nullptr: the top level.
    virtual void beginInsert(Node parent, int row) = 0;
    virtual void endInsert() = 0;
    virtual void beginRemove(Node parent, int row) = 0;
    virtual void endRemove() = 0;
    virtual void changed(Node node) = 0; // text, picture or bold
    // A batch: everything between is told at once.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
    virtual void selected(Node node) = 0;
    virtual void expansionChanged(Node node) = 0;
    virtual void scrollTo(Node node) = 0;
};

class StructureTree
{
public:
    using Node = StructureNode *;

    // Where a node goes relative to its relative node.
    enum class Relation { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    StructureTree();
    ~StructureTree();
    StructureTree(const StructureTree &) = delete;
    StructureTree &operator=(const StructureTree &) = delete;

    // The view that shows the tree (nullptr: none).
    void setListener(StructureTreeListener *listener) { m_listener = listener; }

    // relativeKey empty: a top-level node appended after the others.
    // The key and text are taken over (moved from when handed as temporaries).
    Node add(const QString &relativeKey, Relation relation, QString key, QString text, int picture);
    Node add(Node relative, Relation relation, QString key, QString text, int picture);
    void remove(Node node); // with its subtree
    void remove(const QString &key);
    void clear();
    // Room for this many nodes in all, so that a build does not grow the
    // key index and the order list node by node.
    void reserve(int nodes);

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
    bool isSelected(Node node) const { return node && node == m_selected; }
    Node selected() const { return m_selected; }
    void setSelected(Node node); // selects it alone, emits no click
    bool isExpanded(Node node) const;
    // Folds or unfolds a node; fromView: the view did it (it is not told).
    void setExpanded(Node node, bool expanded, bool fromView = false);

    int topLevelCount() const;
    Node topLevelAt(int position) const; // nullptr outside the list
    int childCount(Node node) const;
    Node child(Node node, int position) const; // 0-based among its children
    Node firstChild(Node node) const;
    Node lastChild(Node node) const;
    Node parent(Node node) const; // nullptr at the top level
    int row(Node node) const;     // its position among its siblings
    Node firstSibling(Node node) const;
    Node lastSibling(Node node) const;
    Node nextSibling(Node node) const;
    Node previousSibling(Node node) const;
    QList<Node> children(Node node) const;

    // Unfolds the node's ancestors and has the view scroll to it; inside a
    // batch, the view scrolls once the batch ends.
    void ensureVisible(Node node);

    // While a batch lasts the view hears nothing: it hears of everything at
    // once when the batch ends, not of each node as it comes, which would
    // cost more than the rest of a build. Batches may nest.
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
    Node attach(Node relative, Relation relation, QString &&key, QString &&text, int picture);
    void deleteSubtree(Node node);
    void forget(Node node);
    void changed(Node node);
    bool telling() const { return m_listener && m_batchDepth == 0; }

    StructureNode *m_root;
    StructureTreeListener *m_listener = nullptr;
    // Keyed on a view of each node's own key: the tree takes a node out
    // before it changes the node's key or deletes it.
    QHash<QStringView, Node> m_byKey;
    QList<Node> m_order;
    Node m_selected = nullptr;
    Node m_scrollAfterBatch = nullptr;
    int m_batchDepth = 0;
};
