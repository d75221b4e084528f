#pragma once

// Message numbers of the relay group editors and the naming windows.
namespace GroupText {

constexpr int Ok = 7;
constexpr int Cancel = 8;
constexpr int RelayWord = 34;
constexpr int SwitchOffCaption = 35;
constexpr int SelectAll = 36;
constexpr int SelectNone = 37;
constexpr int SwitchOffHeading = 38;
constexpr int NameHeading = 54;
constexpr int QelWord = 99;
constexpr int NoGroup = 102;
constexpr int RemoteSwitchCaption = 153;
constexpr int RemoteSwitchHeading = 154;
constexpr int RelayNamingCaption = 177;
constexpr int TerminalNamingCaption = 187;
constexpr int NumberHeading = 188;
constexpr int BasicTerminals = 189;
constexpr int ZefTerminals = 190;

} // namespace GroupText
