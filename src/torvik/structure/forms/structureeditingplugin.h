#pragma once

#include "common/closerequest.h"
#include "torvik/structure/forms/structuretree.h"

#include <Qt>

// Where the editing of the installation plugs into the structure window.
// The window shows the tree and knows nothing of its editors: it reports
// the tree's node clicks and mouse releases, its close button and close
// requests, and its unloading to the plug-in the editing installs.
class StructureEditingPlugin
{
public:
    virtual ~StructureEditingPlugin() = default;

    // A left click on a node. The window has not moved the selection: the
    // plug-in selects the node it accepts (or the node under edit).
    virtual void nodeClicked(StructureTree::Node node) = 0;
    // A mouse button released over the tree (a right press never moves
    // the tree's selection).
    virtual void mouseReleased(Qt::MouseButton button) = 0;
    // The window's close button.
    virtual void closeButtonClicked() = 0;
    // Asked before the window closes; false keeps it open.
    virtual bool queryUnload(CloseRequest::Requester requester) = 0;
    // The window is closing for good.
    virtual void unloading() = 0;
};
