#pragma once

// Message numbers of the structure editing and the push-button dialogs.
namespace EditingMessage {
constexpr int Ok = 7;
constexpr int Cancel = 8;
constexpr int Warning = 23;
constexpr int NoAnswer = 49;
constexpr int ConfirmDelete = 160;
constexpr int FinishEditFirst = 161;
constexpr int IdentificationCaption = 169;
constexpr int ContinueQuestion = 170;
constexpr int InvalidIdentifier = 171;
constexpr int FinishEditBeforeClosing = 172;
constexpr int ResourcesLabel = 175;
constexpr int PressTheButton = 191;
constexpr int SystemNotAnswering = 232;
constexpr int ScanRunning = 234;
constexpr int StopScan = 57;
constexpr int NoButtonNumberLeft = 1822; // every push-button number is in use
} // namespace EditingMessage
