#include "common/zipfile.h"

#include "common/paralleldeflate.h"
#include "common/safefile.h"
#include "common/ziplibrary.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace Zip {

namespace {

Result failure(qint32 status, const QString &text)
{
    return Result{status, text};
}

Result fromZipError(const ZipLibrary &z, zip_error_t *error, const QString &context)
{
    const qint32 code = z.zip_error_code_zip(error);
    const QString text = QString::fromLocal8Bit(z.zip_error_strerror(error)) + QStringLiteral(" (") + context
                         + QLatin1Char(')');
    return failure(code == ZIP_ER_OK ? ZIP_ER_INTERNAL : code, text);
}

Result fromOpenError(const ZipLibrary &z, int code, const QString &path)
{
    zip_error_t error;
    z.zip_error_init_with_code(&error, code);
    Result r = fromZipError(z, &error, path);
    z.zip_error_fini(&error);
    return r;
}

// libzip for one call; a library that cannot be loaded fails the call.
struct Loaded
{
    const ZipLibrary *z = nullptr;
    Result failed;
    Loaded()
    {
        z = ZipLibrary::get(&failed.text);
        if (!z)
            failed.status = Unavailable;
    }
};

struct ArchiveCloser
{
    const ZipLibrary &z;
    zip_t *archive = nullptr;
    ~ArchiveCloser()
    {
        if (archive)
            z.zip_discard(archive);
    }
};

// The entry's data already compressed: libzip stores it as it is and takes
// the size, CRC and method from here, as when it copies an entry from one
// archive to another.
struct PackedEntry
{
    const ZipLibrary &z;
    const ParallelDeflate::Compressed &packed;
    time_t modified = 0;
    zip_uint32_t mode = 0; // the file's type and permissions, 0 when unknown
    qsizetype position = 0;
    zip_error_t error;

    PackedEntry(const ZipLibrary &library, const ParallelDeflate::Compressed &data)
        : z(library)
        , packed(data)
    {
        z.zip_error_init(&error);
    }
    ~PackedEntry() { z.zip_error_fini(&error); }
    PackedEntry(const PackedEntry &) = delete;
    PackedEntry &operator=(const PackedEntry &) = delete;

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto &self = *static_cast<PackedEntry *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self.position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const zip_uint64_t left = zip_uint64_t(self.packed.data.size() - self.position);
            const qsizetype n = qsizetype(std::min(length, left));
            std::memcpy(data, self.packed.data.constData() + self.position, size_t(n));
            self.position += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            self.z.zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
            st->size = zip_uint64_t(self.packed.size);
            st->comp_size = zip_uint64_t(self.packed.data.size());
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = self.packed.crc;
            st->mtime = self.modified;
            return sizeof(*st);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            // What libzip records for a file it compresses itself: made on
            // Unix with the file's mode, deflated at a fast level.
            auto *attributes = static_cast<zip_file_attributes_t *>(data);
            attributes->valid = ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            attributes->general_purpose_bit_flags = FastDeflateFlag;
            attributes->general_purpose_bit_mask = DeflateLevelFlags;
            if (self.mode != 0) {
                attributes->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
                attributes->host_system = ZIP_OPSYS_UNIX;
                attributes->external_file_attributes = (self.mode & 0xFFFF) << 16;
            }
            return sizeof(*attributes);
        }
        case ZIP_SOURCE_ERROR:
            return self.z.zip_error_to_data(&self.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_GET_FILE_ATTRIBUTES);
        default:
            self.z.zip_error_set(&self.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // Bits 1 and 2 of an entry's flags tell the deflate level it was
    // written at; 2 (bit 2 alone) is "fast".
    static constexpr zip_uint16_t DeflateLevelFlags = 0x6;
    static constexpr zip_uint16_t FastDeflateFlag = 0x4;
};

void readFileFacts(const QString &path, PackedEntry &entry)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        entry.modified = st.st_mtime;
        entry.mode = zip_uint32_t(st.st_mode);
        return;
    }
#endif
    entry.modified = time_t(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

} // namespace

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
    const Loaded library;
    if (!library.z)
        return library.failed;
    const ZipLibrary &z = *library.z;
    if (!QFileInfo(sourcePath).isFile())
        return failure(ZIP_ER_NOENT, QStringLiteral("No file %1").arg(sourcePath));
    // The pieces are compressed on every core; libzip then writes the
    // archive around the finished stream.
    QString why;
    const std::optional<ParallelDeflate::Compressed> packed =
        ParallelDeflate::compressFile(sourcePath, DeflateLevel, progress, &why);
    if (!packed)
        return failure(ReadFailed, why);
    PackedEntry data(z, *packed);
    readFileFacts(sourcePath, data);

    int code = 0;
    ArchiveCloser guard{z};
    guard.archive = z.zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!guard.archive)
        return fromOpenError(z, code, archivePath);
    zip_source_t *source = z.zip_source_function(guard.archive, &PackedEntry::callback, &data);
    if (!source)
        return fromZipError(z, z.zip_get_error(guard.archive), sourcePath);
    const QByteArray name = entryName.toUtf8();
    if (z.zip_file_add(guard.archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
        z.zip_source_free(source);
        return fromZipError(z, z.zip_get_error(guard.archive), entryName);
    }
    if (z.zip_close(guard.archive) != 0) {
        const Result r = fromZipError(z, z.zip_get_error(guard.archive), archivePath);
        return r; // the guard discards the archive and libzip its scratch file
    }
    guard.archive = nullptr;
    return {};
}

Result verify(const QString &archivePath, const QString &sourcePath, const QString &entryName)
{
    const Loaded library;
    if (!library.z)
        return library.failed;
    const ZipLibrary &z = *library.z;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return failure(ReadFailed, QStringLiteral("Could not read %1").arg(sourcePath));
    const qint64 size = source.size();
    int code = 0;
    ArchiveCloser guard{z};
    guard.archive = z.zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!guard.archive)
        return fromOpenError(z, code, archivePath);
    if (z.zip_get_num_entries(guard.archive, 0) != 1)
        return failure(EntryMismatch, QStringLiteral("%1 does not hold exactly one entry").arg(archivePath));
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_stat_index(guard.archive, 0, 0, &st) != 0)
        return fromZipError(z, z.zip_get_error(guard.archive), archivePath);
    if (QString::fromUtf8(st.name) != entryName || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_CRC)
        || qint64(st.size) != size)
        return failure(EntryMismatch, QStringLiteral("%1 does not match %2").arg(archivePath, sourcePath));
    // Read the stored data back: libzip inflates it and checks it against
    // the stored CRC when the entry ends, and every piece must equal the
    // source's bytes at the same place. Together: the entry holds the
    // source's bytes, and its CRC is theirs.
    zip_file_t *entry = z.zip_fopen_index(guard.archive, 0, 0);
    if (!entry)
        return fromZipError(z, z.zip_get_error(guard.archive), archivePath);
    auto fail = [&](const Result &r) {
        z.zip_fclose(entry);
        return r;
    };
    auto mismatch = [&] {
        return fail(failure(EntryMismatch, QStringLiteral("%1 does not read back as %2").arg(archivePath, sourcePath)));
    };
    QByteArray unpacked(1 << 16, Qt::Uninitialized);
    QByteArray original(unpacked.size(), Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = z.zip_fread(entry, unpacked.data(), zip_uint64_t(unpacked.size()));
        if (n < 0)
            return fail(fromZipError(z, z.zip_file_get_error(entry), archivePath));
        if (n == 0)
            break;
        const qint64 read = source.read(original.data(), n);
        if (read < 0)
            return fail(failure(ReadFailed, QStringLiteral("Could not read %1").arg(sourcePath)));
        if (read != n || std::memcmp(unpacked.constData(), original.constData(), size_t(n)) != 0)
            return mismatch();
    }
    if (!source.atEnd())
        return mismatch();
    z.zip_fclose(entry);
    return {};
}

Result extractFirst(const QString &archivePath, const QString &destinationPath, QString *entryName,
                    const Progress &progress, qint64 maxSize)
{
    const Loaded library;
    if (!library.z)
        return library.failed;
    const ZipLibrary &z = *library.z;
    if (entryName)
        entryName->clear();
    int code = 0;
    ArchiveCloser guard{z};
    guard.archive = z.zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!guard.archive)
        return fromOpenError(z, code, archivePath);
    if (z.zip_get_num_entries(guard.archive, 0) < 1)
        return failure(NoEntry, QStringLiteral("%1 holds no file").arg(archivePath));
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_stat_index(guard.archive, 0, 0, &st) != 0)
        return fromZipError(z, z.zip_get_error(guard.archive), archivePath);
    if (entryName)
        *entryName = bareName(QString::fromUtf8(st.name));
    const qint64 expected = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    auto tooLarge = [&] {
        return failure(TooLarge, QStringLiteral("%1: its content is larger than %2 bytes").arg(archivePath).arg(maxSize));
    };
    if (maxSize >= 0 && (expected < 0 || expected > maxSize))
        return tooLarge();

    zip_file_t *entry = z.zip_fopen_index(guard.archive, 0, 0);
    if (!entry)
        return fromZipError(z, z.zip_get_error(guard.archive), archivePath);
    QFile out(destinationPath);
    auto fail = [&](const Result &r) {
        z.zip_fclose(entry);
        out.close();
        QFile::remove(destinationPath);
        return r;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(failure(WriteFailed, out.errorString()));
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 total = 0;
    int lastPercent = -1;
    for (;;) {
        const zip_int64_t n = z.zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) // also a CRC that does not match once the entry is read
            return fail(fromZipError(z, z.zip_file_get_error(entry), archivePath));
        if (n == 0)
            break;
        if (maxSize >= 0 && total + n > maxSize) // the stored size may lie
            return fail(tooLarge());
        QString why;
        if (!SafeFile::writeAll(out, buffer.constData(), n, &why))
            return fail(failure(WriteFailed, why));
        total += n;
        if (progress && expected > 0) {
            const int percent = int(total * 100 / expected);
            if (percent != lastPercent)
                progress(lastPercent = qBound(0, percent, 100));
        }
    }
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(failure(WriteFailed, out.errorString()));
    if (expected >= 0 && total != expected)
        return fail(failure(EntryMismatch, QStringLiteral("%1: entry size differs").arg(archivePath)));
    if (!SafeFile::flush(destinationPath))
        return fail(failure(WriteFailed, QStringLiteral("The system could not push the data to the disk")));
    z.zip_fclose(entry);
    return {};
}

} // namespace Zip
