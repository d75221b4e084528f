#pragma once

#include "common/readprogress.h"

#include <QString>
#include <QStringList>

// Rebuilds an older customer file on the current template: the new file is
// a copy of the template into which the QEL Audio tables of the old file are
// carried, and it bears the template's data version (Variables::VersionReference).
namespace Upgrade {

// The tables whose rows survive an upgrade.
const QStringList &carriedTables();

// The template's columns of a carried table that the old file's table also
// has, matched by name whatever their case or order: what the upgrade
// copies. Empty when the old table cannot be carried.
QStringList carriedColumns(const QStringList &templateColumns, const QStringList &oldColumns);

// Scratch file, beside the customer file, that becomes the upgraded file.
inline const QString ScratchName = QStringLiteral("ReferenceTempo.mdb");

// Throws AppError; the customer file is replaced only once the new file is
// complete and on the disk, and the file as it was is kept beside it under
// a dated name (SafeFile::datedCopyPath), whose path is returned: what the
// upgrade does not carry stays within the installer's reach. Callers must
// have closed their own connections to the customer file; the ones Qt keeps
// are closed here.
QString rebuild(const QString &templatePath, const QString &customerPath, const ReadProgress &progress = {});

} // namespace Upgrade

// The upgrade as the file code calls it: templateName relative to the program folder;
// errors are reported by its own trap and leave the customer file as it was.
// After an upgrade the user is told where the file as it was is kept.
void MiseAJourDb(const QString &templateName, const QString &customerPath, const ReadProgress &progress = {});
