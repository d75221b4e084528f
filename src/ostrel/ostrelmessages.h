/*
 * Holds the message numbers the IP settings window passes around as labels and results. The
 * failures of OstrelModule and IpSettingsChecks carry one of these numbers, while success is 0,
 * not Ok.
 */
#pragma once

// Message numbers of the IP interface settings window.
namespace OstrelMessage {
constexpr int Ok = 7;
constexpr int Annuler = 8;
constexpr int VersionOstrel = 1432;
constexpr int TitreFenetre = 1500;
constexpr int AdresseAContacter = 1511;
constexpr int Port1 = 1512;
constexpr int NomUtilisateur = 1513;
constexpr int MotDePasse = 1514;
constexpr int AdresseModule = 1515;
constexpr int Masque = 1516;
constexpr int Passerelle = 1517;
constexpr int ProgrammerInterface = 1518;
constexpr int LireInterface = 1519;
constexpr int ModuleNeRepondPas = 1521;
constexpr int ParametresIncomplets = 1522;
constexpr int LectureImpossible = 1523;
constexpr int Port2 = 1530;
constexpr int InterfaceProgrammee = 1533;
constexpr int ParametresLus = 1535;
constexpr int PortUtilise = 1536;
constexpr int AdresseMAC = 1539;
constexpr int Attention = 1581;
constexpr int AvertissementUSB = 1582;
constexpr int AdresseInvalide = 1651;
constexpr int AdresseRaccourcie = 1652;
constexpr int OngletReseau = 1654;
constexpr int OngletDDNS = 1655;
constexpr int DDNSActif = 1656;
constexpr int ServeurDNS = 1657;
constexpr int NomSite = 1658;
constexpr int ProgrammerDDNS = 1659;
constexpr int LireDDNS = 1660;
constexpr int TestTermine = 1661;
constexpr int TesterDDNS = 1662;
// DdnsState::explanation() computes EtatDDNS0 + code - 1 for codes 2 to 5, so 1664 to 1667 must
// stay consecutive; example: code 4 gives 1666.
constexpr int EtatDDNS0 = 1663; // codes 0, 2, 3, 4, 5: 1663..1667
constexpr int DetailServeurs = 1668;
constexpr int TitreDetail = 1669;
constexpr int EtatDDNSInconnu = 1670;
constexpr int VersionTropAncienne = 1671;
constexpr int TesterServeursDNS = 1672;
constexpr int DNSEgalPasserelle = 1673;
constexpr int LiaisonIncomplete = 1674;
} // namespace OstrelMessage
