/*
 * A shared wait window whose open, advance and close do nothing, for callers that must pass one
 * but show none.
 */
#include "helvan/fenetreattente.h"

namespace {
class AucuneFenetre : public FenetreAttente
{
public:
    void ouvre(const QString &) override {}
    void avance(int) override {}
    void ferme() override {}
};
} // namespace

FenetreAttente &FenetreAttente::aucune()
{
    static AucuneFenetre fenetre;
    return fenetre;
}
