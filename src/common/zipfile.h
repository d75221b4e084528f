#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// The customer archive: a zip file holding the working database as its one
// entry. This is the program's only use of zip, so the layer offers exactly
// what the archive needs: write one file into a new archive, check an archive
// against the file it was made from, and extract the first entry.
//
// Every call reports a status, 0 when all went well; on failure the status
// is one of libzip's error codes or one of the codes below, and text says why.
namespace Zip {

enum Status : qint32 {
    Ok = 0,
    // Above libzip's own codes.
    NoEntry = 1001,       // the archive holds no entry
    EntryMismatch = 1002, // the entry's name, size or checksum differ from the file's
    WriteFailed = 1003,   // the extracted file could not be written completely
    ReadFailed = 1004,    // the source file could not be read
    TooLarge = 1005,      // the entry is larger than the caller allows
};

struct Result
{
    qint32 status = Ok;
    QString text;
    bool ok() const { return status == Ok; }
};

// The deflate level of the archive's entry: fast, since a database
// compresses well at any level and the close runs while the user waits.
constexpr int DeflateLevel = 1;

// Percentages 0..100 while a call works.
using Progress = std::function<void(int percent)>;

// Writes sourcePath into a new archive at archivePath (replacing any file
// there) as a single entry named entryName.
Result archiveFile(const QString &sourcePath, const QString &archivePath, const QString &entryName,
                   const Progress &progress = {});

// Checks that the archive holds exactly one entry, named entryName, with the
// size of sourcePath, whose compressed data reads back to sourcePath's bytes
// and to the CRC the entry stores.
Result verify(const QString &archivePath, const QString &sourcePath, const QString &entryName);

// Extracts the archive's first entry to destinationPath (replaced). The data
// is checked against the entry's size and CRC while it is written, and pushed
// to the disk before the call returns. entryName receives the entry's bare
// file name (see bareName). A failed extraction removes what it wrote.
// With maxSize >= 0 an entry that is (or declares itself) larger fails with
// TooLarge before more than maxSize bytes are written.
Result extractFirst(const QString &archivePath, const QString &destinationPath, QString *entryName = nullptr,
                    const Progress &progress = {}, qint64 maxSize = -1);

// The last component of a name stored in an archive, which is outside input:
// folders, drive letters and both separators are dropped; ".", ".." and
// names with control characters give "".
QString bareName(const QString &stored);

} // namespace Zip
