#pragma once

#include <QString>

class DbConnection;

// What a database must be before the program takes it as a customer's
// working database.
namespace CustomerDatabaseCheck {

// Time the whole check may take before the file is refused.
constexpr int TimeLimitMs = 10000;

// Opens path read-write, so that SQLite settles a journal left beside it by
// an interrupted write, and returns its data version. Refused with AppError
// (a translated text naming the file): a file that holds views or triggers
// (no customer file does: a hostile or foreign file), a data version that
// is not a whole number from 0 to 32767, a file the check cannot finish in
// TimeLimitMs, and, with fullCheck, a file that fails SQLite's integrity
// check (asked for a file that came with a journal). A file in
// write-ahead-log mode is turned into a plain one.
qint16 check(const QString &path, bool fullCheck);
// The same on a read-write connection the caller opened to the file and
// may go on using once the checks passed.
qint16 check(DbConnection &connection, bool fullCheck);

} // namespace CustomerDatabaseCheck
