#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The two folders "beside the program" stands for, decided here and only here:
//
// - the shipped folder, read-only, with the files that ship with the program
//   (the template Reference.min, the translation database Sebrin.001, the
//   release notes Sebrin.004, the sound Dynamic.wav): the executable's folder
//   when they are there, else the install's data folder (../share/quarnel);
// - the writable folder, with the files the program writes (ApplicationFiles/,
//   ErrorLog/, the local release notes Sebrin.005, the copy Sebrin(2).001):
//   beside the program on a portable install (a "quarnel.portable" file
//   beside the executable, or shipped files in a writable folder that is not
//   a build folder), else the user's data folder (AppDataLocation).
//
// QUARNEL_PROGRAM_DIR or --program-dir points both at one folder (tests,
// portable installs), as the single program folder it always was.
namespace ProgramFolder {

// Name of the file that marks a portable install, beside the executable.
inline constexpr const char *PortableMarker = "quarnel.portable";
// Name of the file the build leaves beside the executable it builds.
inline constexpr const char *BuildFolderMarker = "quarnel.build-folder";

// What decides the folders; executableFolder is the running program's.
struct Inputs
{
    QString executableFolder;
    QString overrideFolder;  // --program-dir / QUARNEL_PROGRAM_DIR, "" none
    QString userDataFolder;  // the user's AppDataLocation
    // Whether the program may write in a folder; empty: it tries.
    std::function<bool(const QString &folder)> folderWritable;
};

struct Folders
{
    enum class Kind { Override, Portable, BuildFolder, Installed, ReadOnlyFolder };
    QString shipped;
    QString writable;
    Kind kind = Kind::Override;
};

// The pure decision, on the file system as it is.
Folders decide(const Inputs &inputs);
// The decision for this run (computed once, then kept until setPath()).
Folders current();

// The shipped folder, without trailing separator, and a file in it.
QString shippedPath();
QString shippedFile(const QString &name);
// The writable folder, without trailing separator, and a file in it.
QString writablePath();
QString writableFile(const QString &name);

// The executable's folder when it is a build folder whose written files now
// live elsewhere: where customer files of earlier runs may have been left.
// "" otherwise.
QString earlierBuildProgramFolder();

// Overrides both folders for the rest of the run (an empty path restores the default).
void setPath(const QString &folder);
// Picks up --program-dir DIR or --program-dir=DIR from the command line.
void applyCommandLine(const QStringList &arguments);

// "ApplicationFiles" folder where customer files live, with trailing separator.
QString customerFolder();
// "ErrorLog" folder, with trailing separator.
QString errorLogFolder();

} // namespace ProgramFolder
