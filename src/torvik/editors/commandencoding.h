#pragma once

#include "torvik/editors/commandkinds.h"
#include "torvik/structure/torvikstate.h"

#include <QString>
#include <functional>

// What the command editor shows when it is confirmed: the kind and the item
// data of the entry selected in each list (0 for the none entry).
struct CommandChoice
{
    CommandKind kind = CommandKind::Telerupteur1Relais;
    int condition = 0;         // CmbCondition: 0 or 5..8
    int conditionChoix = 0;    // CmbConditionChoix: 0 or 5..8
    int groupeExtinction = 0;  // CmbGroupeExtinction: 0 or 1..4
    int groupeTelerupteur = 0; // CmbGroupeTelerupteur: 0 or 1..3
    qint32 duree = 0;          // seconds typed for a Tempo (DureeAction)
    QString texte;             // keypad text of a RetourClavier
};

namespace CommandEncoding {

// c: the condition, then the condition to activate, then the switch-off
// group, each replacing the former when it is not 0.
int conditionPart(const CommandChoice &choice);

// Writes the choice into the record: kind word, Fonction, NumCommande and
// Domotique by the record's ZoneType, Delai, Nom, the flags, the two
// durations and the siren and flash flags. Type, the input and the output
// columns are left as they are.
void encode(const CommandChoice &choice, TypeCommandeEnCours &record);

// What loading a command's first step shows.
struct Shown
{
    int condition = 0;         // item data to select in CmbCondition (0: none)
    int conditionChoix = 0;    // in CmbConditionChoix
    int groupeExtinction = 0;  // in CmbGroupeExtinction
    int groupeTelerupteur = 0; // 0..3
    bool conditionTrouvee = false;
    qint32 duree = 0;
};
// Reads the kind encoding back from a first step. Only the lowest set flag
// counts. listed tells whether a list holds an entry of that item data: a
// flag naming no entry selects nothing, the list keeps its none entry.
Shown decode(const TypeCommandeEnCours &record, const std::function<bool(EditorList, int)> &listed);

} // namespace CommandEncoding
