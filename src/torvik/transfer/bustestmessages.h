#pragma once

// Message numbers of the bus test windows (bus scan, board terminal test,
// QEL relay test).
namespace BusTestMessages {

constexpr int Attention = 23;            // title of link failures
constexpr int CommunicationFailed = 45;
constexpr int ControllerSilent = 49;
constexpr int ScanCaption = 51;
constexpr int ScanHeadingTypes = 52;
constexpr int ScanHeadingAddress = 53;
constexpr int ScanHeadingName = 54;
constexpr int ScanProgressLabel = 55;
constexpr int ScanButton = 56;
constexpr int Close = 57;
constexpr int KeypadModule = 97;
constexpr int ZefModule = 98;
constexpr int QelModule = 99;
constexpr int Terminal = 103;
constexpr int TerminalTestCaption = 130;
constexpr int TerminalStateShortCircuit = 131; // state code 4
constexpr int TerminalStateOpen = 132;         // state code 3
constexpr int RefreshAllTerminals = 133;
constexpr int RelayTestCaption = 134;
constexpr int RelayFrameFirst = 135;           // "Relais 1" .. 142 "Relais 8"
constexpr int RelayInactive = 143;
constexpr int RelayActive = 144;
constexpr int RelayReadFailed = 145;
constexpr int ContinueTest = 151;
constexpr int ScanFrame = 212;
constexpr int ScanFirstStepFailedTitle = 231;

} // namespace BusTestMessages
