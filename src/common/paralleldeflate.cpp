#include "common/paralleldeflate.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <zlib.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace ParallelDeflate {

namespace {

constexpr qint64 WindowSize = 32 * 1024; // what deflate can refer back to

// Helpers beside the calling thread, which compresses pieces too. Their
// threads stay ready (blocked, using no processor) between closes: starting
// threads anew would cost more than the work they share.
struct HelperPool : QThreadPool
{
    HelperPool()
    {
        setExpiryTimeout(-1);
        setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    }
};

QThreadPool &helpers()
{
    static HelperPool pool;
    return pool;
}

std::atomic<int> helperLimit{-1};

// One compression: the pieces, who takes which, and what came out.
struct Job
{
    QString path;
    // Closed and destroyed by the caller, on its thread, once every piece
    // is done: a helper that starts late never touches it.
    std::unique_ptr<QFile> file;
    qint64 size = 0;
    int level = 1;
    int pieces = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    QMutex errorLock;
    QString error;
    std::vector<QByteArray> output;
    std::vector<quint32> crcs;

    void fail(const QString &why)
    {
        QMutexLocker lock(&errorLock);
        if (!failed.exchange(true))
            error = why;
    }
};

// A thread's deflate state and read buffer, kept from one piece to the next.
struct Deflater
{
    z_stream stream{};
    int level = -1;
    QByteArray input;

    ~Deflater()
    {
        if (level >= 0)
            deflateEnd(&stream);
    }
    bool prepare(int wanted)
    {
        if (level == wanted)
            return deflateReset(&stream) == Z_OK;
        if (level >= 0)
            deflateEnd(&stream);
        level = -1;
        stream = z_stream{};
        if (deflateInit2(&stream, wanted, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        level = wanted;
        return true;
    }
};

// Reads length bytes at offset; false when the file ends first or fails.
bool readAt(Job &job, char *to, qint64 offset, qint64 length)
{
#ifdef Q_OS_UNIX
    const int fd = job.file->handle();
    while (length > 0) {
        const ssize_t n = ::pread(fd, to, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        to += n;
        offset += n;
        length -= n;
    }
    return true;
#else
    static QMutex lock;
    QMutexLocker locked(&lock);
    return job.file->seek(offset) && job.file->read(to, length) == length;
#endif
}

void compressPiece(Job &job, int index)
{
    thread_local Deflater deflater;
    const qint64 start = qint64(index) * PieceSize;
    const qint64 length = std::min(PieceSize, job.size - start);
    const qint64 window = std::min(WindowSize, start);
    const bool last = index == job.pieces - 1;

    QByteArray &input = deflater.input;
    if (input.size() < window + length)
        input.resize(WindowSize + PieceSize);
    if (!readAt(job, input.data(), start - window, window + length)) {
        job.fail(QStringLiteral("Could not read %1 whole").arg(job.path));
        return;
    }
    z_stream &z = deflater.stream;
    if (!deflater.prepare(job.level)
        || (window > 0
            && deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(input.constData()), uInt(window)) != Z_OK)) {
        job.fail(QStringLiteral("Could not start compressing %1").arg(job.path));
        return;
    }
    const auto *data = reinterpret_cast<const Bytef *>(input.constData() + window);
    job.crcs[size_t(index)] = quint32(crc32(0, data, uInt(length)));

    QByteArray &out = job.output[size_t(index)];
    out.resize(qsizetype(deflateBound(&z, uLong(length))) + 16);
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = uInt(length);
    qsizetype produced = 0;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = out.size() - qsizetype(z.avail_out);
        if (rc == Z_STREAM_ERROR) {
            job.fail(QStringLiteral("Could not compress %1").arg(job.path));
            return;
        }
        // Done when the stream is closed (last piece) or the flush has
        // left room in the buffer (every other piece).
        if (last ? rc == Z_STREAM_END : (z.avail_in == 0 && z.avail_out > 0))
            break;
        out.resize(out.size() * 2);
    }
    out.resize(produced);
}

// Takes pieces until none is left. A piece taken is always counted done,
// also after a failure elsewhere, so that the caller's wait ends and nobody
// reads the file after it.
void work(Job &job, const std::function<void()> &afterPiece = {})
{
    for (;;) {
        const int index = job.next.fetch_add(1);
        if (index >= job.pieces)
            return;
        if (!job.failed)
            compressPiece(job, index);
        if (job.done.fetch_add(1) + 1 == job.pieces)
            job.done.notify_all();
        if (afterPiece)
            afterPiece();
    }
}

} // namespace

std::optional<Compressed> compressFile(const QString &path, int level, const std::function<void(int)> &progress,
                                       QString *error)
{
    auto job = std::make_shared<Job>();
    job->path = path;
    job->file = std::make_unique<QFile>(path);
    if (!job->file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Could not read %1: %2").arg(path, job->file->errorString());
        return std::nullopt;
    }
    job->size = job->file->size();
    job->level = level;
    job->pieces = int(std::max<qint64>(1, (job->size + PieceSize - 1) / PieceSize));
    job->output.resize(size_t(job->pieces));
    job->crcs.resize(size_t(job->pieces));

    // Helpers that start late find nothing left to take; the job stays
    // alive for them through their own reference.
    QThreadPool &pool = helpers();
    int helperCount = std::min(job->pieces - 1, pool.maxThreadCount());
    if (const int limit = helperLimit.load(); limit >= 0)
        helperCount = std::min(helperCount, limit);
    for (int i = 0; i < helperCount; ++i)
        pool.start([job] { work(*job); });

    int reported = -1;
    auto report = [&] {
        const int percent = int(qint64(job->done.load()) * 100 / job->pieces);
        if (progress && percent > reported)
            progress(reported = percent);
    };
    work(*job, report);
    for (int done = job->done.load(); done < job->pieces; done = job->done.load())
        job->done.wait(done);
    job->file.reset(); // every piece is done: nobody reads it any more
    report();

    if (job->failed) {
        if (error)
            *error = job->error;
        return std::nullopt;
    }
    Compressed result;
    result.size = job->size;
    qsizetype total = 0;
    for (const QByteArray &piece : job->output)
        total += piece.size();
    result.data.reserve(total);
    uLong crc = crc32(0, nullptr, 0);
    for (int i = 0; i < job->pieces; ++i) {
        result.data.append(job->output[size_t(i)]);
        const qint64 start = qint64(i) * PieceSize;
        crc = crc32_combine(crc, job->crcs[size_t(i)], z_off_t(std::min(PieceSize, job->size - start)));
    }
    result.crc = quint32(crc);
    return result;
}

void limitHelpers(int count)
{
    helperLimit = count;
}

} // namespace ParallelDeflate
