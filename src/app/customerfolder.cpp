#include "app/customerfolder.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/safefile.h"
#include "common/upgrade.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

namespace CustomerFolder {

namespace {

// Byte for byte: a working database that differs in any byte from what
// replaces it is kept, even when a checksum of the two would agree.
bool sameContent(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    QByteArray one(1 << 16, Qt::Uninitialized);
    QByteArray other(one.size(), Qt::Uninitialized);
    for (;;) {
        const qint64 n = first.read(one.data(), one.size());
        if (n < 0 || second.read(other.data(), other.size()) != n)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(one.constData(), other.constData(), size_t(n)) != 0)
            return false;
    }
}

// Lets SQLite finish or roll back the last transaction of a database that
// has a journal beside it; a file SQLite cannot open keeps its journal.
void settle(const QString &database)
{
    if (!Database::hasJournal(database))
        return;
    try {
        DbConnection connection(database);
    } catch (const AppError &) {
    }
    Database::releaseFile(database);
}

} // namespace

bool isLeftover(const QString &fileName)
{
    // Asked of every file of the folder at each sweep: most names fail the
    // first letters already.
    if (!fileName.startsWith(QLatin1Char('.')) && !fileName.startsWith(Upgrade::ScratchName))
        return false;
    // .<name>.<16 hex digits>.tmp, libzip's .XXXXXX on top of it, and the
    // side files SQLite makes when such a file is opened as a database.
    static const QRegularExpression scratch(
        QStringLiteral("^\\..+\\.[0-9a-f]{16}\\.tmp(\\.[A-Za-z0-9]{6})?(-journal|-wal|-shm)?$"));
    static const QRegularExpression upgrade(
        QStringLiteral("^%1(-journal|-wal|-shm)?$").arg(QRegularExpression::escape(Upgrade::ScratchName)));
    return scratch.match(fileName).hasMatch() || upgrade.match(fileName).hasMatch();
}

QStringList sweepLeftovers(const QString &folder)
{
    // Names first, unsorted: the sweep runs at every close and open, and a
    // folder of many customers costs one pass over its names.
    QStringList candidates;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        if (isLeftover(entries.fileName()))
            candidates << entries.fileName();
    }
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : std::as_const(candidates)) {
        const QFileInfo entry(dir.filePath(name));
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed << name;
    }
    return removed;
}

QString keepDifferentWorking(const QString &working, const QString &replacement)
{
    if (!QFileInfo::exists(working))
        return QString();
    settle(working);
    if (!Database::hasJournal(working) && sameContent(working, replacement))
        return QString();
    const QString kept = SafeFile::datedCopyPath(working);
    // The journal goes first: a journal left under the old name would be
    // played into the new working database.
    const QStringList sides = Database::sideFiles(working);
    const QStringList keptSides = Database::sideFiles(kept);
    for (int i = 0; i < sides.size(); ++i) {
        if (QFileInfo::exists(sides.at(i)))
            QFile::rename(sides.at(i), keptSides.at(i));
    }
    QString why;
    if (!SafeFile::replace(working, kept, &why))
        throw AppError(ErrorNumber::PermissionDenied,
                       QStringLiteral("Could not keep %1 as %2: %3")
                           .arg(QDir::toNativeSeparators(working), QDir::toNativeSeparators(kept), why));
    return kept;
}

void removeOrphanSideFiles(const QString &database)
{
    if (QFileInfo::exists(database))
        return;
    for (const QString &side : Database::sideFiles(database))
        QFile::remove(side);
}

} // namespace CustomerFolder
