#pragma once

#include "torvik/structure/commandkind.h"

#include <QString>
#include <array>
#include <optional>

// What the command editor shows for each kind of command and how each is
// written into a program step.

constexpr int KindCount = 6;
// Pictures in their places: row 1 then row 2, left to right.
constexpr std::array<CommandKind, KindCount> AllKinds = EveryCommandKind;

// The four lists of the editor.
enum class EditorList { Condition, ConditionChoix, GroupeExtinction, GroupeTelerupteur };
constexpr int ListCount = 4;
constexpr std::array<EditorList, ListCount> AllLists{EditorList::Condition, EditorList::ConditionChoix,
                                                     EditorList::GroupeExtinction, EditorList::GroupeTelerupteur};

// The parameter controls (and None).
enum class EditorControl { None, TxtTempo, TxtRetourClavier, CmbCondition, CmbConditionChoix, CmbGroupeExtinction,
                           CmbGroupeTelerupteur };
EditorControl controlOf(EditorList list);

// The two group-editor buttons.
enum class GroupEditor { None, Extinction, Telerupteur };

namespace Kinds {

int captionNumber(CommandKind kind);                       // 115, 116, 63, 152, 61, 62

// Whether a kind may be chosen for an input of this zone type.
bool offeredFor(CommandKind kind, int zoneType);
// The kind of a new command on that zone type.
CommandKind initialKind(int zoneType);

// The controls a kind enables.
bool uses(CommandKind kind, EditorControl control);
GroupEditor groupEditor(CommandKind kind);
EditorControl focusAfterSelection(CommandKind kind); // None: unchanged

// Confirmation takes the kind of the first shown frame in this order.
constexpr std::array<CommandKind, KindCount> ConfirmationOrder{
    CommandKind::Telerupteur1Relais, CommandKind::TelerupteurMultiRelais, CommandKind::Tempo,
    CommandKind::RetourClavier,      CommandKind::ActiveCondition,        CommandKind::EteindGroupe};

// Function and command numbers of a kind.
int fonction(CommandKind kind); // 15, 8 or 16
int numCommande(CommandKind kind, int zoneType);
int domotique(CommandKind kind, int zoneType);

} // namespace Kinds
