#pragma once

#include "qelaudio/qelmodule.h"

#include <QString>
#include <QStringList>

class DbConnection;

// The names of a QEL Audio module's inputs (its sources) and outputs (its
// speaker outputs): rows of QelAu_Nom, numbered from 1 within each type.
enum class QelNameType { Input, Output };

namespace QelNames {

// Inputs (and outputs) of a stereo module, which is also the set a new
// module gets, and of a mono module.
constexpr int StereoCount = 4;
constexpr int MonoCount = 8;

// "Input" or "Output", as the Type column holds it.
QString typeText(QelNameType type);
// The default name of input or output n: message 303 or 304, a blank, n.
QString defaultName(QelNameType type, int numero);

// The names of one type in ascending number, each cut to
// NameText::TextBoxLength.
QStringList read(int adresseQel, QelNameType type);

// Gives a module without any name four default inputs and four default
// outputs, whatever its configuration; a module with a name of either
// type is left as it is. True when names were added.
bool ensureDefaults(int adresseQel);
// The default rows of a module, count of each type, inside the caller's
// connection.
void insertDefaults(DbConnection &db, int adresseQel, int count = StereoCount);
// Replaces every name of a module by the default set of a configuration:
// inputs and outputs 1 to 4 (stereo) or 1 to 8 (mono); the names typed
// before are lost. All or nothing.
void replaceWithDefaults(int adresseQel, QelConfiguration configuration);

// Writes the names of one type, in number order, from the texts given for
// rows 0, 1, 2 ...: every name or none. A module with more names of the
// type than texts given is an error (AppError 9) and nothing is written.
void replace(int adresseQel, QelNameType type, const QStringList &names);

} // namespace QelNames
