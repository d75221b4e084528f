/*
 * Wraps libzip for archives of one file: archiveFile writes one deflated entry, verify reads it
 * back against the source, and extractFirst writes out an archive's first entry. Each opens its
 * own archive under an ArchiveCloser, which discards it on any early return. libzip errors become
 * a Result carrying libzip's code and a message naming the file. Optional Progress callbacks get
 * whole percentages from 0 to 100.
 */
#include "common/zipfile.h"

#include "common/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace Zip {

namespace {

Result failure(qint32 status, const QString &text)
{
    return Result{status, text};
}

// The text is libzip's message plus the context in brackets. ZIP_ER_OK becomes ZIP_ER_INTERNAL, so
// a failure never carries the no-error code.
Result fromZipError(zip_error_t *error, const QString &context)
{
    const qint32 code = zip_error_code_zip(error);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(error)) + QStringLiteral(" (") + context
                         + QLatin1Char(')');
    return failure(code == ZIP_ER_OK ? ZIP_ER_INTERNAL : code, text);
}

// zip_open reports its failure as a bare code; it is wrapped in a zip_error_t to get libzip's
// text, then released.
Result fromOpenError(int code, const QString &path)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Result r = fromZipError(&error, path);
    zip_error_fini(&error);
    return r;
}

// Owns an open archive until zip_close succeeds. The caller then sets archive to null, since
// libzip has freed it, so the destructor discards nothing.
struct ArchiveCloser
{
    zip_t *archive = nullptr;
    ~ArchiveCloser()
    {
        if (archive)
            zip_discard(archive);
    }
};

// libzip's progress of a close (0.0 to 1.0) as percentages.
void reportProgress(zip_t *, double done, void *state)
{
    // state is the Progress registered by archiveFile; done = 0.456 reports 45.
    const Progress &progress = *static_cast<const Progress *>(state);
    progress(qBound(0, int(done * 100), 100));
}

} // namespace

// Keeps what follows the last slash, backslash or colon, so C:\data\x.mdb gives x.mdb. An empty
// name, . or .., or a name with a control character gives an empty string.
QString bareName(const QString &stored)
{
    QString name = stored;
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                    name.lastIndexOf(QLatin1Char(':'))});
    if (cut >= 0)
        name = name.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    }
    return name;
}

Result archiveFile(const QString &sourcePath, const QString &archivePath, const QString &entryName,
                   const Progress &progress)
{
    if (!QFileInfo(sourcePath).isFile())
        return failure(ZIP_ER_NOENT, QStringLiteral("No file %1").arg(sourcePath));
    int code = 0;
    ArchiveCloser guard;
    // ZIP_TRUNCATE empties an existing archive at that path, so the result holds only this entry.
    guard.archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!guard.archive)
        return fromOpenError(code, archivePath);
    // libzip reads and compresses the file when the archive is closed, and
    // records its modification time and permissions in the entry.
    zip_source_t *source = zip_source_file(guard.archive, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source)
        return fromZipError(zip_get_error(guard.archive), sourcePath);
    const QByteArray name = entryName.toUtf8();
    // On success the archive owns source; on failure it stays the caller's to free.
    const zip_int64_t index = zip_file_add(guard.archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return fromZipError(zip_get_error(guard.archive), entryName);
    }
    if (zip_set_file_compression(guard.archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(DeflateLevel)) != 0)
        return fromZipError(zip_get_error(guard.archive), entryName);
    // Called as zip_close writes, at changes of at least one percent; progress outlives the close
    // because it is a parameter.
    if (progress)
        zip_register_progress_callback_with_state(guard.archive, 0.01, &reportProgress, nullptr,
                                                  const_cast<Progress *>(&progress));
    if (zip_close(guard.archive) != 0) {
        // The guard discards the archive, and libzip its scratch file.
        return fromZipError(zip_get_error(guard.archive), archivePath);
    }
    // zip_close freed the archive, so the guard must not discard it.
    guard.archive = nullptr;
    return {};
}

// Requires exactly one entry, named entryName, whose stored size equals the source's, then
// compares every byte read back. ZIP_CHECKCONS has libzip check the archive's consistency on
// opening.
Result verify(const QString &archivePath, const QString &sourcePath, const QString &entryName)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return failure(ReadFailed, QStringLiteral("Could not read %1").arg(sourcePath));
    const qint64 size = source.size();
    int code = 0;
    ArchiveCloser guard;
    guard.archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!guard.archive)
        return fromOpenError(code, archivePath);
    if (zip_get_num_entries(guard.archive, 0) != 1)
        return failure(EntryMismatch, QStringLiteral("%1 does not hold exactly one entry").arg(archivePath));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(guard.archive, 0, 0, &st) != 0)
        return fromZipError(zip_get_error(guard.archive), archivePath);
    if (QString::fromUtf8(st.name) != entryName || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)
        || qint64(st.size) != size)
        return failure(EntryMismatch, QStringLiteral("%1 does not match %2").arg(archivePath, sourcePath));
    // Read the stored data back: libzip inflates it and checks it against
    // the stored CRC when the entry ends, and every piece must equal the
    // source's bytes at the same place. Together: the entry holds the
    // source's bytes, and its CRC is theirs.
    zip_file_t *entry = zip_fopen_index(guard.archive, 0, 0);
    if (!entry)
        return fromZipError(zip_get_error(guard.archive), archivePath);
    auto fail = [&](const Result &r) {
        zip_fclose(entry);
        return r;
    };
    auto mismatch = [&] {
        return fail(failure(EntryMismatch, QStringLiteral("%1 does not read back as %2").arg(archivePath, sourcePath)));
    };
    // 64 KiB chunks; original has the same size, so a read of n bytes always fits.
    QByteArray unpacked(1 << 16, Qt::Uninitialized);
    QByteArray original(unpacked.size(), Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(entry, unpacked.data(), zip_uint64_t(unpacked.size()));
        if (n < 0)
            return fail(fromZipError(zip_file_get_error(entry), archivePath));
        if (n == 0)
            break;
        // A short read means the source ends before the entry does.
        const qint64 read = source.read(original.data(), n);
        if (read < 0)
            return fail(failure(ReadFailed, QStringLiteral("Could not read %1").arg(sourcePath)));
        if (read != n || std::memcmp(unpacked.constData(), original.constData(), size_t(n)) != 0)
            return mismatch();
    }
    // The entry has ended, so any bytes the source still has mean the two differ.
    if (!source.atEnd())
        return mismatch();
    zip_fclose(entry);
    return {};
}

// entryName is cleared first, so it stays empty on any failure before the entry's name is read. A
// negative maxSize means no limit. With a limit, an entry whose stored size is unknown is refused.
Result extractFirst(const QString &archivePath, const QString &destinationPath, QString *entryName,
                    const Progress &progress, qint64 maxSize)
{
    if (entryName)
        entryName->clear();
    int code = 0;
    ArchiveCloser guard;
    guard.archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!guard.archive)
        return fromOpenError(code, archivePath);
    if (zip_get_num_entries(guard.archive, 0) < 1)
        return failure(NoEntry, QStringLiteral("%1 holds no file").arg(archivePath));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(guard.archive, 0, 0, &st) != 0)
        return fromZipError(zip_get_error(guard.archive), archivePath);
    if (entryName)
        *entryName = bareName(QString::fromUtf8(st.name));
    // -1 when libzip does not know the size; then no percentages are reported and the size is not
    // checked at the end.
    const qint64 expected = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    auto tooLarge = [&] {
        return failure(TooLarge, QStringLiteral("%1: its content is larger than %2 bytes").arg(archivePath).arg(maxSize));
    };
    if (maxSize >= 0 && (expected < 0 || expected > maxSize))
        return tooLarge();

    zip_file_t *entry = zip_fopen_index(guard.archive, 0, 0);
    if (!entry)
        return fromZipError(zip_get_error(guard.archive), archivePath);
    QFile out(destinationPath);
    // Each failure from here on closes the entry and removes whatever the destination holds.
    auto fail = [&](const Result &r) {
        zip_fclose(entry);
        out.close();
        QFile::remove(destinationPath);
        return r;
    };
    // Unbuffered: each chunk goes to the system as it is written, not into QFile's own buffer.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(failure(WriteFailed, out.errorString()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    int lastPercent = -1;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) // also a CRC that does not match once the entry is read
            return fail(fromZipError(zip_file_get_error(entry), archivePath));
        if (n == 0)
            break;
        if (maxSize >= 0 && total + n > maxSize) // the stored size may lie
            return fail(tooLarge());
        QString why;
        if (!SafeFile::writeAll(out, buffer.constData(), n, &why))
            return fail(failure(WriteFailed, why));
        total += n;
        if (progress && expected > 0) {
            // Reported only when the whole percent changes: expected 200000 and one 65536-byte
            // chunk give 32.
            const int percent = int(total * 100 / expected);
            if (percent != lastPercent)
                progress(lastPercent = qBound(0, percent, 100));
        }
    }
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(failure(WriteFailed, out.errorString()));
    // The other side of the maxSize check: fewer bytes than the stored size also fail.
    if (expected >= 0 && total != expected)
        return fail(failure(EntryMismatch, QStringLiteral("%1: entry size differs").arg(archivePath)));
    // The data reaches the disk before success is reported.
    if (!SafeFile::flush(destinationPath))
        return fail(failure(WriteFailed, QStringLiteral("The system could not push the data to the disk")));
    zip_fclose(entry);
    return {};
}

} // namespace Zip
