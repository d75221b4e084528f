#pragma once

#include <QByteArray>
#include <QString>

#include <thread>

// Pushes one file to the disk on a thread of its own, so that the caller
// can check the file meanwhile: the wait for the disk and the checking run
// at the same time. wait() returns what SafeFile::flush would have. The
// thread never outlives its owner: the destructor waits for it too (an
// exception or an early return between the start and wait()).
class BackgroundFlush
{
public:
    explicit BackgroundFlush(const QString &path);
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush &) = delete;
    BackgroundFlush &operator=(const BackgroundFlush &) = delete;

    // Waits for the flush; true when the system took the file's content.
    bool wait();

private:
    QString m_path;
    bool m_flushed = false;
    std::thread m_thread;
};
