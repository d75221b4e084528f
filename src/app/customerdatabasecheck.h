#pragma once

#include <QString>

#include <memory>

class DbConnection;

// What a database must be before the program takes it as a customer's
// working database.
namespace CustomerDatabaseCheck {

// Time the whole check may take before the file is refused.
constexpr int TimeLimitMs = 10000;

// How deep SQLite looks into the file's pages: the quick check on every
// open, the full one for a file that came with a journal.
enum class Depth { Quick, Full };

// Opens path read-write, so that SQLite settles a journal left beside it by
// an interrupted write, and returns its data version. Refused with AppError
// (a translated text naming shownPath, the file as the installer knows it;
// path when shownPath is empty), before anything but the schema is read: a
// file whose schema is not the template's (CustomerSchema), a file made by
// a newer version of the program, a file that fails SQLite's quick or full
// integrity check, a data version that is not a whole number from 0 to
// 32767, and a file the check cannot finish in TimeLimitMs. A file in
// write-ahead-log mode is turned into a plain one.
qint16 check(const QString &path, Depth depth, const QString &shownPath = {});
// The same, handing back the read-write connection, which the caller may go
// on using: version receives the data version.
std::unique_ptr<DbConnection> open(const QString &path, Depth depth, const QString &shownPath, qint16 *version);

} // namespace CustomerDatabaseCheck
