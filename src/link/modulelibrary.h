#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The modules the program loads when it first needs them (the sound player,
// the IP link's socket): libraries of their own, so that what they link is
// not loaded at every start. Each exports C functions found by name.
namespace ModuleLibrary {

// The folders searched, in order: the program's own folder (a build, a
// portable install), then the install's module folder.
QStringList folders();

// The function `symbol` of the module `name` (a file name without its
// suffix) in the first of the folders holding one that loads and exports it.
// The module stays loaded for the program's life. nullptr when there is
// none; *whyNot then says why, for a message.
QFunctionPointer resolve(const QString &name, const char *symbol, const QStringList &folders,
                         QString *whyNot = nullptr);

} // namespace ModuleLibrary
