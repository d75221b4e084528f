#pragma once

#include <QString>

#include <memory>

class DbConnection;

// What a database must be before the program takes it as a customer's
// working database.
namespace CustomerDatabaseCheck {

// Time the whole check may take before the file is refused.
constexpr int TimeLimitMs = 10000;

// Largest customer database taken in, whichever way it comes (an archive's
// content, a working database chosen anywhere) and written out: far above
// any installation's file, far below what would fill a disk.
constexpr qint64 MaxSize = 64 * 1024 * 1024;

// Opens path read-write, so that SQLite settles a journal left beside it by
// an interrupted write, and returns its data version. In this order, a file
// is refused with AppError (a translated text naming shownPath, the file as
// the installer knows it; path when shownPath is empty) when it
// - is larger than MaxSize, or is no database;
// - holds anything that runs code or costs unbounded time when read
//   (CustomerSchema), whatever its data version;
// - fails SQLite's quick, then its full integrity check;
// - holds no data version: no Password row, or a value that is not a whole
//   number from 0 to 32767;
// - is older than the template and its Password table or one of the QEL
//   Audio tables the upgrade carries cannot be read (the upgrade replaces
//   every other table, whatever it holds);
// - is of the template's data version or newer and its schema is not the
//   template's (a newer file whose schema is the template's opens as it is);
// - cannot be checked within TimeLimitMs.
// A file in write-ahead-log mode is turned into a plain one.
qint16 check(const QString &path, const QString &shownPath = {});
// The same, handing back the read-write connection, which the caller may go
// on using: version receives the data version.
std::unique_ptr<DbConnection> open(const QString &path, const QString &shownPath, qint16 *version);

// The refusal of a file larger than MaxSize, naming shownPath.
[[noreturn]] void refuseTooLarge(const QString &shownPath);

} // namespace CustomerDatabaseCheck
