#pragma once

// What the program sets up in Qt's GUI before its first window, in one
// place so that the benchmarks measure windows as the program shows them:
// its style, and the helper threads of the painting.
//
// Qt's raster painting (Qt 6.4, which the program is built on) hands every
// fill of more than about a hundred lines to the global thread pool in
// slices of 64 lines and waits for them. The program's windows are small
// forms: for a scroll bar or a gauge, waking a thread per slice costs far
// more than filling the slice, and it costs the window's own thread. With
// one helper the slices queue behind each other and a fill wakes a single
// thread. The program has no other use for the global pool (its archive
// compression has a pool of its own).
namespace ProgramGui {

void setUp();

} // namespace ProgramGui
