#pragma once

#include <QString>

// Removing a file's name costs little; freeing its blocks can cost a few
// tenths of a millisecond (a disk mounted to discard freed blocks is one
// such), and a customer file's close and open each remove a file while the
// user waits.
// remove() takes the name away at once and leaves the freeing to the
// background thread (BackgroundThread): the file is gone for everyone the
// moment the call returns, and a process that dies meanwhile leaves nothing
// behind (the system frees what a dead process held).
namespace FileRemoval {

// Removes the name (a file, or a link without touching what it points to).
// True when it was removed; false when there was nothing to remove or the
// system refused, as QFile::remove.
bool remove(const QString &path);

// Waits until every file removed so far has been freed. For measurements
// and tests, which must not count the freeing against what runs next.
void waitUntilFreed();

} // namespace FileRemoval
