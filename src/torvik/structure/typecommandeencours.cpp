/*
 * Derives summaries from a step's flags: whether any of its eight condition flags is set, the
 * highest one set, and the remote-switch group of its siren and flash columns.
 */
#include "torvik/structure/typecommandeencours.h"

bool TypeCommandeEnCours::hasCondition() const
{
    for (int k = 1; k <= 8; ++k) {
        if (ActivePart[k] != 0)
            return true;
    }
    return false;
}

int TypeCommandeEnCours::conditionIndex() const
{
    // The scan runs from 8 down, so the first hit is the highest: with flags 3 and 5 set, it gives
    // 5.
    for (int k = 8; k >= 1; --k) {
        if (ActivePart[k] != 0)
            return k;
    }
    return 0;
}

int TypeCommandeEnCours::remoteSwitchGroup() const
{
    // The checks run in order and each overwrites the last. With both outside and inside siren
    // flags set, the group is 3.
    int group = 0;
    if (JourSireneExt != 0 || NuitSireneExt != 0)
        group = 1;
    if (JourFlash != 0 || NuitFlash != 0)
        group = 2;
    if (JourSireneInt != 0 || NuitSireneInt != 0)
        group = 3;
    return group;
}
