/*
 * Makes a tree view with no header that reports keyboard moves instead of making them.
 * keyPressEvent asks moveCursor where a navigation key would go and emits nodeChosenByKeyboard
 * with that node. The menu key, Shift+F10 and keyboard context-menu events emit
 * contextMenuKeyPressed. setTree builds the model, and until it is called every node lookup gives
 * nullptr or an empty rect.
 */
#include "torvik/structure/forms/structuretreeview.h"

#include "torvik/structure/forms/structuretreemodel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

// Eight navigation keys map to Qt cursor actions; any other key gives no value, so keyPressEvent
// hands it to QTreeView.
std::optional<QAbstractItemView::CursorAction> StructureTreeView::cursorAction(int key)
{
    switch (key) {
    case Qt::Key_Up: return QAbstractItemView::MoveUp;
    case Qt::Key_Down: return QAbstractItemView::MoveDown;
    case Qt::Key_Left: return QAbstractItemView::MoveLeft;
    case Qt::Key_Right: return QAbstractItemView::MoveRight;
    case Qt::Key_Home: return QAbstractItemView::MoveHome;
    case Qt::Key_End: return QAbstractItemView::MoveEnd;
    case Qt::Key_PageUp: return QAbstractItemView::MovePageUp;
    case Qt::Key_PageDown: return QAbstractItemView::MovePageDown;
    default: return std::nullopt;
    }
}

StructureTreeView::StructureTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
}

void StructureTreeView::setTree(StructureTree &tree)
{
    // Deleting the previous model first means a second call leaves one model, and that model's
    // destructor detaches it from its tree; the new model's constructor installs itself and its
    // selection model on this view.
    delete m_model;
    m_model = new StructureTreeModel(tree, this);
}

StructureTree::Node StructureTreeView::nodeAt(const QPoint &point) const
{
    return m_model ? m_model->nodeOf(indexAt(point)) : nullptr;
}

QRect StructureTreeView::nodeRect(StructureTree::Node node) const
{
    return m_model ? visualRect(m_model->indexOf(node)) : QRect();
}

StructureTree::Node StructureTreeView::currentNode() const
{
    return m_model ? m_model->nodeOf(currentIndex()) : nullptr;
}

void StructureTreeView::scrollToNode(StructureTree::Node node)
{
    if (m_model)
        scrollTo(m_model->indexOf(node));
}

void StructureTreeView::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu
                         || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // Shift+F10 counts only with Shift alone; Shift+Ctrl+F10, for example, falls through to the
    // cursor and default handling.
    if (menuKey) {
        event->accept();
        emit contextMenuKeyPressed();
        return;
    }
    if (const std::optional<CursorAction> action = cursorAction(event->key())) {
        event->accept();
        // Left and Right fold and unfold the current node as they move.
        const QModelIndex target = moveCursor(*action, event->modifiers());
        // The current index is not changed here. Nothing is emitted when the target is invalid, is
        // the current row, or no tree is set.
        if (target.isValid() && target != currentIndex() && m_model)
            emit nodeChosenByKeyboard(m_model->nodeOf(target));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void StructureTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // A mouse request is accepted and dropped, so only a keyboard one is signalled.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit contextMenuKeyPressed();
}

void StructureTreeView::keyboardSearch(const QString &)
{
}
