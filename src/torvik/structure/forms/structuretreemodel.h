#pragma once

#include "torvik/structure/structuretree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>

class QTreeView;

// Shows the installation tree in a tree view: the item model over the
// document, and the view's folding, selection and scrolling kept in step
// with it. The document is the only one to change: the view hears of it;
// the installer's folding in the view goes back to it.
class StructureTreeModel : public QAbstractItemModel, private StructureTreeListener
{
    Q_OBJECT

public:
    static constexpr int PictureRole = Qt::UserRole;

    StructureTreeModel(StructureTree &tree, QTreeView *view);
    ~StructureTreeModel() override;

    // Pictures by number (1-based); a node shows the icon of its number.
    void setImageList(const QList<QIcon> &icons);

    QModelIndex indexOf(StructureTree::Node node) const;
    StructureTree::Node nodeOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

private:
    // StructureTreeListener
    void beginInsert(Node parent, int row) override;
    void endInsert() override;
    void beginRemove(Node parent, int row) override;
    void endRemove() override;
    void changed(Node node) override;
    void beginBatch() override;
    void endBatch() override;
    void selected(Node node) override;
    void expansionChanged(Node node) override;
    void scrollTo(Node node) override;

    void showExpansion(Node node);

    StructureTree &m_tree;
    QTreeView *m_view;
    class DocumentSelection;
    DocumentSelection *m_selection; // the view's, moved by the document alone
    QList<QIcon> m_icons;
    bool m_syncing = false; // the view is being told: its signals are its own echo
};
