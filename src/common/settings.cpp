#include "common/settings.h"

#include "common/apperror.h"
#include "common/numbers.h"
#include "common/variables.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <limits>
#include <memory>
#include <utility>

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
QString readOrWriteDefault(const SettingsKey &key)
{
    Variables::Reponse = Settings::read(key, Settings::Missing);
    if (Variables::Reponse == Settings::Missing) {
        Settings::write(key, key.defaultValue);
        return key.defaultValue;
    }
    return Settings::read(key, QString());
}

void writeDefaultWhenMissing(const SettingsKey &key)
{
    Variables::Reponse = Settings::read(key, Settings::Missing);
    if (Variables::Reponse == Settings::Missing)
        Settings::write(key, key.defaultValue);
}

QList<Settings::Startup::Repair> &repairs()
{
    static QList<Settings::Startup::Repair> list;
    return list;
}

// A start-up number: the stored text converted, or, when it does not
// convert or lies outside [low, high], the default, written back and noted.
template<typename Convert>
auto readNumber(const SettingsKey &key, Convert convert, int low, int high)
{
    const QString text = readOrWriteDefault(key);
    try {
        const auto value = convert(text);
        if (value >= low && value <= high)
            return value;
    } catch (const AppError &) {
    }
    repairs().append({key.application, key.section, key.key, text, key.defaultValue});
    Settings::write(key, key.defaultValue);
    return convert(key.defaultValue);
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

QString read(const SettingsKey &key)
{
    return read(key.application, key.section, key.key, key.defaultValue);
}

QString read(const SettingsKey &key, const QString &whenMissing)
{
    return read(key.application, key.section, key.key, whenMissing);
}

void write(const SettingsKey &key, const QString &value)
{
    write(key.application, key.section, key.key, value);
}

bool contains(const SettingsKey &key)
{
    return contains(key.application, key.section, key.key);
}

namespace Startup {

void readAccesBD()
{
    Variables::AccesBD = readOrWriteDefault(SettingsKeys::AccesBD);
}

void readGlobalMode()
{
    QString mode = readOrWriteDefault(SettingsKeys::GlobalMode);
    ControllerKind kind = ControllerKinds::fromSettingsText(mode);
    if (kind == ControllerKind::None)
        kind = ControllerKind::Helvan;
    Variables::GlobalMode = kind;
    Variables::TypeCentrale = kind == ControllerKind::Torvik ? 1 : 0;
}

QList<Repair> takeRepairs()
{
    return std::exchange(repairs(), {});
}

void readLanguage()
{
    // 0: none chosen yet (the start-up asks); 1 to 4: the four languages.
    Variables::Langue = readNumber(SettingsKeys::Language, Numbers::toByte, 0, 4);
}

void writePortDefault()
{
    // A number outside 1 to 16 is asked again when the port is set up; a
    // text that is no number at all becomes the default.
    readNumber(SettingsKeys::Port, Numbers::toInt16, std::numeric_limits<qint16>::min(),
               std::numeric_limits<qint16>::max());
}

void readTypeCom()
{
    Variables::TypeCom = LinkKinds::fromSettingsText(readOrWriteDefault(SettingsKeys::TypeCom));
}

void readIpEnable()
{
    Variables::IPEnable = readNumber(SettingsKeys::IpEnable, Numbers::toInt16, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max());
}

void readShowRS485Buffer()
{
    Variables::ShowRS485Buffer = readNumber(SettingsKeys::ShowRS485Buffer, Numbers::toByte, 0, 255);
}

void readTechName()
{
    writeDefaultWhenMissing(SettingsKeys::TechName);
    const QString value = read(SettingsKeys::TechName, Missing);
    Variables::TechName = value == Missing ? QString() : value;
}

void readKeyNode()
{
    writeDefaultWhenMissing(SettingsKeys::KeyNode);
    Variables::KeyNode = read(SettingsKeys::KeyNode, Missing) == QLatin1String("0") ? 0 : 1;
}

void readDebug()
{
    Variables::ModeDebug = 0;
    Variables::ModeDebug = readNumber(SettingsKeys::Debug, Numbers::toByte, 0, 255);
}

} // namespace Startup
} // namespace Settings
