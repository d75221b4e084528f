#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

QString &overridePath()
{
    static QString folder;
    return folder;
}

// The decision of this run and the override it was made with.
struct Decision
{
    QString overrideFolder;
    ProgramFolder::Folders folders;
};

std::optional<Decision> &decided()
{
    static std::optional<Decision> decision;
    return decision;
}

QString clean(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

bool exists(const QString &folder, const QString &name)
{
    return QFileInfo::exists(QDir(folder).filePath(name));
}

// Whether the program may create files in the folder (a test file, removed).
bool writable(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    QFile probe(QDir(folder).filePath(QStringLiteral(".quarnel-write-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

namespace ProgramFolder {

Folders decide(const Inputs &inputs)
{
    using Kind = Folders::Kind;
    if (!inputs.overrideFolder.isEmpty()) {
        const QString folder = clean(inputs.overrideFolder);
        return {folder, folder, Kind::Override};
    }
    const QString exe = clean(inputs.executableFolder);
    const QString user = clean(inputs.userDataFolder);
    const QString installed = clean(exe + QStringLiteral("/../share/quarnel"));
    const QString templateName = QStringLiteral("Reference.min");
    const bool shippedBeside = exists(exe, templateName) || !exists(installed, templateName);
    const QString shipped = shippedBeside ? exe : installed;

    if (exists(exe, QString::fromLatin1(PortableMarker)))
        return {shipped, exe, Kind::Portable};
    if (exists(exe, QString::fromLatin1(BuildFolderMarker)))
        return {shipped, user, Kind::BuildFolder};
    if (!shippedBeside)
        return {shipped, user, Kind::Installed};
    if (!(inputs.folderWritable ? inputs.folderWritable(exe) : writable(exe)))
        return {shipped, user, Kind::ReadOnlyFolder};
    return {shipped, exe, Kind::Portable};
}

Folders current()
{
    QString overrideFolder = overridePath();
    if (overrideFolder.isEmpty())
        overrideFolder = qEnvironmentVariable("QUARNEL_PROGRAM_DIR");
    if (decided() && decided()->overrideFolder == overrideFolder)
        return decided()->folders;

    Inputs inputs;
    inputs.overrideFolder = overrideFolder;
    inputs.executableFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    inputs.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (inputs.userDataFolder.isEmpty())
        inputs.userDataFolder = QDir::homePath() + QStringLiteral("/.local/share/Quarnel");
    const Folders folders = decide(inputs);
    // Before the application exists the decision is not kept: its name and
    // folder are not known yet.
    if (!QCoreApplication::instance())
        return folders;
    if (folders.kind != Folders::Kind::Override && folders.kind != Folders::Kind::Portable)
        QDir().mkpath(folders.writable);
    decided() = Decision{overrideFolder, folders};
    return folders;
}

QString shippedPath()
{
    return current().shipped;
}

QString shippedFile(const QString &name)
{
    return shippedPath() + QLatin1Char('/') + name;
}

QString writablePath()
{
    return current().writable;
}

QString writableFile(const QString &name)
{
    return writablePath() + QLatin1Char('/') + name;
}

QString earlierBuildProgramFolder()
{
    const Folders folders = current();
    if (folders.kind != Folders::Kind::BuildFolder || !QCoreApplication::instance())
        return {};
    return clean(QCoreApplication::applicationDirPath());
}

void setPath(const QString &folder)
{
    overridePath() = folder.isEmpty() ? QString() : clean(folder);
    decided().reset();
}

void applyCommandLine(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--program-dir") && i + 1 < arguments.size())
            setPath(arguments.at(i + 1));
        else if (arg.startsWith(QLatin1String("--program-dir=")))
            setPath(arg.mid(int(qstrlen("--program-dir="))));
    }
}

QString customerFolder()
{
    return writableFile(QStringLiteral("ApplicationFiles")) + QLatin1Char('/');
}

QString errorLogFolder()
{
    return writableFile(QStringLiteral("ErrorLog")) + QLatin1Char('/');
}

} // namespace ProgramFolder
