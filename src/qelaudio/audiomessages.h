#pragma once

// Message numbers of the audio functions, their parameters, the transfer of
// the audio commands and the test window (the window's own numbers are in
// qelaudiomessages.h).
namespace AudioMessage {
constexpr int Attention = 23;            // title of the link-failure box
constexpr int Demarrer = 274;            // the write and read buttons
constexpr int Fonction = 275;
constexpr int TauxVariation = 285;
constexpr int SortieHautParleur = 286;
constexpr int AppuiSimple = 287;
constexpr int AppuiLong = 288;
constexpr int SystemeNeRepondPas = 232;
constexpr int SourcesUtilisees = 303;
constexpr int PasseParExtinction = 306;
constexpr int ValeurVolume = 307;
constexpr int Gauche = 309;
constexpr int Droit = 310;
constexpr int TransfertCommandesAudio = 312;
constexpr int ModuleEnCours = 314;
constexpr int ParametresFonction = 317;
} // namespace AudioMessage
