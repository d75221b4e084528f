#pragma once

#include <QSize>

class QWidget;

// Windows placed by their design geometry, grown so that their translated
// texts show whole. The design places and sizes stay the starting point and
// the least a control gets.
namespace TextFit {

// How much wider and higher a control must be for its text to show whole:
// labels, push-buttons, check boxes, option buttons and group box captions.
// (0, 0) when the text fits, and for other controls.
QSize shortfall(const QWidget *control);

// Widens and heightens every control of a form whose text does not fit, by
// what it lacks (a centred text on both sides); the controls right of it or
// below it on the same rows or columns move along, and the frames around
// them and the form grow to keep them. Controls a layout places are left to
// the layout. Never shrinks anything: a form fitted for a longer language
// keeps its size.
void growToFit(QWidget *form);

// Grows one control of a form by what it lacks (a list for its longest
// item ...), the same way.
void growBy(QWidget *control, QSize lacking);

} // namespace TextFit
