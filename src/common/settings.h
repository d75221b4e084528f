#pragma once

#include "common/settingskeys.h"

#include <QList>
#include <QString>

// The per-user settings store: text values addressed by application name
// ("Sebrin", or "Wrenta" for the debug switch), section and key. Values
// come back exactly as written. Nothing is ever deleted.
namespace Settings {

using SettingsKeys::Sebrin;
using SettingsKeys::Wrenta;
inline const QString Missing = QStringLiteral("PasDeCle"); // the marker of a missing key

// The program's settings, named in the table of keys (SettingsKeys).
QString read(const SettingsKey &key); // missing reads as the key's default
QString read(const SettingsKey &key, const QString &whenMissing);
void write(const SettingsKey &key, const QString &value);
bool contains(const SettingsKey &key);

// The store by its raw addresses, for what the table cannot hold.
QString read(const QString &application, const QString &section, const QString &key, const QString &defaultValue);
QString read(const QString &application, const QString &section, const QString &key); // missing reads as ""
void write(const QString &application, const QString &section, const QString &key, const QString &value);
bool contains(const QString &application, const QString &section, const QString &key);

// Where the store lives. Tests and portable installs point it at a folder;
// an empty folder restores the user's own configuration folder.
void setStoreFolder(const QString &folder);
QString storeFolder();

// Start-up reads, one function per key, each with its default written when
// missing. A number that does not convert or is out of its range is
// replaced by its default, in the store too, and remembered for one report:
// the next start finds the default and says nothing.
namespace Startup {
struct Repair
{
    QString application;
    QString section;
    QString key;
    QString stored;
    QString replacement;
};
// The values replaced since the last call, and forgets them.
QList<Repair> takeRepairs();

inline const QString &DefaultAccesBD = SettingsKeys::AccesBD.defaultValue;
void readAccesBD();
void readGlobalMode();
void readLanguage();
void writePortDefault();
void readTypeCom();
void readIpEnable();
void readShowRS485Buffer();
void readTechName();
void readKeyNode();
void readDebug();
} // namespace Startup

} // namespace Settings
