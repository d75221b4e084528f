#pragma once

#include <QString>

class QFileDevice;

// File steps that must survive a crash or a full disk: everything that
// replaces a customer's data writes a new file beside the old one, pushes it
// to the disk and only then renames it over the old one, so that at every
// moment one complete copy exists on disk.
namespace SafeFile {

// A name in the same folder that no file uses yet, hidden and marked as
// scratch: folder/.<base>.<random>.tmp
QString temporaryPath(const QString &folder, const QString &base);

// A name beside path that no file uses yet and that tells when the copy
// was kept: folder/<base> <yyyy-MM-dd HHmmss>[ (n)].<suffix>, where base and
// suffix are those of path ("Dupont.mmi" -> "Dupont 2026-12-14 093712.mmi").
QString datedCopyPath(const QString &path);

// Pushes the file's content (or a folder's entries) to the disk; false when
// the system refuses.
bool flush(const QString &path);
bool flushFolder(const QString &folder);

// Renames from over to in one step (an existing file at to is replaced),
// then flushes the folder of to. The error text is filled on failure.
bool replace(const QString &from, const QString &to, QString *error = nullptr);

// Copies source to a scratch file in the folder of target, flushes it and
// renames it over target. Nothing at target changes on failure.
bool copyOver(const QString &source, const QString &target, QString *error = nullptr);

// True when both name the same folder once links and ".." are resolved
// (a folder that does not exist is compared by its absolute path).
bool sameFolder(const QString &a, const QString &b);

// Writes size bytes of data to file; false when fewer went out, with why
// filled with the reason. Qt reports a write that the system cut short (a
// full disk, a file size limit) without one: the system's error of the
// refused call then says it.
bool writeAll(QFileDevice &file, const char *data, qint64 size, QString *why);

// Makes the file writable by its owner (clears the read-only attribute).
void clearReadOnly(const QString &path);

} // namespace SafeFile
