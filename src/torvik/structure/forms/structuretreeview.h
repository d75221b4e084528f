#pragma once

#include <QTreeWidget>

#include <optional>

// The structure window's tree view. The keys that move the current node do
// not move it here: the view reports the node they would move to, and the
// window's editing decides (the selection lock may keep the node under
// edit). The context-menu key and Shift+F10 ask for the selected node's
// menu. Typing letters to jump to a node is off: it would move the
// selection past the lock.
class StructureTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit StructureTreeView(QWidget *parent = nullptr);

signals:
    void nodeChosenByKeyboard(QTreeWidgetItem *node);
    void contextMenuKeyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

public:
    void keyboardSearch(const QString &search) override;

private:
    // The move a key asks for (none: not a key that moves).
    static std::optional<CursorAction> cursorAction(int key);
};
