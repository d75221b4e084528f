#pragma once

#include "link/framesender.h"
#include "link/busaddress.h"

#include <QByteArray>
#include <QString>

// Builders of the Ostrel IP interface module's bus commands (address 6,
// 2 tries). Writes go from source 1 (no acknowledgement awaited) except the
// dynamic-DNS host name; reads go from source 0. Every builder answers
// "Con_OstrelNOK" when the transport gave up.
class LienPrgOstrel
{
public:
    static constexpr quint8 AdresseOstrel = BusAddress::AdresseOstrel;
    static constexpr int Tries = 2;

    explicit LienPrgOstrel(FrameSender &sender = TransportSender::instance());

    QString Ecrire_ConfigReseauIP(const QString &ip, const QString &mask, const QString &gateway,
                                  const QString &loginName, const QString &password, int port);
    // "OK" with the six fields filled, "Con_OstrelNOK", or "" (fields
    // untouched) when the block has another length than 66 bytes.
    QString Lire_ConfigReseauIP(QString &ip, QString &mask, QString &gateway, QString &loginName,
                                QString &password, int &port);
    QString Ecrire_AdresseDistante(const QString &remote);
    QString Lire_AdresseDistante();
    QByteArray Lire_AdresseMAC();        // 6 raw bytes, or "Con_OstrelNOK"
    QByteArray Lire_IdentificationIP();  // 27 raw bytes, or "Con_OstrelNOK"
    QString Ecrire_DDNSActif(int flag);
    QString Lire_DDNSActif();
    QString Ecrire_ServeurDNS(const QString &address);
    QString Lire_ServeurDNS();
    QString Ecrire_CompteDDNS(const QString &account);
    QString Lire_CompteDDNS();
    QString Ecrire_SiteDDNS(const QString &host);
    QString Lire_SiteDDNS();
    QByteArray Lire_EtatServeurDNS(int server); // 41 raw bytes, "" or "Con_OstrelNOK"
    QByteArray Lire_EtatDDNS();                 // 1 raw byte, "" or "Con_OstrelNOK"

    // The four groups at character positions 1, 5, 9, 13 of "192-168-001-010" as 4 bytes.
    static QByteArray addressBytes(const QString &text);
    // 4 bytes as 12 digits ("192168001010").
    static QString addressText(const QByteArray &bytes);
    // The 66-byte network block.
    static QByteArray blocReseauIP(const QString &ip, const QString &mask, const QString &gateway,
                                   const QString &loginName, const QString &password, int port);

private:
    QByteArray send(char command, quint8 direction, quint8 index, const QByteArray &data, quint8 source,
                    int answerLength);
    FrameSender &m_sender;
};
