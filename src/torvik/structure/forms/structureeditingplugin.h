#pragma once

#include "common/closerequest.h"
#include "torvik/structure/structuretree.h"

#include <Qt>

// Where the editing of the installation plugs into the structure window.
// The window shows the tree and knows nothing of its editors: it reports
// the tree's node clicks and mouse releases, its close button and close
// requests, and its unloading to the plug-in the editing installs.
class StructureEditingPlugin
{
public:
    virtual ~StructureEditingPlugin() = default;

    // A left or right press on a node. The window has not moved the
    // selection: the plug-in selects the node it accepts (or the node under
    // edit).
    virtual void nodeClicked(StructureTree::Node node) = 0;
    // A mouse button released over the tree.
    virtual void mouseReleased(Qt::MouseButton button) = 0;
    // A key moved the tree to a node; the window has not moved the
    // selection: the plug-in selects the node it accepts.
    virtual void keyboardMove(StructureTree::Node node) = 0;
    // The context-menu key (or Shift+F10) on the tree: the selected node's
    // menu, at the node.
    virtual void contextMenuKey() = 0;
    // The window's close button.
    virtual void closeButtonClicked() = 0;
    // Asked before the window closes; false keeps it open.
    virtual bool queryUnload(CloseRequest::Requester requester) = 0;
    // The window is closing for good.
    virtual void unloading() = 0;
};
