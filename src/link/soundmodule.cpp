#include "link/soundmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace SoundModule {

QStringList folders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(QUARNEL_MODULE_FOLDER)))};
}

PlayFunction load(const QStringList &folders)
{
    for (const QString &folder : folders) {
        // Kept loaded for the program's life: the player holds its effect.
        QLibrary library(QDir(folder).filePath(QStringLiteral("quarnel_sound")));
        if (!library.load())
            continue;
        if (auto play = reinterpret_cast<PlayFunction>(library.resolve("quarnelPlaySound")))
            return play;
        library.unload();
    }
    return nullptr;
}

} // namespace SoundModule
