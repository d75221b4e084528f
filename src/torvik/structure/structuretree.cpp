#include "torvik/structure/structuretree.h"

#include "common/apperror.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;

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

void appendSubtree(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        appendSubtree(item->child(i), out);
}

} // namespace

StructureTree::StructureTree(QTreeWidget *view)
    : m_view(view)
{
    m_view->setHeaderHidden(true);
    m_view->setColumnCount(1);
}

void StructureTree::setImageList(const QList<QIcon> &icons)
{
    m_icons = icons;
    for (Node node : std::as_const(m_order))
        setPicture(node, picture(node));
}

StructureTree::Node StructureTree::add(const QString &relativeKey, Relation relation, const QString &key,
                                       const QString &text, int picture)
{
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
    if (m_byKey.contains(key))
        throw keyNotUnique();
    // Filled before it joins the view, so that the view hears of it once.
    auto *item = new QTreeWidgetItem;
    item->setData(0, KeyRole, key);
    item->setText(0, text);
    setPicture(item, picture);
    if (!relative) {
        m_view->addTopLevelItem(item);
    } else if (relation == Relation::Child) {
        relative->addChild(item);
    } else {
        QTreeWidgetItem *parentItem = relative->parent();
        const int at = parentItem ? parentItem->indexOfChild(relative) : m_view->indexOfTopLevelItem(relative);
        const int siblings = parentItem ? parentItem->childCount() : m_view->topLevelItemCount();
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
            m_view->insertTopLevelItem(position, item);
    }
    m_byKey.insert(key, item);
    m_order << item;
    return item;
}

void StructureTree::remove(Node node)
{
    if (!node)
        throw elementNotFound();
    QList<Node> subtree;
    appendSubtree(node, subtree);
    for (Node n : std::as_const(subtree))
        forget(n);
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
}

void StructureTree::clear()
{
    m_byKey.clear();
    m_order.clear();
    m_view->clear();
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
    return node->data(0, KeyRole).toString();
}

void StructureTree::setKey(Node node, const QString &key)
{
    const QString old = this->key(node);
    if (old == key)
        return;
    if (m_byKey.contains(key))
        throw keyNotUnique();
    m_byKey.remove(old);
    m_byKey.insert(key, node);
    node->setData(0, KeyRole, key);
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
    return node->data(0, PictureRole).toInt();
}

void StructureTree::setPicture(Node node, int picture)
{
    node->setData(0, PictureRole, picture);
    node->setIcon(0, picture >= 1 && picture <= m_icons.size() ? m_icons.at(picture - 1) : QIcon());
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
    return m_view->topLevelItem(0);
}

StructureTree::Node StructureTree::lastSibling(Node node) const
{
    if (Node p = node->parent())
        return p->child(p->childCount() - 1);
    return m_view->topLevelItem(m_view->topLevelItemCount() - 1);
}

StructureTree::Node StructureTree::nextSibling(Node node) const
{
    if (Node p = node->parent())
        return p->child(p->indexOfChild(node) + 1);
    return m_view->topLevelItem(m_view->indexOfTopLevelItem(node) + 1);
}

StructureTree::Node StructureTree::previousSibling(Node node) const
{
    if (Node p = node->parent()) {
        const int at = p->indexOfChild(node);
        return at > 0 ? p->child(at - 1) : nullptr;
    }
    const int at = m_view->indexOfTopLevelItem(node);
    return at > 0 ? m_view->topLevelItem(at - 1) : nullptr;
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
    for (Node p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    if (m_view->isVisible())
        m_view->scrollToItem(node);
}

QString StructureTree::dump() const
{
    QString out;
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
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        walk(m_view->topLevelItem(i), 0);
    return out;
}
