#pragma once

// Message numbers of the audio functions, their parameters, the transfer of
// the audio commands and the test window (the window's own numbers are in
// qelaudiomessages.h).
namespace AudioMessage {
constexpr int Warning = 23; // title of the link-failure box
constexpr int Start = 274; // the write and read buttons
constexpr int Function = 275;
constexpr int VariationRate = 285;
constexpr int SpeakerOutput = 286;
constexpr int SimplePress = 287;
constexpr int LongPressDims = 288;
constexpr int SystemNotAnswering = 232;
constexpr int SourcesUsed = 303;
constexpr int PassesThroughOff = 306;
constexpr int VolumeValue = 307;
constexpr int Left = 309;
constexpr int Right = 310;
constexpr int AudioCommandTransfer = 312;
constexpr int CurrentModule = 314;
constexpr int FunctionParameters = 317;
} // namespace AudioMessage
