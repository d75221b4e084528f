#pragma once

#include <QString>

// The folder "beside the program": the template, translation and release-note
// databases, the sound, ApplicationFiles/ and ErrorLog/ all live here.
// It is the executable's folder unless QUARNEL_PROGRAM_DIR or the
// --program-dir option points elsewhere (tests, portable installs).
namespace ProgramFolder {

// Path without trailing separator.
QString path();
// path() + "/" + name
QString file(const QString &name);
// Overrides the folder for the rest of the run (an empty path restores the default).
void setPath(const QString &folder);
// Picks up --program-dir DIR or --program-dir=DIR from the command line.
void applyCommandLine(const QStringList &arguments);

// "ApplicationFiles" folder where customer files live, with trailing separator.
QString customerFolder();
// "ErrorLog" folder, with trailing separator.
QString errorLogFolder();

} // namespace ProgramFolder
