#pragma once

#include "helvan/fenetreattente.h"

// The connected mode's waiting window FrmMessage behind the routines'
// FenetreAttente.
class FrmMessageAttente : public FenetreAttente
{
public:
    void ouvre(const QString &message) override;
    void avance(int n) override;
    void ferme() override;

    static FrmMessageAttente &instance();
};
