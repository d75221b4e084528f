#pragma once

#include <QString>

// The one row of IPConfig of the open customer file as the IP interface
// settings window shows and saves it. Address columns hold twelve digits
// (three per number, no separators); any other length is an address not
// completely typed.
struct IPConfigRecord
{
    QString IP_Address;
    QString IP_LocalAddress;
    QString IP_LocalMask;
    QString IP_LocalGateway;
    QString ip_port;
    // The port choice of the current controller environment: 0 port "1",
    // 1 port "2", -1 none.
    qint16 portOffset = 0;
    QString IP_UserName;
    QString IP_Password;
    bool DDNS_Actif = true;
    QString DDNS_IPAdressDNSServer;
    QString DDNS_User;
    QString DDNS_Pwd;
    QString DDNS_SiteName;
};

namespace IPConfigStore {

// A UDP port is at most 65535: five digits, in the box and from the row.
constexpr int PortDigits = 5;

// Reads the row of the open customer file. Null texts read as empty; the
// environment's offset reads 0 for 0 or Null and 1 for any other value;
// DDNS_Actif reads false only for 0. AppError when no file is open or the
// table has no row.
IPConfigRecord load();

// Writes the row in one update: every column but the offset column of the
// other controller environment. AppError when no file is open or the table
// has no row (nothing is written then).
void save(const IPConfigRecord &record);

// The offset column of the current controller environment.
QString offsetColumn();

} // namespace IPConfigStore
