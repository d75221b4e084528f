#pragma once

#include "torvik/structure/commandkind.h"

#include <QString>
#include <QtGlobal>
#include <array>

// One program step row (Boucles), every column of it, plus the command
// number of its link row (BoucleNumCmdTorvik): the record in which the
// structure window and the editors assemble a command, the construction
// reads its steps and the transfer sends them. StepRow reads and writes it.
struct TypeCommandeEnCours
{
    qint16 Boucle = 0; // the step number, when read from a row
    QString Nom;
    qint16 Type = 0;
    qint16 Fonction = 0;
    CommandKindWord Remarques;
    qint16 NumCommande = 0;
    qint16 AdrEx = 0;
    qint16 ZoneEx = 0;
    qint16 ZoneType = 0;
    qint32 Delai = 0; // long column
    // Carried to the controller as stored; nothing here sets them.
    qint32 Analyse = 0; // long
    qint16 Confirm = 0;
    qint32 Eject = 0; // long
    qint16 Rearm = 0;
    qint16 Domotique = 0;
    qint16 JourSireneExt = 0;
    qint16 JourFlash = 0;
    qint16 JourSireneInt = 0;
    qint16 Jourteleph = 0;
    qint16 JourCodeurBuzzer = 0;
    qint16 NuitSireneExt = 0;
    qint16 NuitFlash = 0;
    qint16 NuitSireneInt = 0;
    qint16 nuitteleph = 0;
    qint16 NuitCodeurBuzzer = 0;
    qint16 JourSortieQel = 0;
    qint16 NuitSortieQel = 0;
    qint16 JourSortieZoneQel = 0;
    qint16 NuitSortieZoneQel = 0;
    // Seconds, 0 to 65000: long columns, like Delai.
    qint32 JourSortieDuree = 0;
    qint32 NuitSortieDuree = 0;
    qint16 JourRelClav = 0;
    qint32 JourRelClavDuree = 0; // long
    qint16 NuitRelClav = 0;
    qint32 NuitRelClavDuree = 0; // long
    std::array<qint16, 9> ActivePart{}; // 1..8 used
    qint16 SuppDef = 0;
    qint16 SuppTemp = 0;
    qint16 ordreaffichage = 0;
    qint16 Twr = 0; // the to-write flag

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
