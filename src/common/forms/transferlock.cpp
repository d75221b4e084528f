/*
 * Keeps one shared list of tracked windows and locks them while TransferRunning reports a
 * transfer. Locking records whether each window was already disabled on its own, disables it,
 * pauses its running timers and installs an application-wide event filter. The filter swallows
 * further timer ticks and refuses closes from the window system inside locked windows. Unlocking
 * removes the filter, re-enables only the windows that were not disabled before, and restarts the
 * paused timers.
 */
#include "common/forms/transferlock.h"

#include "common/transferrunning.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class LockedWindows : public QObject
{
public:
    // A transfer already running when the list is first built is locked here; later starts and
    // ends arrive through the changed signal.
    LockedWindows()
    {
        connect(&TransferRunning::instance(), &TransferRunning::changed, this, [this](bool running) {
            if (running)
                lock();
            else
                unlock();
        });
        if (TransferRunning::active())
            lock();
    }

    void track(QWidget *window)
    {
        // A window tracked twice is ignored, so it never gets a second lock entry.
        for (const QPointer<QWidget> &known : std::as_const(m_windows)) {
            if (known == window)
                return;
        }
        // QPointer nulls entries for destroyed windows; dropping them here keeps the list from
        // growing as windows come and go.
        m_windows.removeAll(QPointer<QWidget>());
        m_windows.append(window);
        if (m_locking)
            lockWindow(window);
    }

    bool isLocked(const QWidget *window) const
    {
        // False whenever no transfer runs, even for tracked windows.
        return m_locking && holds(window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Timer:
            // A timer started again meanwhile (by its own tick, say) is
            // paused at its first tick.
            if (auto *timer = qobject_cast<QTimer *>(watched); timer && holds(timer)) {
                pause(timer);
                // Returning true eats the tick, so the timer does not emit timeout.
                return true;
            }
            return false;
        case QEvent::Close:
            // Only the locked windows themselves are checked, not their children, and only
            // spontaneous closes (close box, system menu); a close the program calls itself still
            // goes through.
            if (event->spontaneous() && isLockedWindow(watched)) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    struct Locked
    {
        QPointer<QWidget> window;
        // Read from WA_ForceDisabled: set when the window was disabled on its own and not through
        // a parent, and then unlock leaves it disabled.
        bool disabledBefore;
    };

    void lock()
    {
        // Guards against installing the filter twice and recording windows again.
        if (m_locking)
            return;
        m_locking = true;
        for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
            if (window)
                lockWindow(window);
        }
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

    void lockWindow(QWidget *window)
    {
        // Must be read before setEnabled(false), which sets this attribute itself.
        m_locked.append({window, window->testAttribute(Qt::WA_ForceDisabled)});
        window->setEnabled(false);
        // findChildren searches recursively, so timers of child windows pause too.
        const QList<QTimer *> timers = window->findChildren<QTimer *>();
        for (QTimer *timer : timers) {
            if (timer->isActive())
                pause(timer);
        }
    }

    void pause(QTimer *timer)
    {
        timer->stop();
        // Stopped every time, but listed once, so unlock starts it once.
        for (const QPointer<QTimer> &paused : std::as_const(m_paused)) {
            if (paused == timer)
                return;
        }
        m_paused.append(timer);
    }

    void unlock()
    {
        if (!m_locking)
            return;
        m_locking = false;
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
        // Exchanged first, so the next lock starts from empty lists.
        const QList<Locked> locked = std::exchange(m_locked, {});
        for (const Locked &entry : locked) {
            if (entry.window && !entry.disabledBefore)
                entry.window->setEnabled(true);
        }
        const QList<QPointer<QTimer>> paused = std::exchange(m_paused, {});
        for (const QPointer<QTimer> &timer : paused) {
            // start() restarts with the full interval, not with the time that was left.
            if (timer)
                timer->start();
        }
    }

    bool isLockedWindow(const QObject *object) const
    {
        for (const Locked &entry : m_locked) {
            if (entry.window == object)
                return true;
        }
        return false;
    }

    // Whether object is a locked window or lies inside one.
    bool holds(const QObject *object) const
    {
        // Walks up the parent chain, so anything nested in a locked window counts.
        for (const QObject *o = object; o; o = o->parent()) {
            if (isLockedWindow(o))
                return true;
        }
        return false;
    }

    QList<QPointer<QWidget>> m_windows;
    QList<Locked> m_locked;
    QList<QPointer<QTimer>> m_paused;
    bool m_locking = false;
};

LockedWindows &lockedWindows()
{
    // Built on first call; every caller shares this one instance.
    static LockedWindows windows;
    return windows;
}

} // namespace

namespace TransferLock {

void track(QWidget *window)
{
    if (window)
        lockedWindows().track(window);
}

bool isLocked(const QWidget *window)
{
    return lockedWindows().isLocked(window);
}

} // namespace TransferLock
