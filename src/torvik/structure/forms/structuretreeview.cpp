#include "torvik/structure/forms/structuretreeview.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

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
    : QTreeWidget(parent)
{
}

void StructureTreeView::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu
                         || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        event->accept();
        emit contextMenuKeyPressed();
        return;
    }
    if (const std::optional<CursorAction> action = cursorAction(event->key())) {
        event->accept();
        // Left and Right fold and unfold the current node as they move.
        const QModelIndex target = moveCursor(*action, event->modifiers());
        if (target.isValid() && target != currentIndex())
            emit nodeChosenByKeyboard(itemFromIndex(target));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void StructureTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit contextMenuKeyPressed();
}

void StructureTreeView::keyboardSearch(const QString &)
{
}
