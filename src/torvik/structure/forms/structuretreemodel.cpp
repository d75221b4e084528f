#include "torvik/structure/forms/structuretreemodel.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QTreeView>

#include <utility>

// The view's selection: only the document's selection, as the model shows
// it, moves the view's current or selected item. Whatever the view would
// move on its own (a press, a drag with the button held, a key, the wheel,
// an accessibility action) leaves both where they are: the installer's
// clicks and keys reach the document through the window and its selection
// lock instead, so that the node shown is always the node acted on.
class StructureTreeModel::DocumentSelection : public QItemSelectionModel
{
public:
    using QItemSelectionModel::QItemSelectionModel;

    bool showing = false; // the model shows the document's selection

    void setCurrentIndex(const QModelIndex &index, SelectionFlags command) override
    {
        if (showing)
            QItemSelectionModel::setCurrentIndex(index, command);
    }
    void select(const QModelIndex &index, SelectionFlags command) override
    {
        if (showing || !selects(command))
            QItemSelectionModel::select(index, command);
    }
    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        if (showing || !selects(command))
            QItemSelectionModel::select(selection, command);
    }

private:
    // Clearing alone (a reset of the model) is left to Qt.
    static bool selects(SelectionFlags command) { return command & (Select | Deselect | Toggle); }
};

StructureTreeModel::StructureTreeModel(StructureTree &tree, QTreeView *view)
    : QAbstractItemModel(view)
    , m_tree(tree)
    , m_view(view)
{
    m_view->setModel(this);
    QItemSelectionModel *madeByTheView = m_view->selectionModel();
    m_selection = new DocumentSelection(this, this);
    m_view->setSelectionModel(m_selection);
    delete madeByTheView;
    m_tree.setListener(this);
    // The installer's folding goes back to the document.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!m_syncing)
            m_tree.setExpanded(nodeOf(index), true, true);
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!m_syncing)
            m_tree.setExpanded(nodeOf(index), false, true);
    });
}

StructureTreeModel::~StructureTreeModel()
{
    m_tree.setListener(nullptr);
}

void StructureTreeModel::setImageList(const QList<QIcon> &icons)
{
    m_icons = icons;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    for (StructureTree::Node node : m_tree.nodesInIndexOrder())
        changed(node);
}

QModelIndex StructureTreeModel::indexOf(StructureTree::Node node) const
{
    return node ? createIndex(m_tree.row(node), 0, node) : QModelIndex();
}

StructureTree::Node StructureTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<StructureTree::Node>(index.internalPointer()) : nullptr;
}

QModelIndex StructureTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    StructureTree::Node child = parent.isValid() ? m_tree.child(nodeOf(parent), row) : m_tree.topLevelAt(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex StructureTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {}; // the root has no parent
    return indexOf(m_tree.parent(nodeOf(child)));
}

int StructureTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return parent.isValid() ? m_tree.childCount(nodeOf(parent)) : m_tree.topLevelCount();
}

int StructureTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool StructureTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant StructureTreeModel::data(const QModelIndex &index, int role) const
{
    StructureTree::Node node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_tree.text(node);
    case Qt::DecorationRole: {
        const int picture = m_tree.picture(node);
        return picture >= 1 && picture <= m_icons.size() ? m_icons.at(picture - 1) : QIcon();
    }
    case Qt::FontRole: {
        if (!m_tree.isBold(node))
            return {};
        QFont font = m_view->font();
        font.setBold(true);
        return font;
    }
    case PictureRole: return m_tree.picture(node);
    default: return {};
    }
}

void StructureTreeModel::beginInsert(Node parent, int row)
{
    beginInsertRows(indexOf(parent), row, row);
}

void StructureTreeModel::endInsert()
{
    endInsertRows();
}

void StructureTreeModel::beginRemove(Node parent, int row)
{
    beginRemoveRows(indexOf(parent), row, row);
}

void StructureTreeModel::endRemove()
{
    endRemoveRows();
    // Qt moves the current item off a removed row onto a neighbour: the
    // view shows no node the document does not hold selected.
    if (!m_tree.selected())
        m_selection->clearCurrentIndex();
}

void StructureTreeModel::changed(Node node)
{
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at);
}

void StructureTreeModel::beginBatch()
{
    beginResetModel();
}

void StructureTreeModel::endBatch()
{
    endResetModel();
    // The view forgot its folding and selection: the document's again.
    m_syncing = true;
    for (StructureTree::Node node : m_tree.nodesInIndexOrder()) {
        if (m_tree.isExpanded(node))
            m_view->setExpanded(indexOf(node), true);
    }
    m_syncing = false;
    if (StructureTree::Node node = m_tree.selected())
        selected(node);
}

void StructureTreeModel::selected(Node node)
{
    m_selection->showing = true;
    m_selection->setCurrentIndex(indexOf(node), QItemSelectionModel::ClearAndSelect);
    m_selection->showing = false;
}

void StructureTreeModel::expansionChanged(Node node)
{
    showExpansion(node);
}

void StructureTreeModel::showExpansion(Node node)
{
    m_syncing = true;
    m_view->setExpanded(indexOf(node), m_tree.isExpanded(node));
    m_syncing = false;
}

void StructureTreeModel::scrollTo(Node node)
{
    if (m_view->isVisible())
        m_view->scrollTo(indexOf(node));
}
