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

QList<Settings::Startup::Repair> &repairs()
{
    static QList<Settings::Startup::Repair> list;
    return list;
}

// A start-up number: the stored text converted, or, when it does not
// convert or lies outside [low, high], the default, written back and noted.
template<typename Convert>
auto readNumber(const QString &app, const QString &section, const QString &key, const QString &def, Convert convert,
                int low, int high)
{
    const QString text = readOrWriteDefault(app, section, key, def);
    try {
        const auto value = convert(text);
        if (value >= low && value <= high)
            return value;
    } catch (const AppError &) {
    }
    repairs().append({app, section, key, text, def});
    Settings::write(app, section, key, def);
    return convert(def);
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
    Variables::Langue = readNumber(Sebrin, QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("0"),
                                   Numbers::toByte, 0, 4);
}

void writePortDefault()
{
    // A number outside 1 to 16 is asked again when the port is set up; a
    // text that is no number at all becomes the default.
    readNumber(Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"), QStringLiteral("1"), Numbers::toInt16,
               std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
}

void readTypeCom()
{
    Variables::TypeCom = LinkKinds::fromSettingsText(
        readOrWriteDefault(Sebrin, QStringLiteral("Communication"), QStringLiteral("TypeCom"), QStringLiteral("USB")));
}

void readIpEnable()
{
    Variables::IPEnable = readNumber(Sebrin, QStringLiteral("Communication"), QStringLiteral("IP-Enable"),
                                     QStringLiteral("0"), Numbers::toInt16, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max());
}

void readShowRS485Buffer()
{
    Variables::ShowRS485Buffer = readNumber(Sebrin, QStringLiteral("Communication"), QStringLiteral("ShowRS485Buffer"),
                                            QStringLiteral("0"), Numbers::toByte, 0, 255);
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
    Variables::ModeDebug =
        readNumber(Wrenta, QStringLiteral("Tech"), QStringLiteral("Debug"), QStringLiteral("0"), Numbers::toByte, 0, 255);
}

} // namespace Startup
} // namespace Settings
