#pragma once

// Message numbers that windows and routines of every area share, and those
// of the shared services.
namespace CommonMessage {
constexpr int TitreProgramme = 9;          // the program's name as a title
constexpr int NomTechnicienTropCourt = 19;
constexpr int Avertissement = 23;
constexpr int Information = 24;
constexpr int AvertissementTitre = 401;
constexpr int NombreLignesChange = 1392;
constexpr int MiseAJourFichierClient = 554;
} // namespace CommonMessage
