/*
 * Holds the structure tree's nodes under a hidden root and keeps two indexes beside the links: a
 * hash from each node's key to the node, and the list of nodes in the order they were added.
 * attach and remove keep both indexes in step with the links. A listener hears each change unless
 * none is set or a Batch is open; the outermost Batch sends one begin and end pair around
 * everything, then any scroll that ensureVisible held back. Errors are thrown as AppError for the
 * caller to trap.
 */
#include "torvik/structure/structuretree.h"

#include "common/apperror.h"
#include "torvik/structure/structurenode.h"

#include <functional>
#include <utility>

namespace {

const QString ControlSource = QStringLiteral("MSComctlLib");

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

// Collects the node first and then its descendants, depth first, so a removal can forget every
// node it deletes.
void appendSubtree(StructureNode *node, QList<StructureNode *> &out)
{
    out << node;
    for (StructureNode *child : std::as_const(node->children))
        appendSubtree(child, out);
}

} // namespace

StructureTree::StructureTree()
    : m_root(new StructureNode)
{
}

// The hidden root is never in the indexes, so only its children's subtrees are walked before it is
// deleted.
StructureTree::~StructureTree()
{
    for (StructureNode *child : std::as_const(m_root->children))
        deleteSubtree(child);
    delete m_root;
}

void StructureTree::deleteSubtree(Node node)
{
    for (StructureNode *child : std::as_const(node->children))
        deleteSubtree(child);
    delete node;
}

StructureTree::Node StructureTree::add(const QString &relativeKey, Relation relation, QString key, QString text,
                                       int picture)
{
    Node relative = nullptr;
    // An empty key means no relative, which puts the node last at the top level; a key that is not
    // found throws 35601 before anything is created.
    if (!relativeKey.isEmpty())
        relative = node(relativeKey);
    return attach(relative, relation, std::move(key), std::move(text), picture);
}

StructureTree::Node StructureTree::add(Node relative, Relation relation, QString key, QString text, int picture)
{
    return attach(relative, relation, std::move(key), std::move(text), picture);
}

StructureTree::Node StructureTree::attach(Node relative, Relation relation, QString &&key, QString &&text,
                                          int picture)
{
    // The check runs before the node is allocated, so a duplicate key throws without touching the
    // tree or its indexes.
    if (m_byKey.contains(key))
        throw keyNotUnique();
    Node node = new StructureNode{std::move(key), std::move(text), picture, false, false, nullptr, {}};
    // The hash holds a view of the node's own key string, so it is inserted only once the key has
    // been moved into the node.
    m_byKey.insert(node->key, node);
    StructureNode *parentNode = m_root;
    int position = 0;
    if (!relative) {
        position = int(m_root->children.size());
    } else if (relation == Relation::Child) {
        parentNode = relative;
        position = int(relative->children.size());
    } else {
        // The sibling relations take the relative's parent, which is the hidden root for a
        // top-level relative. For example, with the relative at row 2 of 5 siblings, First gives
        // 0, Last 5, Next 3, and Previous 2, which moves the relative to row 3.
        parentNode = relative->parent;
        const int at = int(parentNode->children.indexOf(relative));
        const int siblings = int(parentNode->children.size());
        switch (relation) {
        case Relation::First: position = 0; break;
        case Relation::Last: position = siblings; break;
        case Relation::Next: position = at + 1; break;
        case Relation::Previous: position = at; break;
        case Relation::Child: break;
        }
    }
    node->parent = parentNode;
    const bool tell = telling();
    if (tell)
        m_listener->beginInsert(parentNode == m_root ? nullptr : parentNode, position);
    // Room for a module's eight outputs at once rather than growing the
    // list child by child.
    if (parentNode->children.isEmpty())
        parentNode->children.reserve(8);
    parentNode->children.insert(position, node);
    // The order list gets the node at its end whatever its place on screen, so its 1-based index
    // is the count of nodes added before it and still present.
    m_order << node;
    if (tell)
        m_listener->endInsert();
    return node;
}

void StructureTree::remove(Node node)
{
    if (!node)
        throw elementNotFound();
    // The subtree is gathered while the links are intact, because unlinking the node first would
    // lose nothing, but forgetting needs every node.
    QList<Node> subtree;
    appendSubtree(node, subtree);
    StructureNode *parentNode = node->parent;
    const bool tell = telling();
    if (tell)
        m_listener->beginRemove(parentNode == m_root ? nullptr : parentNode, int(parentNode->children.indexOf(node)));
    parentNode->children.removeOne(node);
    for (Node n : std::as_const(subtree))
        forget(n);
    if (tell)
        m_listener->endRemove();
    // Deleting happens only after endRemove, so the listener's callbacks still see live nodes.
    deleteSubtree(node);
}

void StructureTree::remove(const QString &key)
{
    remove(node(key));
}

void StructureTree::forget(Node node)
{
    // The hash entry goes before the node is deleted, because its key is a view of the node's
    // string. The selection and a pending scroll are also dropped so that neither keeps a deleted
    // node.
    m_byKey.remove(node->key);
    m_order.removeOne(node);
    if (m_selected == node)
        m_selected = nullptr;
    if (m_scrollAfterBatch == node)
        m_scrollAfterBatch = nullptr;
}

void StructureTree::clear()
{
    // During the batch telling() is false, so the view is not told row by row and hears of the
    // emptied tree when the batch ends.
    const Batch batch(*this);
    // The root's list is emptied by the exchange before the old children are deleted.
    for (StructureNode *child : std::exchange(m_root->children, {}))
        deleteSubtree(child);
    m_byKey.clear();
    m_order.clear();
    m_selected = nullptr;
    m_scrollAfterBatch = nullptr;
}

void StructureTree::reserve(int nodes)
{
    // Reserving only ever grows the capacity. A smaller count than is already reserved changes
    // nothing.
    if (nodes > m_byKey.capacity())
        m_byKey.reserve(nodes);
    if (nodes > m_order.capacity())
        m_order.reserve(nodes);
}

StructureTree::Batch::Batch(StructureTree &tree)
    : m_tree(tree)
{
    // The depth counts up even without a listener, so the destructor's count down stays balanced.
    if (m_tree.m_batchDepth++ == 0 && m_tree.m_listener)
        m_tree.m_listener->beginBatch();
}

StructureTree::Batch::~Batch()
{
    // Only the outermost batch reaches the listener. The pending scroll is taken and cleared after
    // endBatch, so the view scrolls to a node that it has already been shown.
    if (--m_tree.m_batchDepth > 0 || !m_tree.m_listener)
        return;
    m_tree.m_listener->endBatch();
    if (Node node = std::exchange(m_tree.m_scrollAfterBatch, nullptr))
        m_tree.m_listener->scrollTo(node);
}

StructureTree::Node StructureTree::find(const QString &key) const
{
    // A missing key gives nullptr rather than throwing. node() is the throwing form.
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
    // The index is 1-based: with 3 nodes, 0 and 4 throw 35600, and 3 returns m_order[2].
    if (index < 1 || index > m_order.size())
        throw indexOutOfBounds();
    return m_order.at(index - 1);
}

int StructureTree::index(Node node) const
{
    // This is a linear search of the order list. A node that is not in the tree throws 35601.
    const qsizetype at = m_order.indexOf(node);
    if (at < 0)
        throw elementNotFound();
    return int(at) + 1;
}

QString StructureTree::key(Node node) const
{
    return node->key;
}

void StructureTree::setKey(Node node, const QString &key)
{
    // Setting the same key again returns early, so it does not throw 35602 against the node
    // itself.
    if (node->key == key)
        return;
    if (m_byKey.contains(key))
        throw keyNotUnique();
    // The old entry must go before the string changes, because the hash keys on a view of that
    // string. It is inserted again afterwards.
    m_byKey.remove(node->key);
    node->key = key;
    m_byKey.insert(node->key, node);
}

void StructureTree::changed(Node node)
{
    if (telling())
        m_listener->changed(node);
}

QString StructureTree::text(Node node) const
{
    return node->text;
}

void StructureTree::setText(Node node, const QString &text)
{
    node->text = text;
    changed(node);
}

int StructureTree::picture(Node node) const
{
    return node->picture;
}

void StructureTree::setPicture(Node node, int picture)
{
    node->picture = picture;
    changed(node);
}

bool StructureTree::isBold(Node node) const
{
    return node->bold;
}

void StructureTree::setBold(Node node, bool bold)
{
    node->bold = bold;
    changed(node);
}

void StructureTree::setSelected(Node node)
{
    m_selected = node;
    if (telling())
        m_listener->selected(node);
}

bool StructureTree::isExpanded(Node node) const
{
    return node->expanded;
}

void StructureTree::setExpanded(Node node, bool expanded, bool fromView)
{
    // An unchanged state returns early and is not reported. fromView keeps the view from being
    // told of a change that it made itself.
    if (node->expanded == expanded)
        return;
    node->expanded = expanded;
    if (!fromView && telling())
        m_listener->expansionChanged(node);
}

int StructureTree::topLevelCount() const
{
    return int(m_root->children.size());
}

StructureTree::Node StructureTree::topLevelAt(int position) const
{
    // A position outside the list gives nullptr through value(), not an assertion.
    return m_root->children.value(position, nullptr);
}

int StructureTree::childCount(Node node) const
{
    return int(node->children.size());
}

StructureTree::Node StructureTree::child(Node node, int position) const
{
    return node->children.value(position, nullptr);
}

StructureTree::Node StructureTree::firstChild(Node node) const
{
    return node->children.isEmpty() ? nullptr : node->children.first();
}

StructureTree::Node StructureTree::lastChild(Node node) const
{
    return node->children.isEmpty() ? nullptr : node->children.last();
}

StructureTree::Node StructureTree::parent(Node node) const
{
    // The hidden root is never handed out, so a top-level node reports no parent.
    return node->parent == m_root ? nullptr : node->parent;
}

int StructureTree::row(Node node) const
{
    // This is a linear search in the parent's list, and for a top-level node that list is the
    // root's.
    return int(node->parent->children.indexOf(node));
}

StructureTree::Node StructureTree::firstSibling(Node node) const
{
    // The list holds at least the node itself, so first() and last() always have an element.
    return node->parent->children.first();
}

StructureTree::Node StructureTree::lastSibling(Node node) const
{
    return node->parent->children.last();
}

StructureTree::Node StructureTree::nextSibling(Node node) const
{
    return node->parent->children.value(row(node) + 1, nullptr);
}

StructureTree::Node StructureTree::previousSibling(Node node) const
{
    const int at = row(node);
    // The first child has no previous sibling and gets nullptr.
    return at > 0 ? node->parent->children.at(at - 1) : nullptr;
}

QList<StructureTree::Node> StructureTree::children(Node node) const
{
    return node->children;
}

void StructureTree::ensureVisible(Node node)
{
    // Each ancestor is unfolded through setExpanded, which tells the view per ancestor unless a
    // batch is open.
    for (StructureNode *p = node->parent; p && p != m_root; p = p->parent)
        setExpanded(p, true);
    if (m_batchDepth > 0)
        m_scrollAfterBatch = node;
    else if (m_listener)
        m_listener->scrollTo(node);
}

QString StructureTree::dump() const
{
    QString out;
    // std::function lets the lambda call itself. For example, a node at depth 1 with key a, text b
    // and picture 3 gives "  a | b | 3".
    std::function<void(Node, int)> walk = [&](Node n, int depth) {
        out += QString(depth * 2, QLatin1Char(' ')) + n->key + QStringLiteral(" | ") + n->text
               + QStringLiteral(" | ") + QString::number(n->picture);
        if (n->bold)
            out += QStringLiteral(" bold");
        // "open" is written only for an unfolded node that has children.
        if (n->expanded && !n->children.isEmpty())
            out += QStringLiteral(" open");
        out += QLatin1Char('\n');
        for (StructureNode *child : std::as_const(n->children))
            walk(child, depth + 1);
    };
    for (StructureNode *top : std::as_const(m_root->children))
        walk(top, 0);
    return out;
}
