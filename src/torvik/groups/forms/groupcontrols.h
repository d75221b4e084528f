#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

// Controls the group and naming windows share.
namespace GroupControls {

// A bold, centred heading whose text is the message of tag.
QLabel *heading(QWidget *parent, const QString &name, int tag);
// A dark blue stroke, three pixels wide, that takes no mouse input.
QFrame *stroke(QWidget *parent);
// Places a stroke between two points given in twips.
void placeStroke(QFrame *line, int x1, int y1, int x2, int y2);

} // namespace GroupControls
