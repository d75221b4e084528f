/*
 * Writes files so that a target is either replaced whole or left as it was. copyOver copies into a
 * hidden scratch file beside the target, checks and syncs it, then renames it over the target with
 * replace, which also syncs the folder. temporaryPath and datedCopyPath find unused names, and
 * writeAll turns a short write into a message. flush, sameFolder and clearReadOnly cover syncing,
 * folder comparison and permissions.
 */
#include "common/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace SafeFile {

QString temporaryPath(const QString &folder, const QString &base)
{
    const QDir dir(folder);
    for (;;) {
        // For base "a.txt" the name is ".a.txt.<16 hex digits>.tmp"; the loop draws again until a
        // name is unused. copyOver opens the result with NewOnly, so a name taken in the meantime
        // makes the open fail instead of overwriting.
        const QString candidate =
            dir.filePath(QStringLiteral(".%1.%2.tmp")
                             .arg(base)
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString datedCopyPath(const QString &path)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    // "a.tar.gz" becomes "a.tar <stamp>.gz", then "a.tar <stamp> (2).gz", and so on; the symlink
    // test also skips dangling links, which exists() reports as absent.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char(' ') + stamp;
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
    return candidate;
}

bool flush(const QString &path)
{
#ifdef Q_OS_UNIX
    // Opened read-only only to fsync it; on Unix this works for folders too, which flushFolder
    // relies on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.flush();
#endif
}

bool flushFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    return flush(folder);
#else
    // Off Unix, no folder sync is done and success is reported.
    Q_UNUSED(folder);
    return true;
#endif
}

bool replace(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    // An existing file at the destination is replaced; on failure the error code's message becomes
    // the error text.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec) {
        if (error)
            *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    // The result of the folder sync is ignored: the rename has already happened, so replace still
    // reports success.
    flushFolder(QFileInfo(to).absolutePath());
    return true;
}

bool copyOver(const QString &source, const QString &target, QString *error)
{
    const QFileInfo info(target);
    const QString scratch = temporaryPath(info.absolutePath(), info.fileName());
    QFile in(source);
    QFile out(scratch);
    // Every failure closes and removes the scratch file so no partial copy is left; it returns
    // false for use in return fail(...).
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        out.close();
        QFile::remove(scratch);
        return false;
    };
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    // NewOnly refuses an existing name, and Unbuffered makes each write reach the file so its
    // errors show at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return fail(out.errorString());
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        QString why;
        if (!writeAll(out, buffer.constData(), n, &why))
            return fail(why);
    }
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    // Comparing sizes catches a copy that ended short without any reported error.
    if (QFileInfo(scratch).size() != QFileInfo(source).size())
        return fail(QStringLiteral("Incomplete copy of %1").arg(source));
    // The data is synced before the rename, so the target's name only switches to a file already
    // on disk.
    if (!flush(scratch))
        return fail(QStringLiteral("Could not write %1 to the disk").arg(target));
    QString why;
    if (!replace(scratch, target, &why))
        return fail(why);
    return true;
}

bool writeAll(QFileDevice &file, const char *data, qint64 size, QString *why)
{
    // errno is cleared first so a stale value is not reported. The message is Qt's error when
    // errno stays zero, the errno text otherwise, and else a byte count with a negative result
    // shown as 0.
    errno = 0;
    const qint64 written = file.write(data, size);
    if (written == size)
        return true;
    const int system = errno;
    if (why) {
        if (file.error() != QFileDevice::NoError && system == 0)
            *why = file.errorString();
        else if (system != 0)
            *why = qt_error_string(system);
        else
            *why = QStringLiteral("Only %1 of %2 bytes could be written").arg(qMax<qint64>(written, 0)).arg(size);
    }
    return false;
}

bool sameFolder(const QString &a, const QString &b)
{
    auto canonical = [](const QString &folder) {
        const QFileInfo info(folder);
        // The canonical path is empty for a missing folder, so the cleaned absolute path lets two
        // spellings of a missing folder compare equal.
        const QString c = info.canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
    };
    return canonical(a) == canonical(b);
}

void clearReadOnly(const QString &path)
{
    QFile file(path);
    // Adds owner read and write and keeps all other permission bits.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

} // namespace SafeFile
