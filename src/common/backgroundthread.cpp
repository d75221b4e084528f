/*
 * Implements BackgroundThread's single worker. run() queues each function under one mutex, and the
 * first call starts a detached thread. That thread runs the functions one at a time in queue
 * order, with the lock released during each. m_running and the m_idle condition let waitUntilIdle
 * return only when the queue is empty and nothing is mid-run.
 */
#include "common/backgroundthread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace BackgroundThread {

namespace {

class Worker
{
public:
    // Made on first use and never destroyed: its thread ends with the
    // process.
    static Worker &instance()
    {
        // Never deleted, so the detached thread's mutex, conditions and queue are still there
        // whatever runs at process exit.
        static Worker *worker = new Worker;
        return *worker;
    }

    bool run(std::function<void()> work)
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            try {
                std::thread(&Worker::serve, this).detach();
            } catch (const std::system_error &) {
                return false;
            }
            // Set only after the thread exists, so a failed start is tried again on the next call.
            m_started = true;
        }
        m_queue.push_back(std::move(work));
        m_wake.notify_one();
        return true;
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            // The queue is already empty once the last item is popped, so this flag is what keeps
            // waitUntilIdle waiting until that item has finished.
            m_running = true;
            lock.unlock();
            work();
            lock.lock();
            m_running = false;
            if (m_queue.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_queue;
    bool m_running = false;
    bool m_started = false;
};

} // namespace

bool run(std::function<void()> work)
{
    return Worker::instance().run(std::move(work));
}

void waitUntilIdle()
{
    Worker::instance().waitUntilIdle();
}

} // namespace BackgroundThread
