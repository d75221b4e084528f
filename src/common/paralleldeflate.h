#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Raw deflate of a file's bytes (the form a zip entry stores), compressed in
// pieces side by side on the machine's cores, as pigz does: each piece after
// the first is compressed with the 32 KiB before it as its dictionary, and
// each but the last ends on a byte boundary (a sync flush) without closing
// the stream. Joined in order, the pieces are one deflate stream that any
// inflater reads back to the file's bytes.
//
// The pieces have a fixed size, so the same bytes give the same stream on
// every machine, whatever its number of cores.
namespace ParallelDeflate {

constexpr qint64 PieceSize = 64 * 1024;

struct Compressed
{
    QByteArray data;   // the raw deflate stream
    quint32 crc = 0;   // CRC-32 of the file's bytes
    qint64 size = 0;   // the file's size
};

// Compresses the file at path with zlib's level (1..9). Progress is called on
// the calling thread with percentages 0..100 as pieces are done. Returns
// nothing when the file cannot be read whole (error says why).
std::optional<Compressed> compressFile(const QString &path, int level, const std::function<void(int)> &progress = {},
                                       QString *error = nullptr);

// For measurements and tests: at most count threads help the caller from
// now on (0: the caller compresses alone); a negative count lifts the limit
// (one thread per further core, the default).
void limitHelpers(int count);

} // namespace ParallelDeflate
