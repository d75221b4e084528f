#pragma once

// Message numbers of the connected Helvan mode.
namespace HelvanMessage {
constexpr int Module = 33;
constexpr int Sortie = 34;
constexpr int Aucun = 102;
constexpr int SortieOption = 109;
constexpr int ErreurPortSerie = 177;
constexpr int RechercheModules = 196;
constexpr int TitreFenetre = 197;
constexpr int SystemeNeRepondPas = 232;
constexpr int ModeUtilisation = 233;
constexpr int AucunModule = 234;
constexpr int ConfirmeRemiseAZero = 235;
constexpr int RemiseAZero = 236;
constexpr int ApprentissageSortie = 237;
constexpr int ApprentissageAjout = 238;
constexpr int ApprentissageRetrait = 239;
constexpr int ConfigurationEnvoyee = 240;
constexpr int EnregistrementCoupeTout1 = 241; // 241..245 for the five functions
constexpr int AdresseSup8 = 257;
constexpr int ModulesPartiels = 260;
constexpr int LectureHelvan = 264;
constexpr int EcritureHelvan = 265;
constexpr int AucunAdaptateur = 1178;
constexpr int DureeTropLongue = 1689;
} // namespace HelvanMessage
