#include "common/backgroundflush.h"

#include "common/safefile.h"

#include <system_error>

BackgroundFlush::BackgroundFlush(const QString &path)
    : m_path(path)
{
    try {
        m_thread = std::thread([this] { m_flushed = SafeFile::flush(m_path); });
    } catch (const std::system_error &) {
        // No thread to be had: the flush runs here, before the checking.
        m_flushed = SafeFile::flush(m_path);
    }
}

BackgroundFlush::~BackgroundFlush()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundFlush::wait()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_flushed;
}
