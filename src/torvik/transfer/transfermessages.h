/*
 * Numbers of the translated texts the programming transfer shows, each passed to TexteTraduction
 * for its dialog captions, progress step names and warnings.
 */
#pragma once

// Message numbers of the programming transfer.
namespace TransferMessage {
constexpr int Ok = 7;
constexpr int Cancel = 8;
constexpr int WarningTitle = 23;
constexpr int CommunicationFailed = 45;
constexpr int ControllerDoesNotAnswer = 49;
constexpr int ProgressCaption = 50;
constexpr int DialogCaption = 79;
constexpr int AllParameters = 80;
constexpr int ChangedParameters = 81;
constexpr int JumperInstruction = 146;
constexpr int JumperCaption = 147;
constexpr int SerialNumber = 148;
constexpr int Version = 149;
constexpr int StepProgramSteps = 178;
constexpr int StepGroupsAndUsers = 179;
constexpr int StepRelayGroups = 180;
constexpr int StepOutputs = 182;
constexpr int StepMessages = 183;
constexpr int StepGeneralData = 184;
// StepTerminals and StepLinks are the captions beginStep shows for the debounce block and for the
// step-link blocks.
constexpr int StepTerminals = 185;
constexpr int StepLinks = 186;
} // namespace TransferMessage
