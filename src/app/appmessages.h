#pragma once

// Message numbers of the start-up.
namespace AppMessage {
constexpr int AlreadyRunning = 1;
constexpr int ReferenceNotFound = 2;
constexpr int ReferenceVersionDiffers = 3;
} // namespace AppMessage
