/*
 * Resets the shared command state. reset() puts both globals back to their defaults, while
 * ResetCommandeEnCours zeroes a record's command columns and keeps its input columns.
 */
#include "torvik/structure/torvikstate.h"

namespace TorvikState {

void reset()
{
    CommandeEnCours = TypeCommandeEnCours();
    IdentifiantEnAttente = PendingIdentifier();
}

} // namespace TorvikState

void ResetCommandeEnCours()
{
    ResetCommandeEnCours(CommandeEnCours);
}

void ResetCommandeEnCours(TypeCommandeEnCours &c)
{
    // Only indexes 1 to 8 are cleared, and element 0 is left as it is.
    for (int k = 1; k <= 8; ++k)
        c.ActivePart[k] = 0;
    c.Delai = 0;
    c.Domotique = 0;
    c.Fonction = 0;
    c.JourSireneExt = c.JourFlash = c.JourSireneInt = 0;
    c.NuitSireneExt = c.NuitFlash = c.NuitSireneInt = 0;
    c.JourSortieQel = c.NuitSortieQel = 0;
    c.JourSortieZoneQel = c.NuitSortieZoneQel = 0;
    c.JourSortieDuree = c.NuitSortieDuree = 0;
    c.Remarques.clear();
    c.NumCommande = 0;
    // Only terminal and virtual relay zones lose their name, so a push-button step keeps its name.
    if (c.ZoneType == StepZone::Terminal || c.ZoneType == StepZone::VirtualRelay)
        c.Nom.clear();
}
