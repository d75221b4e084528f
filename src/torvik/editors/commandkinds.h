#pragma once

#include <QString>
#include <array>
#include <optional>

// The six kinds of a Torvik command, what the command editor shows for each
// and how each is written into a program step.

enum class Kind { Telerupteur1Relais, Tempo, EteindGroupe, TelerupteurMultiRelais, RetourClavier, ActiveCondition };
constexpr int KindCount = 6;
// Pictures in their places: row 1 then row 2, left to right.
constexpr std::array<Kind, KindCount> AllKinds{Kind::Telerupteur1Relais,     Kind::Tempo,         Kind::EteindGroupe,
                                               Kind::TelerupteurMultiRelais, Kind::RetourClavier, Kind::ActiveCondition};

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

QString word(Kind kind);                            // "Telerupteur1Relais" ...
std::optional<Kind> fromWord(const QString &word); // case-blind, nullopt for any other word
int captionNumber(Kind kind);                       // 115, 116, 63, 152, 61, 62

// Whether a kind may be chosen for an input of this zone type.
bool offeredFor(Kind kind, int zoneType);
// The kind of a new command on that zone type.
Kind initialKind(int zoneType);

// The controls a kind enables.
bool uses(Kind kind, EditorControl control);
GroupEditor groupEditor(Kind kind);
EditorControl focusAfterSelection(Kind kind); // None: unchanged

// Confirmation takes the kind of the first shown frame in this order.
constexpr std::array<Kind, KindCount> ConfirmationOrder{Kind::Telerupteur1Relais, Kind::TelerupteurMultiRelais,
                                                        Kind::Tempo,              Kind::RetourClavier,
                                                        Kind::ActiveCondition,    Kind::EteindGroupe};

// Function and command numbers of a kind.
int fonction(Kind kind); // 15, 8 or 16
int numCommande(Kind kind, int zoneType);
int domotique(Kind kind, int zoneType);

} // namespace Kinds
