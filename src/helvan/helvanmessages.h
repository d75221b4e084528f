/*
 * Numbers of the translated texts used by the connected Helvan mode. They are passed to
 * TexteTraduction to get the wording, and to Prompter or the progress window to show it.
 */
#pragma once

// Message numbers of the connected Helvan mode.
namespace HelvanMessage {
constexpr int Module = 33;
constexpr int Relay = 34;
constexpr int NoPressYet = 102;
constexpr int Output = 109;
constexpr int SerialPortError = 177;
constexpr int SearchingModules = 196;
constexpr int WindowTitle = 197;
constexpr int SystemNotAnswering = 232;
constexpr int InUseMode = 233;
constexpr int NoModuleDetected = 234;
constexpr int ConfirmReset = 235;
constexpr int Resetting = 236;
constexpr int LearningOutput = 237;
constexpr int LearningAdd = 238;
constexpr int LearningRemove = 239;
constexpr int ConfigurationSent = 240;
// Only the first of five numbers is named here. The other four follow one after another, up to
// 245.
constexpr int RecordingCutAll1 = 241; // 241..245 for the five functions
constexpr int AddressAbove8 = 257;
constexpr int PartialModules = 260;
constexpr int ReadingHelvan = 264;
constexpr int WritingHelvan = 265;
constexpr int NoAdapterOrSeveral = 1178;
constexpr int DurationTooLong = 1689;
} // namespace HelvanMessage
