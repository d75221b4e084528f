#pragma once

#include "torvik/structure/structureimages.h"

#include <QIcon>
#include <QList>

namespace StructureImages {

// The 24 pictures of the structure tree, drawn by the program itself.
// Picture n is at position n - 1 of the list.
QList<QIcon> imageList();

} // namespace StructureImages
