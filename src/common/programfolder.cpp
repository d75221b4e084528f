/*
 * Resolves the program folder and the ErrorLog and ApplicationFiles folders inside it. An override
 * set through setPath or the command line wins, then the QUARNEL_PROGRAM_DIR environment variable,
 * then the executable's folder when an application object exists, else the current directory.
 */
#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overridePath()
{
    // An empty value means no override is set.
    static QString folder;
    return folder;
}
} // namespace

namespace ProgramFolder {

QString path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    // The variable is read on every call, so a change made during the run takes effect.
    const QString fromEnv = qEnvironmentVariable("QUARNEL_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(QDir(fromEnv).absolutePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString file(const QString &name)
{
    return path() + QLatin1Char('/') + name;
}

void setPath(const QString &folder)
{
    // The override is stored as a cleaned absolute path; an empty folder clears it.
    overridePath() = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

void applyCommandLine(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A trailing "--program-dir" with no value is ignored, and each later occurrence replaces
        // the earlier one.
        if (arg == QLatin1String("--program-dir") && i + 1 < arguments.size())
            setPath(arguments.at(i + 1));
        else if (arg.startsWith(QLatin1String("--program-dir=")))
            setPath(arg.mid(int(qstrlen("--program-dir="))));
    }
}

QString customerFolder()
{
    return file(QStringLiteral("ApplicationFiles")) + QLatin1Char('/');
}

QString errorLogFolder()
{
    return file(QStringLiteral("ErrorLog")) + QLatin1Char('/');
}

} // namespace ProgramFolder
