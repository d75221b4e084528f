#pragma once

class QWidget;

// Twips of the classic forms to pixels.
constexpr int twips(int value)
{
    return value / 15;
}

// Moves a window to the centre of the screen it is on (the primary screen
// before it is shown), keeping its size.
void centreOnScreen(QWidget *window);
