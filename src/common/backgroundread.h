#pragma once

#include "common/backgroundthread.h"
#include "common/filestamp.h"

#include <QString>

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

// A value read from a file on the background thread (BackgroundThread), for
// a caller that will need it a little later and has other work meanwhile
// (the start-up builds its main window while its databases are read). The caller takes the
// value when it needs it, waiting for the end of the read if need be; a
// value of another file, of a file changed since, or a read that failed is
// not given, and the caller reads as it always does. A value is taken once.
//
// The reading function runs on the other thread: it must touch nothing
// shared, and gives no value when it fails.
template <typename T>
class BackgroundRead
{
public:
    using Reader = std::function<std::optional<T>(const QString &path)>;

    // Starts the read unless one is under way or not taken yet. Without a
    // thread to be had, nothing is read.
    void start(const QString &path, Reader read)
    {
        if (m_pending.valid())
            return;
        auto task = std::make_shared<std::packaged_task<Read()>>([path, read = std::move(read)] {
            Read r{path, FileStamp::of(path), std::nullopt};
            r.value = read(path);
            return r;
        });
        std::future<Read> pending = task->get_future();
        if (BackgroundThread::run([task] { (*task)(); }))
            m_pending = std::move(pending);
    }

    // The value read when it is that of path as the file is now.
    std::optional<T> take(const QString &path)
    {
        if (!m_pending.valid())
            return std::nullopt;
        try {
            Read r = m_pending.get();
            if (r.value && r.path == path && r.stamp == FileStamp::of(path))
                return std::move(r.value);
        } catch (const std::exception &) {
        }
        return std::nullopt;
    }

    // Waits for a read under way (before what it uses goes away); its value
    // stays to be taken.
    void wait()
    {
        if (m_pending.valid())
            m_pending.wait();
    }

    // Drops the value, waiting for the read if need be.
    void drop()
    {
        wait();
        m_pending = {};
    }

private:
    struct Read
    {
        QString path;
        FileStamp stamp;
        std::optional<T> value;
    };
    std::future<Read> m_pending;
};
