#pragma once

#include <QString>
#include <QStringList>

// The sound player lives in a module of its own (quarnel_sound), loaded on
// the first sound: linking Qt Multimedia into the program would load it and
// its audio libraries at every start, for a sound that only the connected
// Helvan screen plays.
namespace SoundModule {

using PlayFunction = void (*)(const QString &path);

// The player of the module in one of the folders (the program searches
// ModuleLibrary::folders()), or nullptr when none holds a module that loads
// and exports the player.
PlayFunction load(const QStringList &folders);

} // namespace SoundModule
