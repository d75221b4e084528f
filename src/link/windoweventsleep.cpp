/*
 * Waits up to msecs by running a local event loop, which a single-shot precise timer ends, or any
 * signal that wakeUps connects to its quit().
 */
#include "link/windoweventsleep.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace Link {

void sleepRunningWindowEvents(int msecs, const std::function<void(QEventLoop &)> &wakeUps)
{
    if (msecs <= 0)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application object, or on another thread, there is no loop to run, so the thread
    // just sleeps for the whole time.
    if (!app || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(msecs));
        return;
    }
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (wakeUps)
        wakeUps(loop);
    timeout.start(msecs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Link
