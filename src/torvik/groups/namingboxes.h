#pragma once

#include <Qt>

// The column of name boxes of a naming window: which box last had the
// focus, and where Up and Down (without Shift, Ctrl or Alt) move it,
// wrapping from the first box to the last and back.
class NamingBoxes
{
public:
    explicit NamingBoxes(int boxes)
        : m_boxes(boxes)
    {
    }

    int focusPosition() const { return m_focus; } // 1-based, 0 before any box had the focus
    void gotFocus(int box) { m_focus = box + 1; }

    // The box (0-based) that the key sends the focus to; -1 when the key is
    // left to the box.
    int arrowTarget(int key, Qt::KeyboardModifiers modifiers) const;

private:
    int m_boxes;
    int m_focus = 0;
};
