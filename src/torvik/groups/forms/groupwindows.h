#pragma once

// Wires the relay group editors to the command editor: its two buttons open
// them, and its closing closes the group editor loaded last.
namespace GroupWindows {

void install();

// What the command editor's closing does: when the window loaded last is
// the switch-off group editor it is closed; then, when the window loaded
// last is the remote-switch group editor, that one is closed too.
void closeWithCommandEditor();

} // namespace GroupWindows
