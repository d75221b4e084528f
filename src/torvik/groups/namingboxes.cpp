#include "torvik/groups/namingboxes.h"

int NamingBoxes::arrowTarget(int key, Qt::KeyboardModifiers modifiers) const
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return -1;
    int position = m_focus;
    if (key == Qt::Key_Up)
        position = position == 1 ? m_boxes : position - 1;
    else if (key == Qt::Key_Down)
        position = position == m_boxes ? 1 : position + 1;
    else
        return -1;
    // Before any box had the focus, Up has nowhere to go back from.
    return position >= 1 && position <= m_boxes ? position - 1 : -1;
}
