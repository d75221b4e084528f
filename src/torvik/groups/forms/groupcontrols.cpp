/*
 * Small widget factories shared by the group and naming windows: bold headings tagged for
 * translation, and strokes drawn as borderless filled frames placed between two points given in
 * twips.
 */
#include "torvik/groups/forms/groupcontrols.h"

#include "common/translation.h"
#include "common/forms/windowplacement.h"

#include <QFrame>
#include <QLabel>

namespace GroupControls {

QLabel *heading(QWidget *parent, const QString &name, int tag)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    Translation::setTag(label, tag);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame *stroke(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // The frame's background fill is the whole stroke, so its geometry alone sets the thickness.
    line->setStyleSheet(QStringLiteral("background: rgb(0, 0, 192); border: none;"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

void placeStroke(QFrame *line, int x1, int y1, int x2, int y2)
{
    const int left = twips(qMin(x1, x2)), top = twips(qMin(y1, y2));
    const int right = twips(qMax(x1, x2)), bottom = twips(qMax(y1, y2));
    // The box grows by one pixel on each side, so a horizontal stroke (top equal to bottom after
    // conversion) is 0 + 3 = 3 pixels tall.
    line->setGeometry(left - 1, top - 1, right - left + 3, bottom - top + 3);
}

} // namespace GroupControls
