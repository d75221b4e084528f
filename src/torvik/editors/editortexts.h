/*
 * Numbers of the messages that the command, input-type and relay-selection editors show, grouped
 * by editor, with the shared OK, Cancel and information title first. Each constant names what the
 * message is used for, so the editors refer to a message by that name and not by its bare number.
 */
#pragma once

// Message numbers of the command, input-type and relay editors.
namespace EditorText {

// Shared.
constexpr int Ok = 7;
constexpr int Cancel = 8;
constexpr int InformationTitle = 24;

// Command editor.
constexpr int CommandCaption = 111;
constexpr int ParametersFrame = 64;
constexpr int DurationLabel = 65;
constexpr int SwitchOffGroupLabel = 66;
constexpr int KeypadTextLabel = 67;
constexpr int ConditionChoiceLabel = 68;
constexpr int ConditionLabel = 69;
constexpr int RemoteSwitchGroupLabel = 157;
constexpr int ViewRemoteSwitchGroups = 162;
constexpr int ViewSwitchOffGroups = 163;
// The texts of the none entries that head the condition lists and the group lists.
constexpr int NoCondition = 101;
constexpr int NoGroup = 102;
constexpr int CompleteParameters = 104;
constexpr int DurationTooLong = 117;
constexpr int ChooseConditionFirst = 118;
constexpr int ChooseGroupFirst = 119;

// Input-type dialog.
constexpr int InputTypeCaption = 72;
constexpr int InputStateAtRest = 73;
constexpr int NormallyClosed = 74;
constexpr int NormallyOpen = 75;
constexpr int Termination5k = 76;
constexpr int Termination10k = 77;
constexpr int Termination10k10k = 78;
constexpr int Calibration = 125;
constexpr int Sensor = 126;
constexpr int PushButton = 127;

// Relay selection.
constexpr int RelaySelectionCaption = 70;
constexpr int QelHeading = 99;
constexpr int RelayHeading = 34;
constexpr int SelectAll = 36;
constexpr int SelectNone = 37;

} // namespace EditorText
