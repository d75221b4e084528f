#pragma once

// Message numbers that windows and routines of every area share, and those
// of the shared services.
namespace CommonMessage {
constexpr int ProgramTitle = 9; // the program's name as a title
constexpr int TechnicianNameTooShort = 19;
constexpr int Warning = 23;
constexpr int Information = 24;
constexpr int WarningTitle = 401;
constexpr int RowCountChangedKeptForGood = 1392;
constexpr int UpdatingCustomerFile = 554;
} // namespace CommonMessage
