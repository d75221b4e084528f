#pragma once

class QWidget;

// Twips (the unit window sizes and places are given in) to pixels, 15 to a
// pixel, to the nearest pixel
// (a length in twips is never exactly half-way between two pixels).
constexpr int twips(int value)
{
    return value >= 0 ? (value + 7) / 15 : -((-value + 7) / 15);
}

// Moves a window to the centre of the screen it is on (the primary screen
// before it is shown), keeping its size.
void centreOnScreen(QWidget *window);
