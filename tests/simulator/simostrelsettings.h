#pragma once

#include "simostrel.h"

#include <QByteArray>
#include <QString>

// What the simulated Ostrel module holds, decoded from its raw memory with
// the simulator's own reading of the module's blocks:
//   network block (66 bytes): address, mask, gateway (4 bytes each),
//     "USER:" + name (26 bytes, the name from byte 18 to 38),
//     "PWD:" + password (26 bytes, the password from byte 43 to 64),
//     port low byte, port high byte;
//   address to contact: 100 characters, spaces after;
//   DNS server: 4 bytes;
//   dynamic-DNS account "user:password" and host name: 50 bytes, NUL after;
//   identification: 27 bytes, the version in bytes 8 to 11.
struct SimOstrelSettings
{
    QString address; // dotted, "192.168.1.10"
    QString mask;
    QString gateway;
    QString user;
    QString password;
    int port = 0;
    QString remote;
    QString dnsServer;
    bool ddnsActive = false;
    QString ddnsUser;
    QString ddnsPassword;
    QString ddnsSite;

    static SimOstrelSettings decode(const SimOstrel::State &state);

    // Memory contents for tests that preload the module.
    static QByteArray networkBlock(const QByteArray &address, const QByteArray &mask, const QByteArray &gateway,
                                   const QByteArray &user, const QByteArray &password, int port);
    static QByteArray identification(const QByteArray &version); // 4 characters
    static QByteArray dnsState(quint8 status, const QByteArray &name, const QByteArray &address);
    static QByteArray field(const QByteArray &text, int length, char fill);
};
