#pragma once

// Message numbers of the start-up.
namespace AppMessage {
constexpr int DejaLance = 1;
constexpr int ReferenceIntrouvable = 2;
constexpr int VersionReferenceDifferente = 3;
} // namespace AppMessage
