#include "common/settings.h"

#include "common/numbers.h"
#include "common/variables.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QSettings> open(const QString &application)
{
    // One INI file per application name, so that the store reads the same on
    // every platform and tests can point it at a scratch folder.
    const QString base = Settings::storeFolder();
    QDir().mkpath(base);
    auto settings = std::make_unique<QSettings>(base + QLatin1Char('/') + application + QStringLiteral(".ini"),
                                                QSettings::IniFormat);
    return settings;
}

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Reads with the marker: a missing key writes its default, which becomes the
// value; otherwise the value is read again without a default.
QString readOrWriteDefault(const QString &app, const QString &section, const QString &key, const QString &def)
{
    Variables::Reponse = Settings::read(app, section, key, Settings::Missing);
    if (Variables::Reponse == Settings::Missing) {
        Settings::write(app, section, key, def);
        return def;
    }
    return Settings::read(app, section, key);
}

void writeDefaultWhenMissing(const QString &app, const QString &section, const QString &key, const QString &def)
{
    Variables::Reponse = Settings::read(app, section, key, Settings::Missing);
    if (Variables::Reponse == Settings::Missing)
        Settings::write(app, section, key, def);
}

} // namespace

namespace Settings {

void setStoreFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString storeFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString fromEnv = qEnvironmentVariable("QUARNEL_SETTINGS_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Quarnel");
}

QString read(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    const QVariant value = open(application)->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

QString read(const QString &application, const QString &section, const QString &key)
{
    return read(application, section, key, QString());
}

void write(const QString &application, const QString &section, const QString &key, const QString &value)
{
    auto settings = open(application);
    settings->setValue(keyPath(section, key), value);
    settings->sync();
}

bool contains(const QString &application, const QString &section, const QString &key)
{
    return open(application)->contains(keyPath(section, key));
}

namespace Startup {

void readAccesBD()
{
    Variables::AccesBD = readOrWriteDefault(Sebrin, QStringLiteral("General"), QStringLiteral("AccesBD"), DefaultAccesBD);
}

void readGlobalMode()
{
    QString mode = readOrWriteDefault(Sebrin, QStringLiteral("General"), QStringLiteral("GlobalMode"),
                                      QStringLiteral("Helvan"));
    if (mode != QLatin1String("Torvik") && mode != QLatin1String("Helvan"))
        mode = QStringLiteral("Helvan");
    Variables::GlobalMode = mode;
    Variables::TypeCentrale = mode == QLatin1String("Torvik") ? 1 : 0;
}

void readLanguage()
{
    writeDefaultWhenMissing(Sebrin, QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("0"));
    Variables::Langue = Numbers::toByte(read(Sebrin, QStringLiteral("General"), QStringLiteral("Language")));
}

void writePortDefault()
{
    writeDefaultWhenMissing(Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), QStringLiteral("1"));
}

void readTypeCom()
{
    Variables::TypeCom = readOrWriteDefault(Sebrin, QStringLiteral("Communication"), QStringLiteral("TypeCom"),
                                            QStringLiteral("USB"));
}

void readIpEnable()
{
    Variables::IPEnable = Numbers::toInt16(
        readOrWriteDefault(Sebrin, QStringLiteral("Communication"), QStringLiteral("IP-Enable"), QStringLiteral("0")));
}

void readShowRS485Buffer()
{
    Variables::ShowRS485Buffer = Numbers::toByte(readOrWriteDefault(
        Sebrin, QStringLiteral("Communication"), QStringLiteral("ShowRS485Buffer"), QStringLiteral("0")));
}

void readTechName()
{
    writeDefaultWhenMissing(Sebrin, QStringLiteral("Tech"), QStringLiteral("TechName"), QString());
    const QString value = read(Sebrin, QStringLiteral("Tech"), QStringLiteral("TechName"), Missing);
    Variables::TechName = value == Missing ? QString() : value;
}

void readKeyNode()
{
    writeDefaultWhenMissing(Sebrin, QStringLiteral("General"), QStringLiteral("KeyNode"), QStringLiteral("0"));
    Variables::KeyNode = read(Sebrin, QStringLiteral("General"), QStringLiteral("KeyNode"), Missing)
                == QLatin1String("0") ? 0 : 1;
}

void readDebug()
{
    Variables::ModeDebug = 0;
    Variables::ModeDebug = Numbers::toByte(
        readOrWriteDefault(Wrenta, QStringLiteral("Tech"), QStringLiteral("Debug"), QStringLiteral("0")));
}

} // namespace Startup
} // namespace Settings
