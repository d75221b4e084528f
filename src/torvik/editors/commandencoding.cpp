/*
 * Converts between what the command editor shows and the fields of a command record. encode takes
 * the kind's numbers from Kinds and sets one of the eight flags from the list that belongs to the
 * kind. It then writes the Tempo duration and one siren or flash flag into either the day or the
 * night columns, depending on whether conditionPart is non-zero. decode reads the lowest set flag
 * back into the list it belongs to, uses the listed callback to check that an entry exists, and
 * picks the duration column by whether a condition was found.
 */
#include "torvik/editors/commandencoding.h"

namespace CommandEncoding {

int conditionPart(const CommandChoice &choice)
{
    // Each later non-zero field replaces the earlier one: condition 5 with groupeExtinction 2
    // gives 2.
    int c = choice.condition;
    if (choice.conditionChoix != 0)
        c = choice.conditionChoix;
    if (choice.groupeExtinction != 0)
        c = choice.groupeExtinction;
    return c;
}

void encode(const CommandChoice &choice, TypeCommandeEnCours &r)
{
    const CommandKind kind = choice.kind;
    r.Remarques = kind;
    r.Fonction = qint16(Kinds::fonction(kind));
    r.NumCommande = qint16(Kinds::numCommande(kind, r.ZoneType));
    r.Domotique = qint16(Kinds::domotique(kind, r.ZoneType));
    // Only RetourClavier writes Nom and keeps Delai; every other kind zeroes Delai and leaves Nom
    // as it was.
    if (kind == CommandKind::RetourClavier)
        r.Nom = choice.texte; // Delai is kept
    else
        r.Delai = 0;
    const qint32 duree = kind == CommandKind::Tempo ? choice.duree : 0;

    int flag = 0;
    switch (kind) {
    case CommandKind::Telerupteur1Relais:
    case CommandKind::TelerupteurMultiRelais:
    case CommandKind::Tempo: flag = choice.condition; break;
    case CommandKind::ActiveCondition: flag = choice.conditionChoix; break;
    case CommandKind::EteindGroupe: flag = choice.groupeExtinction; break;
    case CommandKind::RetourClavier: break;
    }
    // RetourClavier sets all eight flags. Other kinds set only the flag equal to flag, and none
    // when it is 0: EteindGroupe with group 3 sets ActivePart[3] alone.
    for (int k = 1; k <= 8; ++k)
        r.ActivePart[k] = kind == CommandKind::RetourClavier || k == flag ? 1 : 0;

    const int c = conditionPart(choice);
    const int g = choice.groupeTelerupteur;
    // The duration goes to the night column when c is non-zero, else to the day column; it is 0
    // for every kind but Tempo.
    r.JourSortieDuree = c == 0 ? duree : 0;
    r.NuitSortieDuree = c != 0 ? duree : 0;
    r.JourSireneExt = r.JourFlash = r.JourSireneInt = 0;
    r.NuitSireneExt = r.NuitFlash = r.NuitSireneInt = 0;
    // Index 0 is null so that g indexes directly, and a g outside 1..3 sets nothing. For example,
    // g 2 with c 0 sets JourFlash only.
    qint16 *const day[] = {nullptr, &r.JourSireneExt, &r.JourFlash, &r.JourSireneInt};
    qint16 *const night[] = {nullptr, &r.NuitSireneExt, &r.NuitFlash, &r.NuitSireneInt};
    if (g >= 1 && g <= 3)
        *(c != 0 ? night : day)[g] = 1;
}

Shown decode(const TypeCommandeEnCours &r, const std::function<bool(EditorList, int)> &listed)
{
    Shown shown;
    int k = 0;
    // The loop stops at the first set flag, so higher flags are ignored.
    for (int i = 1; i <= 8 && k == 0; ++i) {
        if (r.ActivePart[i] != 0)
            k = i;
    }
    if (k != 0) {
        if (r.Fonction == 15) {
            if (listed(EditorList::Condition, k)) {
                shown.condition = k;
                shown.conditionTrouvee = true;
            }
        } else if (r.Fonction == 16) {
            // Under Fonction 16, flags 1..4 are switch-off groups and 5..8 are conditions to
            // activate.
            const EditorList list = k <= 4 ? EditorList::GroupeExtinction : EditorList::ConditionChoix;
            if (listed(list, k))
                (k <= 4 ? shown.groupeExtinction : shown.conditionChoix) = k;
        }
    }
    // Later tests override earlier ones: an internal siren wins over a flash, which wins over an
    // external siren.
    if (r.NuitSireneExt != 0 || r.JourSireneExt != 0)
        shown.groupeTelerupteur = 1;
    if (r.NuitFlash != 0 || r.JourFlash != 0)
        shown.groupeTelerupteur = 2;
    if (r.NuitSireneInt != 0 || r.JourSireneInt != 0)
        shown.groupeTelerupteur = 3;
    // The night column is read only when a Fonction 15 condition was found in the list.
    shown.duree = shown.conditionTrouvee ? r.NuitSortieDuree : r.JourSortieDuree;
    return shown;
}

} // namespace CommandEncoding
