#pragma once

#include "link/framesender.h"
#include "link/busaddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

// Builders of the Torvik's bus commands. Each builds one payload, sends it
// to the Torvik (address 1) from the PC (address 0) with 3 tries and turns
// the outcome into "OK" or "ComRS232NOK". A value that does not fit its
// field raises AppError before anything is sent.

// One program step, as the controller stores it.
struct BlocPasPrg
{
    int Type = 0;
    int Fonction = 0;
    QString Nom;
    int AdrEx = 0, ZoneEx = 0, ZoneType = 0;
    qint32 Delai = 0, Analyse = 0;
    int Confirm = 0;
    qint32 Eject = 0;
    int Rearm = 0, Domotique = 0;
    int JourSireneExt = 0, JourFlash = 0, JourSireneInt = 0, Jourteleph = 0, JourCodeurBuzzer = 0;
    int JourSortieQel = 0, JourSortieZoneQel = 0;
    qint32 JourSortieDuree = 0;
    int JourRelClav = 0;
    qint32 JourRelClavDuree = 0;
    int NuitSireneExt = 0, NuitFlash = 0, NuitSireneInt = 0, nuitteleph = 0, NuitCodeurBuzzer = 0;
    int NuitSortieQel = 0, NuitSortieZoneQel = 0;
    qint32 NuitSortieDuree = 0;
    int NuitRelClav = 0;
    qint32 NuitRelClavDuree = 0;
    std::array<int, 8> ActivePart{};
    int SuppDef = 0, SuppTemp = 0;
};

struct BlocUser
{
    int Active = 0;
    QString Nom;
    std::array<int, 8> Part{};
    int Attribut = 0, MAttribut = 0;
    QString Password; // keypad code
    int Up_Dl_Nr = 0, KeyboardAccess = 0;
};

// Records as bytes (exposed for the simulator and the tests).
namespace TorvikRecords {
QByteArray pasPrg(const BlocPasPrg &step);                                        // 64 bytes
QByteArray user(const BlocUser &user);                                            // 37 bytes
QByteArray part(const QString &nom, const QString &pZone, qint32 pTempsSortie, int prog); // 27 bytes
QByteArray sortie(qint32 delai, qint32 duree, int fAlarme, int confirm);          // 6 bytes
QByteArray divers(int language, const QString &refClient, const QString &version, const QString &nomCentrale); // 27
// Minute, hour, day, weekday (Monday 0), month, year byte, 00.
QByteArray horloge(const QDateTime &now, const QString &typeHorloge);
quint8 yearByte(int twoDigitYear, const QString &typeHorloge);
} // namespace TorvikRecords

class LienPrgRS485
{
public:
    static constexpr quint8 AdresseTorvik = BusAddress::AdresseTorvik;
    static constexpr int Tries = 3;

    explicit LienPrgRS485(FrameSender &sender = TransportSender::instance());

    // Programming records.
    QString Ecrire_PasPrg(int step, const BlocPasPrg &record);
    QString Ecrire_Part(int index, const QString &nom, const QString &pZone, qint32 pTempsSortie, int prog);
    QString Ecrire_User(int index, const BlocUser &record);
    QString Ecrire_Sortie(int index, qint32 delai, qint32 duree, int fAlarme, int confirm);
    QString Ecrire_TexteMessage(int index, const QString &text);
    QString Ecrire_BlocDivers(int language, const QString &refClient, const QString &version, const QString &nomCentrale);
    QString Ecrire_LienPasPrgCommande(qint32 block, const QByteArray &data);
    QString Ecrire_Debounce(const QByteArray &data);
    QString Ecrire_Horloge();
    QString Ecrire_Annee(int yearOfCentury);
    QString Lire_TypeHorloge(QString &typeHorloge);
    QString Ecrire_Cmd54();
    QString Ecrire_Cmd59(int value);
    QString Ecrire_Cmd62(int value);

    // Access, reads, tests and identification.
    QString Ecrire_AccesRS485(int value);
    QString Lire_AccesRS485();
    QString Lire_BlocDivers(int &language, QString &refClient, QString &version, QString &nomCentrale);
    QString Lire_TypeModule(int address, int &type, int &number);
    QString Ecrire_ScanBus(int step);
    QString Ecrire_RelaisQel(int module, int mode, const QString &states);
    QString Lire_EtatQel(int module, QString &name, int &presence, int &secondState, QString &relayStates);
    QString Lire_NumSerie(QString &serialNumber);
    QString Lire_EtatEntrees(QByteArray &terminalStates);
    QString Lire_EtatJumper(int &jumper);
    QString Efface_IDBouton();
    QString Lire_IDBouton(int &newPress, QByteArray &identifier);
    QString Lire_EtatCentrale(int &state);

    // The controller's clock chip, learnt by the first clock write of the run.
    static QString &TypeHorloge();
    // Tests drive the PC clock through this; empty restores the system clock.
    static void setClock(std::function<QDateTime()> clock);

private:
    QString write(quint8 command, quint8 index, const QByteArray &data);
    // Returns the answer, or an empty optional on NOK.
    bool read(quint8 command, quint8 index, int answerLength, QByteArray &answer);

    FrameSender &m_sender;
};

// Result strings the link returns.
namespace LinkResult {
inline const QString Ok = QStringLiteral("OK");
inline const QString Nok = QStringLiteral("NOK");
inline const QString ComNok = QStringLiteral("ComRS232NOK");
inline const QString OstrelNok = QStringLiteral("Con_OstrelNOK");
} // namespace LinkResult
