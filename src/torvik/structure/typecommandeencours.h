#pragma once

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
    QString Remarques;
    qint16 NumCommande = 0;
    qint16 AdrEx = 0;
    qint16 ZoneEx = 0;
    qint16 ZoneType = 0;
    qint16 Delai = 0;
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
    qint16 JourSortieDuree = 0;
    qint16 NuitSortieDuree = 0;
    std::array<qint16, 9> ActivePart{}; // 1..8 used

    // A step with a condition or group flag uses the night columns.
    bool hasCondition() const;
    // Highest k in 1..8 whose flag is set, 0 when none.
    int conditionIndex() const;
    // Remote-switch group 0..3 of the siren and flash flags (the last set one wins).
    int remoteSwitchGroup() const;
};

// Command kinds as the step rows and the tree name them.
namespace CommandKind {
inline const QString Telerupteur1Relais = QStringLiteral("Telerupteur1Relais");
inline const QString TelerupteurMultiRelais = QStringLiteral("TelerupteurMultiRelais");
inline const QString Tempo = QStringLiteral("Tempo");
inline const QString RetourClavier = QStringLiteral("RetourClavier");
inline const QString ActiveCondition = QStringLiteral("ActiveCondition");
inline const QString EteindGroupe = QStringLiteral("EteindGroupe");

// The kind word of a command number 1..10, "" for any other.
QString fromNumCommande(int numCommande);
// Command numbers whose commands take two steps (on a virtual relay).
inline bool isTwoStep(int numCommande) { return numCommande == 2 || numCommande == 5 || numCommande == 9; }
// Second steps carry this command number; link rows without a main step
// carry it as PasPrgPrincipal.
constexpr qint16 SecondStep = 255;
constexpr qint16 NoMainStep = 255;
} // namespace CommandKind

// Zone types of the step rows.
namespace StepZone {
constexpr qint16 Free = 0;
constexpr qint16 Terminal = 9;
constexpr qint16 VirtualRelay = 11;
constexpr qint16 PushButton = 12;
} // namespace StepZone
