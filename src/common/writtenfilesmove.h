#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Moves the files an earlier run wrote into a folder that no longer is the
// writable folder (the build folder of a source build): the customer files
// of ApplicationFiles/ and the local release notes Sebrin.005.
//
// The move is all-or-nothing and survives being killed at any point:
//   1. every file is copied (and synced) into a staging folder inside the
//      target folder, so on the target's file system; a staging folder
//      without its "ready" list is from a copy that was cut short: it is
//      thrown away and the copy starts over, the originals untouched;
//   2. the "ready" list is written atomically: from here on the move is
//      decided;
//   3. each staged file is renamed into place, then the originals are
//      deleted and the staging folder removed. A run cut short here is
//      finished by the next one.
// A file that already exists in the target stops the move before it starts.
namespace WrittenFilesMove {

struct Result
{
    enum class Outcome {
        Nothing,  // no earlier file to move
        Moved,    // every file now in the target
        Refused,  // nothing moved: a name exists in both, or a copy failed
    };
    Outcome outcome = Outcome::Nothing;
    QStringList files;     // relative paths moved, or the conflicting ones
    QString error;         // what failed, for Refused
};

// Called after each file operation with a running count; tests throw from
// it to cut the move short as a kill would.
using StepHook = std::function<void(int step)>;

Result move(const QString &fromFolder, const QString &toFolder, const StepHook &hook = {});

// The staging folder's name inside the target folder.
inline constexpr const char *StagingName = ".quarnel-move";

} // namespace WrittenFilesMove
