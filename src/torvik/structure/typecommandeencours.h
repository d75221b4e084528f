#pragma once

#include "torvik/structure/commandkind.h"

#include <QString>
#include <QtGlobal>
#include <array>

// One Torvik command as the structure window and the editors assemble it,
// field for field the columns of a program step row (Boucles) plus the
// command number of its link row (BoucleNumCmdTorvik).
struct TypeCommandeEnCours
{
    QString Nom;
    qint16 Type = 0;
    qint16 Fonction = 0;
    CommandKindWord Remarques;
    qint16 NumCommande = 0;
    qint16 AdrEx = 0;
    qint16 ZoneEx = 0;
    qint16 ZoneType = 0;
    qint32 Delai = 0; // long column
    qint16 Domotique = 0;
    qint16 JourSireneExt = 0;
    qint16 JourFlash = 0;
    qint16 JourSireneInt = 0;
    qint16 NuitSireneExt = 0;
    qint16 NuitFlash = 0;
    qint16 NuitSireneInt = 0;
    qint16 JourSortieQel = 0;
    qint16 NuitSortieQel = 0;
    qint16 JourSortieZoneQel = 0;
    qint16 NuitSortieZoneQel = 0;
    // Seconds, 0 to 65000: long columns, like Delai.
    qint32 JourSortieDuree = 0;
    qint32 NuitSortieDuree = 0;
    std::array<qint16, 9> ActivePart{}; // 1..8 used

    // A step with a condition or group flag uses the night columns.
    bool hasCondition() const;
    // Highest k in 1..8 whose flag is set, 0 when none.
    int conditionIndex() const;
    // Remote-switch group 0..3 of the siren and flash flags (the last set one wins).
    int remoteSwitchGroup() const;
};

// Zone types of the step rows.
namespace StepZone {
constexpr qint16 Free = 0;
constexpr qint16 Terminal = 9;
constexpr qint16 VirtualRelay = 11;
constexpr qint16 PushButton = 12;
} // namespace StepZone
