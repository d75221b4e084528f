#pragma once

// Message numbers of the refusals around the program steps (texts in the
// translation database).
namespace StepMessage {
// The programming an editor was opened for changed or went while it was
// open; nothing was stored.
constexpr int NoLongerOwned = 1820;
// Too few free program steps for a command (%1 needed, %2 free); nothing
// was stored.
constexpr int NotEnoughSteps = 1821;
} // namespace StepMessage
