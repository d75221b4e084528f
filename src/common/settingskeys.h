#pragma once

#include <QString>

// One stored setting: the settings file (application name), its section, its
// key, and the value it has when it was never written. The application,
// section and key are those of the files on disk: changing one loses what
// the users stored.
struct SettingsKey
{
    QString application;
    QString section;
    QString key;
    QString defaultValue;
};

// Every setting the program reads or writes.
namespace SettingsKeys {

inline const QString Sebrin = QStringLiteral("Sebrin");
inline const QString Wrenta = QStringLiteral("Wrenta");

inline const SettingsKey AccesBD{
    Sebrin, QStringLiteral("General"), QStringLiteral("AccesBD"),
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Jet OLEDB:")};
// "Torvik" or "Helvan": the environment the program starts in.
inline const SettingsKey GlobalMode{Sebrin, QStringLiteral("General"), QStringLiteral("GlobalMode"),
                                    QStringLiteral("Helvan")};
// 0: none chosen yet; 1 to 4: French, English, German, Dutch.
inline const SettingsKey Language{Sebrin, QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("0")};
inline const SettingsKey KeyNode{Sebrin, QStringLiteral("General"), QStringLiteral("KeyNode"), QStringLiteral("0")};

// The number of the serial port the bus is on.
inline const SettingsKey Port{Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), QStringLiteral("1")};
// "USB" or "IP": the link the program talks through.
inline const SettingsKey TypeCom{Sebrin, QStringLiteral("Communication"), QStringLiteral("TypeCom"),
                                 QStringLiteral("USB")};
inline const SettingsKey IpEnable{Sebrin, QStringLiteral("Communication"), QStringLiteral("IP-Enable"),
                                  QStringLiteral("0")};
inline const SettingsKey ShowRS485Buffer{Sebrin, QStringLiteral("Communication"), QStringLiteral("ShowRS485Buffer"),
                                         QStringLiteral("0")};
// The IP interface's security tables, as comma-separated bytes; missing,
// each is written with the link's own table (so no default here).
inline const SettingsKey TableSession{Sebrin, QStringLiteral("Communication"), QStringLiteral("TableSession"), {}};
inline const SettingsKey TableMode1{Sebrin, QStringLiteral("Communication"), QStringLiteral("TableMode1"), {}};
inline const SettingsKey TableMode0{Sebrin, QStringLiteral("Communication"), QStringLiteral("TableMode0"), {}};

inline const SettingsKey TechName{Sebrin, QStringLiteral("Tech"), QStringLiteral("TechName"), {}};

// The debug switch lives in a file of its own.
inline const SettingsKey Debug{Wrenta, QStringLiteral("Tech"), QStringLiteral("Debug"), QStringLiteral("0")};

// The device of serial port number (e.g. /dev/ttyUSB0), when the user names
// it; empty: the port is found among the system's serial devices.
inline SettingsKey portDevice(int number)
{
    return {Sebrin, QStringLiteral("Communication"), QStringLiteral("PortDevice%1").arg(number), {}};
}

} // namespace SettingsKeys
