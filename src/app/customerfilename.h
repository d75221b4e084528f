#pragma once

#include <QString>

// The reference an installer types for a new customer file becomes the
// name of its archive and working database, and travels on sticks between
// computers: it must be a plain, visible, portable file name.
namespace CustomerFileName {

// Longest reference taken: with ".mmi" and the scratch names built from it
// the file names stay far below every file system's limit.
constexpr int MaxLength = 64;

enum class Problem {
    None,
    Empty,          // nothing typed
    BlankAtEnds,    // leading or trailing blanks, which no one sees
    DotAtEnds,      // a leading dot hides the file, a trailing one is dropped by Windows
    Character,      // a folder separator, a character Windows refuses, or a control character
    TooLong,        // more than MaxLength characters
    Reserved,       // "." and ".." name folders
};

// The rules of a new name: checkExisting's, and the ones below.
Problem check(const QString &name);

// The name of an existing file about to be opened: files of earlier
// versions of the program may hold any name the system allowed, so only
// what is unsafe as a path is refused: no name at all, "." and "..", a
// folder separator or a control character.
Problem checkExisting(const QString &name);

// The message number that tells the installer what is wrong.
int messageFor(Problem problem);

} // namespace CustomerFileName
