/*
 * Keeps the structure tree on a QTreeWidget. Each node is a StructureNode item that holds its own
 * key, picture number and icon. A hash finds nodes by key, and a list keeps them in the order they
 * were added, which gives the 1-based indexes. attach() makes every node: it claims the key first,
 * then places the item by its relation. While a Batch is open, top-level items placed at or past
 * the end of the view are held in m_heldBack, and ensureVisible requests wait in m_toShow until
 * the outermost batch ends. The top-level helpers treat the view's items followed by the held-back
 * items as one list, so sibling moves and indexes also work during a batch.
 */
#include "torvik/structure/forms/structuretree.h"

#include "common/apperror.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <utility>

namespace {

// The key is found under UserRole and the picture number under UserRole + 1. StructureNode::data
// answers both for column 0 from its members.
constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;

const QString ControlSource = QStringLiteral("MSComctlLib");

// Each builder returns a new AppError for the caller to throw, with the number the header lists
// for that case.
AppError elementNotFound()
{
    return AppError(35601, QStringLiteral("Element not found"), ControlSource);
}

AppError keyNotUnique()
{
    return AppError(35602, QStringLiteral("Key is not unique in collection"), ControlSource);
}

AppError indexOutOfBounds()
{
    return AppError(35600, QStringLiteral("Index out of bounds"), ControlSource);
}

// Pre-order: the item, then each child's subtree in turn, so remove() can forget every descendant
// before the delete.
void appendSubtree(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        appendSubtree(item->child(i), out);
}

// A node of the tree. Its key and picture are members: the item's own role
// table costs allocations for every role of every node, more than the rest
// of adding a node. The view still finds the key, the picture number and
// the picture's icon under their roles.
class StructureNode final : public QTreeWidgetItem
{
public:
    StructureNode(const QString &key, const QString &text, int picture, const QIcon &icon)
        : m_key(key)
        , m_picture(picture)
        , m_icon(icon)
    {
        setText(0, text);
    }

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    int picture() const { return m_picture; }
    void setPicture(int picture, const QIcon &icon)
    {
        m_picture = picture;
        m_icon = icon;
        // The icon lives in a member, not in the item's role table, so the view is told here that
        // it must repaint the node.
        emitDataChanged();
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            // Only column 0 serves these roles; every other column and role goes to the base item.
            case KeyRole: return m_key;
            case PictureRole: return m_picture;
            case Qt::DecorationRole: return m_icon;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    QString m_key;
    int m_picture;
    QIcon m_icon;
};

// Every node of the view is made by attach().
StructureNode *asNode(QTreeWidgetItem *item)
{
    return static_cast<StructureNode *>(item);
}

} // namespace

StructureTree::StructureTree(QTreeWidget *view)
    : m_view(view)
{
    // One unnamed column: a node shows only its text and icon.
    m_view->setHeaderHidden(true);
    m_view->setColumnCount(1);
}

void StructureTree::setImageList(const QList<QIcon> &icons)
{
    // Each node's icon is fetched again from its stored number. Nodes added before this call have
    // an empty icon until now; a node with picture 4, for example, now gets icons[3].
    m_icons = icons;
    for (Node node : std::as_const(m_order))
        setPicture(node, picture(node));
}

StructureTree::Node StructureTree::add(const QString &relativeKey, Relation relation, const QString &key,
                                       const QString &text, int picture)
{
    // An empty key leaves the relative null, which attach() turns into a top-level append whatever
    // the relation. A key that is not found throws 35601 from node().
    Node relative = nullptr;
    if (!relativeKey.isEmpty())
        relative = node(relativeKey);
    return attach(relative, relation, key, text, picture);
}

StructureTree::Node StructureTree::add(Node relative, Relation relation, const QString &key, const QString &text,
                                       int picture)
{
    return attach(relative, relation, key, text, picture);
}

StructureTree::Node StructureTree::attach(Node relative, Relation relation, const QString &key, const QString &text,
                                          int picture)
{
    // One look-up finds the key taken or makes its entry.
    const qsizetype before = m_byKey.size();
    // operator[] inserts a null entry when the key is absent. If the size is unchanged the key was
    // already taken, and 35602 is thrown before any item exists, so the tree stays as it was.
    Node &entry = m_byKey[key];
    if (m_byKey.size() == before)
        throw keyNotUnique();
    // Filled before it joins the view, so that the view hears of it once.
    auto *item = new StructureNode(key, text, picture, icon(picture));
    entry = item;
    // With no relative, the relation is ignored and the node goes after the last top-level node,
    // held back ones included.
    if (!relative) {
        insertTopLevel(topLevelCount(), item);
    } else if (relation == Relation::Child) {
        relative->addChild(item);
    } else {
        QTreeWidgetItem *parentItem = relative->parent();
        // Example: the relative is at top-level position 2 of 5. First gives 0, Last gives 5, Next
        // gives 3, and Previous gives 2, which is just before the relative. Child was handled
        // above; its case here only completes the switch.
        const int at = parentItem ? parentItem->indexOfChild(relative) : topLevelIndex(relative);
        const int siblings = parentItem ? parentItem->childCount() : topLevelCount();
        int position = siblings;
        switch (relation) {
        case Relation::First: position = 0; break;
        case Relation::Last: position = siblings; break;
        case Relation::Next: position = at + 1; break;
        case Relation::Previous: position = at; break;
        case Relation::Child: break;
        }
        if (parentItem)
            parentItem->insertChild(position, item);
        else
            insertTopLevel(position, item);
    }
    // Appended last, so the new node's index equals count().
    m_order << item;
    return item;
}

void StructureTree::remove(Node node)
{
    if (!node)
        throw elementNotFound();
    QList<Node> subtree;
    appendSubtree(node, subtree);
    // The whole subtree leaves the hash, the order list and the show queue. The index of every
    // node added later drops by the size of the subtree.
    for (Node n : std::as_const(subtree))
        forget(n);
    // Only a top-level node can be in m_heldBack; its children go with it when the item is
    // deleted.
    m_heldBack.removeOne(node);
    delete node; // Qt removes it from its parent and deletes the children
}

void StructureTree::remove(const QString &key)
{
    remove(node(key));
}

void StructureTree::forget(Node node)
{
    m_byKey.remove(key(node));
    m_order.removeOne(node);
    // removeAll, because ensureVisible may have queued the same node more than once during a
    // batch.
    m_toShow.removeAll(node);
}

void StructureTree::clear()
{
    m_byKey.clear();
    m_order.clear();
    m_toShow.clear();
    // The view does not own held-back items, so they are deleted here. The exchange empties the
    // list before the deletes.
    qDeleteAll(std::exchange(m_heldBack, {}));
    m_view->clear();
}

int StructureTree::topLevelCount() const
{
    return m_view->topLevelItemCount() + int(m_heldBack.size());
}

StructureTree::Node StructureTree::topLevelAt(int position) const
{
    const int inView = m_view->topLevelItemCount();
    if (position < inView)
        return m_view->topLevelItem(position);
    return m_heldBack.value(position - inView, nullptr);
}

int StructureTree::topLevelIndex(Node node) const
{
    const int inView = m_view->indexOfTopLevelItem(node);
    if (inView >= 0)
        return inView;
    const qsizetype held = m_heldBack.indexOf(node);
    return held < 0 ? -1 : m_view->topLevelItemCount() + int(held);
}

void StructureTree::insertTopLevel(int position, Node node)
{
    const int inView = m_view->topLevelItemCount();
    // Only an insert at or past the view's end is held back. Example: with 3 items in the view,
    // position 4 goes to m_heldBack at 1, while position 1 goes straight into the view.
    if (m_batchDepth > 0 && position >= inView)
        m_heldBack.insert(position - inView, node);
    else
        m_view->insertTopLevelItem(position, node);
}

StructureTree::Batch::Batch(StructureTree &tree)
    : m_tree(tree)
{
    // Depth counts nested batches; only the destructor that brings it back to 0 ends the batch.
    ++m_tree.m_batchDepth;
}

StructureTree::Batch::~Batch()
{
    if (--m_tree.m_batchDepth == 0)
        m_tree.endBatch();
}

void StructureTree::endBatch()
{
    // The held-back items join the view in one call. The queued requests then run in the order
    // they were made, and since the depth is now 0 they act instead of queueing again.
    m_view->addTopLevelItems(std::exchange(m_heldBack, {}));
    for (Node node : std::exchange(m_toShow, {}))
        ensureVisible(node);
}

StructureTree::Node StructureTree::find(const QString &key) const
{
    return m_byKey.value(key, nullptr);
}

StructureTree::Node StructureTree::node(const QString &key) const
{
    Node n = find(key);
    if (!n)
        throw elementNotFound();
    return n;
}

StructureTree::Node StructureTree::nodeAt(int index) const
{
    // Index 1 is the first node still present in the order of adding.
    if (index < 1 || index > m_order.size())
        throw indexOutOfBounds();
    return m_order.at(index - 1);
}

int StructureTree::index(Node node) const
{
    const qsizetype at = m_order.indexOf(node);
    if (at < 0)
        throw elementNotFound();
    return int(at) + 1;
}

QString StructureTree::key(Node node) const
{
    return asNode(node)->key();
}

void StructureTree::setKey(Node node, const QString &key)
{
    const QString old = this->key(node);
    if (old == key)
        return;
    // Reached only for a different key; setting the key a node already has returned above.
    if (m_byKey.contains(key))
        throw keyNotUnique();
    m_byKey.remove(old);
    m_byKey.insert(key, node);
    asNode(node)->setKey(key);
}

QString StructureTree::text(Node node) const
{
    return node->text(0);
}

void StructureTree::setText(Node node, const QString &text)
{
    node->setText(0, text);
}

int StructureTree::picture(Node node) const
{
    return asNode(node)->picture();
}

void StructureTree::setPicture(Node node, int picture)
{
    asNode(node)->setPicture(picture, icon(picture));
}

QIcon StructureTree::icon(int picture) const
{
    // A number outside 1..size gives an empty icon, for example 0, or 25 with 24 pictures.
    return picture >= 1 && picture <= m_icons.size() ? m_icons.at(picture - 1) : QIcon();
}

bool StructureTree::isBold(Node node) const
{
    return node->font(0).bold();
}

void StructureTree::setBold(Node node, bool bold)
{
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}

bool StructureTree::isSelected(Node node) const
{
    return node->isSelected();
}

void StructureTree::setSelected(Node node)
{
    // Signals are blocked, so moving the current item emits nothing. Clearing the selection before
    // selecting leaves this node selected alone.
    const QSignalBlocker block(m_view);
    m_view->setCurrentItem(node);
    m_view->clearSelection();
    node->setSelected(true);
}

bool StructureTree::isExpanded(Node node) const
{
    return node->isExpanded();
}

int StructureTree::childCount(Node node) const
{
    return node->childCount();
}

StructureTree::Node StructureTree::child(Node node, int position) const
{
    return node->child(position);
}

StructureTree::Node StructureTree::firstChild(Node node) const
{
    return node->childCount() ? node->child(0) : nullptr;
}

StructureTree::Node StructureTree::lastChild(Node node) const
{
    return node->childCount() ? node->child(node->childCount() - 1) : nullptr;
}

StructureTree::Node StructureTree::parent(Node node) const
{
    return node->parent();
}

StructureTree::Node StructureTree::firstSibling(Node node) const
{
    if (Node p = node->parent())
        return p->child(0);
    return topLevelAt(0);
}

StructureTree::Node StructureTree::lastSibling(Node node) const
{
    if (Node p = node->parent())
        return p->child(p->childCount() - 1);
    // Goes through topLevelAt, so during a batch the last sibling can be a held-back node.
    return topLevelAt(topLevelCount() - 1);
}

StructureTree::Node StructureTree::nextSibling(Node node) const
{
    if (Node p = node->parent())
        return p->child(p->indexOfChild(node) + 1);
    // Past the last top-level node, topLevelAt returns nullptr.
    return topLevelAt(topLevelIndex(node) + 1);
}

StructureTree::Node StructureTree::previousSibling(Node node) const
{
    if (Node p = node->parent()) {
        const int at = p->indexOfChild(node);
        return at > 0 ? p->child(at - 1) : nullptr;
    }
    const int at = topLevelIndex(node);
    return at > 0 ? topLevelAt(at - 1) : nullptr;
}

QList<StructureTree::Node> StructureTree::children(Node node) const
{
    QList<Node> out;
    out.reserve(node->childCount());
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i);
    return out;
}

void StructureTree::ensureVisible(Node node)
{
    if (m_batchDepth > 0) {
        m_toShow << node;
        return;
    }
    // Expanding every ancestor makes sure the node can be reached, even when no scroll follows.
    for (Node p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    // Scrolling happens only while the view is visible; the ancestors are expanded either way.
    if (m_view->isVisible())
        m_view->scrollToItem(node);
}

QString StructureTree::dump() const
{
    QString out;
    // A std::function so that the lambda can call itself for each child.
    std::function<void(Node, int)> walk = [&](Node n, int depth) {
        out += QString(depth * 2, QLatin1Char(' ')) + key(n) + QStringLiteral(" | ") + text(n)
               + QStringLiteral(" | ") + QString::number(picture(n));
        if (isBold(n))
            out += QStringLiteral(" bold");
        if (n->isExpanded())
            out += QStringLiteral(" open");
        out += QLatin1Char('\n');
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    // The top-level nodes are read through topLevelAt, so held-back nodes also appear during a
    // batch.
    for (int i = 0; i < topLevelCount(); ++i)
        walk(topLevelAt(i), 0);
    return out;
}
