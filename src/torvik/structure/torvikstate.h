#pragma once

#include "torvik/structure/typecommandeencours.h"

// State shared by the structure window, its editing handlers and the
// command editors.
namespace TorvikState {

// The command being created or changed.
inline TypeCommandeEnCours CommandeEnCours;
// Selection lock of the structure tree: false while an edit is pending on
// the node whose index IndexNoeudEnCours holds (0 names no node).
inline bool NavigationLibre = true;
inline qint16 IndexNoeudEnCours = 0;

// Back to the state of a program that has just started.
void reset();

} // namespace TorvikState

using TorvikState::CommandeEnCours;

// Clears the command part of CommandeEnCours for a new command; keeps the
// input (Type, AdrEx, ZoneEx, ZoneType) and a push-button's identifier.
void ResetCommandeEnCours();
