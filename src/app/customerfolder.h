#pragma once

#include <QString>
#include <QStringList>

// Housekeeping of the customer folder around the file steps of the
// customer-file routines.
namespace CustomerFolder {

// Removes what interrupted closes, opens and upgrades of this program left
// in folder: its hidden scratch files (SafeFile::temporaryPath names and the
// scratch files libzip makes from them), the upgrade's scratch database, and
// the SQLite side files of either. Nothing else is touched. Returns the
// names removed.
QStringList sweepLeftovers(const QString &folder);

// True for a name sweepLeftovers removes.
bool isLeftover(const QString &fileName);

// Before a working database is replaced by another content: when one is
// there and its content differs from replacement's, it is moved (with its
// journal, settled first when it can be) to a dated name beside it, whose
// path is returned; "" when nothing had to be kept.
QString keepDifferentWorking(const QString &working, const QString &replacement);

// Removes the SQLite side files of a database that is not there any more:
// a journal left beside a file name must never be played into a new file
// that takes that name.
void removeOrphanSideFiles(const QString &database);

} // namespace CustomerFolder
