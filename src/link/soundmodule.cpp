/*
 * Looks up the exported player in the quarnel_sound module and returns it as a function pointer.
 */
#include "link/soundmodule.h"

#include "link/modulelibrary.h"

namespace SoundModule {

PlayFunction load(const QStringList &folders)
{
    return reinterpret_cast<PlayFunction>(
        ModuleLibrary::resolve(QStringLiteral("quarnel_sound"), "quarnelPlaySound", folders));
}

} // namespace SoundModule
