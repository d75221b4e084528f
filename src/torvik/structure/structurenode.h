#pragma once

#include <QList>
#include <QString>

// One node of the structure tree, as the tree and its key index hold it.
// Only the tree changes a node, its key only through StructureTree::setKey.
struct StructureNode
{
    QString key;
    QString text;
    int picture = 0;
    bool bold = false;
    bool expanded = false;
    StructureNode *parent = nullptr; // the hidden root at the top level
    QList<StructureNode *> children;
};
