/*
 * Gives names to the message numbers that the controller link and its windows show, so code asks
 * for a text by name. The receive parser, for example, builds its press caption from Module and
 * Button through TexteTraduction.
 */
#pragma once

// Message numbers of the controller link and its windows.
namespace LinkMessage {
// The values are scattered, not one range: a message cannot be reached by adding an offset to
// another's number.
constexpr int CommunicationOk = 44;
constexpr int CommunicationFailed = 45;
constexpr int NoSingleAdapter = 46;
constexpr int AdapterAbove16 = 47;
constexpr int AssignPort1To16 = 48;
constexpr int ControllerNotAnswering = 49;
constexpr int SerialPortCannotOpen = 150;
constexpr int SystemNotAnswering = 232;
constexpr int CommunicationTorvik = 247;
constexpr int CommunicationHelvan = 248;
constexpr int TestHelvan = 249;
constexpr int TestTorvik = 250;
constexpr int SearchingZefModules = 251;
constexpr int Module = 266;
constexpr int Button = 267;
constexpr int TryAgain = 268;
constexpr int ChosenPortCannotOpen = 472;
constexpr int StoredPortInvalid = 743;
constexpr int NoAdapterOrSeveral = 1178;
constexpr int AdapterAbove16Ip = 1334;
constexpr int AssignPort1To16Ip = 1335;
constexpr int OstrelVersion = 1432;
constexpr int LinkCaption = 1525;
constexpr int LinkConnected = 1526;
constexpr int LinkNotConnected = 1527;
constexpr int LinkStateWord = 1528;
constexpr int IpLinkFailed = 1583;
constexpr int OstrelAlreadyInUse = 1684;
constexpr int OstrelVersionColon = 1690;
constexpr int OstrelNotAnswering = 1691;
} // namespace LinkMessage
