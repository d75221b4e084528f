#include "common/fileremoval.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileRemoval {

#ifdef Q_OS_UNIX
namespace {

// Closes the descriptors of removed files, the last reference to each, on
// its own thread: the system frees the blocks during that close.
class Releaser
{
public:
    // Made on first use and never destroyed: its thread ends with the
    // process, which closes whatever is still queued.
    static Releaser &instance()
    {
        static Releaser *releaser = new Releaser;
        return *releaser;
    }

    void release(int descriptor)
    {
        std::unique_lock lock(m_mutex);
        if (!m_started && !start()) {
            lock.unlock();
            ::close(descriptor);
            return;
        }
        m_queued.push_back(descriptor);
        m_wake.notify_one();
    }

    void waitUntilFreed()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queued.empty() && !m_closing; });
    }

private:
    bool start()
    {
        try {
            std::thread(&Releaser::run, this).detach();
        } catch (const std::system_error &) {
            return false; // no thread to be had: the caller closes at once
        }
        m_started = true;
        return true;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queued.empty(); });
            std::vector<int> batch;
            batch.swap(m_queued);
            m_closing = true;
            lock.unlock();
            for (const int descriptor : batch)
                ::close(descriptor);
            lock.lock();
            m_closing = false;
            if (m_queued.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<int> m_queued;
    bool m_closing = false;
    bool m_started = false;
};

} // namespace

bool remove(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status{};
    if (::lstat(name.constData(), &status) != 0)
        return false;
    // Only a regular file is held open: opening anything else (a device, a
    // pipe) could do something, and a link is removed as a name.
    const int descriptor =
        S_ISREG(status.st_mode) ? ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1;
    if (::unlink(name.constData()) != 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    if (descriptor >= 0)
        Releaser::instance().release(descriptor);
    return true;
}

void waitUntilFreed()
{
    Releaser::instance().waitUntilFreed();
}

#else

bool remove(const QString &path)
{
    return QFile::remove(path);
}

void waitUntilFreed()
{
}

#endif

} // namespace FileRemoval
