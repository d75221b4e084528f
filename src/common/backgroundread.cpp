/*
 * Runs queued work on one thread that starts on first use. runInBackground hands each function to
 * a single static instance. Its thread takes the functions in arrival order and sleeps while the
 * queue is empty. The instance's destructor, run as the program ends, sets the stop flag, wakes
 * the thread and joins it.
 */
#include "common/backgroundread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The thread, made on first use; it waits (using no processor) while there
// is nothing to run, and is stopped and joined as the program ends.
class BackgroundThread
{
public:
    static BackgroundThread &instance()
    {
        static BackgroundThread thread;
        return thread;
    }

    bool run(std::function<void()> work)
    {
        std::unique_lock lock(m_mutex);
        // The thread is started under the lock on the first call. If it cannot be created, the
        // work is not queued and false tells the caller to do it itself.
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread(&BackgroundThread::serve, this);
            } catch (const std::system_error &) {
                return false;
            }
        }
        m_queue.push_back(std::move(work));
        m_wake.notify_one();
        return true;
    }

    ~BackgroundThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The thread returns only once the queue is empty, so work queued before stopping
            // still runs before the join completes.
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            // The lock is released while the work runs, so run() can queue more in the meantime.
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

bool runInBackground(std::function<void()> work)
{
    return BackgroundThread::instance().run(std::move(work));
}
