#include "common/fileremoval.h"

#include "common/backgroundthread.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileRemoval {

#ifdef Q_OS_UNIX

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
    // The close of the last reference frees the blocks: on the background
    // thread, or here when there is none to be had.
    if (descriptor >= 0 && !BackgroundThread::run([descriptor] { ::close(descriptor); }))
        ::close(descriptor);
    return true;
}

void waitUntilFreed()
{
    BackgroundThread::waitUntilIdle();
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
