#pragma once

// What the program sets up in Qt's GUI before its first window, in one
// place so that the benchmarks measure windows as the program shows them:
// its style, and the player of the sounds the bus asks for.
namespace ProgramGui {

void setUp();

} // namespace ProgramGui
