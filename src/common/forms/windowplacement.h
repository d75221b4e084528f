#pragma once

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Twips (the unit window sizes and places are given in) to pixels, 15 to a
// pixel, to the nearest pixel
// (a length in twips is never exactly half-way between two pixels).
constexpr int twips(int value)
{
    return value >= 0 ? (value + 7) / 15 : -((-value + 7) / 15);
}

// Places a control by the twips of its design (left, top, width, height).
void place(QWidget *control, int left, int top, int width, int height);

// Moves a window to the centre of the screen it is on (the primary screen
// before it is shown), keeping its size.
void centreOnScreen(QWidget *window);

// Puts a form into the MDI area as a window of fixed size (its size hint)
// with a title bar and a close box only, centred in the area's free space
// (never past its top-left corner). The window is deleted when it closes.
QMdiSubWindow *addFixedSubWindowCentred(QMdiArea *area, QWidget *form);

// Shows a form and brings it forward: its MDI window becomes the active one
// of its area; a form outside an area is raised and activated.
void showInFront(QWidget *form);
