#pragma once

#include "torvik/structure/structuretree.h"

#include <QMetaType>
#include <QTreeView>

#include <optional>

// Nodes travel in signals by their address only.
Q_DECLARE_OPAQUE_POINTER(StructureNode *)

class StructureTreeModel;

// The structure window's tree view. The keys that move the current node do
// not move it here: the view reports the node they would move to, and the
// window's editing decides (the selection lock may keep the node under
// edit). The context-menu key and Shift+F10 ask for the selected node's
// menu. Typing letters to jump to a node is off: it would move the
// selection past the lock.
class StructureTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit StructureTreeView(QWidget *parent = nullptr);

    // Shows the tree (the view keeps the model it makes for it).
    void setTree(StructureTree &tree);
    StructureTreeModel *structureModel() const { return m_model; }

    // The node under a point of the viewport, the node's place there, the
    // current node; nullptr and empty when none.
    StructureTree::Node nodeAt(const QPoint &point) const;
    QRect nodeRect(StructureTree::Node node) const;
    StructureTree::Node currentNode() const;
    void scrollToNode(StructureTree::Node node);

signals:
    void nodeChosenByKeyboard(StructureTree::Node node);
    void contextMenuKeyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    void keyboardSearch(const QString &search) override;

private:
    // The move a key asks for (none: not a key that moves).
    static std::optional<CursorAction> cursorAction(int key);

    StructureTreeModel *m_model = nullptr;
};
