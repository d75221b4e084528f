#pragma once

#include "torvik/structure/typecommandeencours.h"

// State shared by the structure window, its editing handlers and the
// command editors.
namespace TorvikState {

// The command being created or changed.
inline TypeCommandeEnCours CommandeEnCours;

// An identifier learnt for a push-button that has no program step yet:
// the button's first command takes it. Kept with its button number, so
// that it never reaches another button's steps.
struct PendingIdentifier
{
    int button = 0; // 0: none
    QString identifier;
};
inline PendingIdentifier IdentifiantEnAttente;

// Back to the state of a program that has just started.
void reset();

} // namespace TorvikState

using TorvikState::CommandeEnCours;

// Clears the command part of a command record for a new command; keeps the
// input (Type, AdrEx, ZoneEx, ZoneType) and a push-button's identifier.
// Without a record: CommandeEnCours.
void ResetCommandeEnCours(TypeCommandeEnCours &record);
void ResetCommandeEnCours();
