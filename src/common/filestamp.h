#pragma once

#include <QString>
#include <QtGlobal>

// What tells whether a file changed since it was last read: its size and
// its modification and status-change times as the file system keeps them.
// Taken with one stat call and no local-time conversion, so that a cache
// can afford to ask before every use. Anything but a regular file (nothing
// there, a folder, no access) has the empty stamp.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static FileStamp of(const QString &path);

    bool isFile() const { return size >= 0; }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
