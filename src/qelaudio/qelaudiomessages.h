/*
 * Names the message numbers the QEL Audio window looks up for its captions, questions and default
 * names, so code picks a text by constant rather than by raw number. The values are scattered
 * numbers of one shared numbering, not a sequence.
 */
#pragma once

// Message numbers of the QEL Audio window.
namespace QelAudioMessage {
constexpr int Ok = 7;
constexpr int Cancel = 8;
constexpr int AddressLabel = 53;
constexpr int NameLabel = 54;
constexpr int ConfigurationLabel = 90;
constexpr int None = 101;
constexpr int WindowTitle = 269;
constexpr int ManageModules = 270;
constexpr int AudioCommands = 271;
constexpr int AudioCommandsFrame = 272;
constexpr int CommandListLabel = 273;
constexpr int FunctionVolume = 276;
constexpr int FunctionTreble = 277;
constexpr int FunctionBass = 278;
constexpr int FunctionSources = 279;
constexpr int FunctionPresetVolume = 280;
constexpr int FunctionSource = 282;
constexpr int CommandNameLabel = 283;
constexpr int LinkPushButton = 284;
constexpr int LinkedPushButtonLabel = 289;
constexpr int PressedButtonQuestion = 290;
constexpr int Yes = 291;
constexpr int No = 292;
constexpr int RemoveLinkQuestion = 293;
constexpr int RemovePushButton = 294;
constexpr int DataTransfer = 295;
constexpr int ConfigurationWarning = 300;
constexpr int InputNamesLabel = 301;
constexpr int OutputNamesLabel = 302;
// DefaultInputName and DefaultOutputName give the leading words that QelNames::defaultName puts
// before an input or output number.
constexpr int DefaultInputName = 303;
constexpr int DefaultOutputName = 304;
constexpr int ChangeConfigurationQuestion = 308;
constexpr int AddModule = 315;
constexpr int ModuleListLabel = 316;
constexpr int NoMoreModule = 1393;
} // namespace QelAudioMessage
