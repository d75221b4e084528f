#pragma once

// Message numbers of the controller link and its windows.
namespace LinkMessage {
constexpr int CommunicationOk = 44;
constexpr int CommunicationEchec = 45;
constexpr int AucunAdaptateurUnique = 46;
constexpr int AdaptateurAuDelaDe16 = 47;
constexpr int AttribuerPort1A16 = 48;
constexpr int CentraleNeRepondPas = 49;
constexpr int PortSerieNonOuvrable = 150;
constexpr int SystemeNeRepondPas = 232;
constexpr int CommunicationTorvik = 247;
constexpr int CommunicationHelvan = 248;
constexpr int TestHelvan = 249;
constexpr int TestTorvik = 250;
constexpr int RechercheModulesZef = 251;
constexpr int Module = 266;
constexpr int Bouton = 267;
constexpr int Reessayer = 268;
constexpr int PortChoisiNonOuvrable = 472;
constexpr int PortEnregistreInvalide = 743;
constexpr int AdaptateurAbsentOuMultiple = 1178;
constexpr int AdaptateurAuDelaDe16Ip = 1334;
constexpr int AttribuerPort1A16Ip = 1335;
constexpr int VersionOstrel = 1432;
constexpr int LiaisonEtat = 1525;
constexpr int LiaisonConnectee = 1526;
constexpr int LiaisonNonConnectee = 1527;
constexpr int LiaisonEtatMot = 1528;
constexpr int LiaisonIpImpossible = 1583;
constexpr int OstrelDejaUtilise = 1684;
constexpr int VersionOstrelDeuxPoints = 1690;
constexpr int OstrelNeRepondPas = 1691;
} // namespace LinkMessage
