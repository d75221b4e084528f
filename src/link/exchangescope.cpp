/*
 * Lets click handlers run a bus exchange without a second one starting inside it and without their
 * windows being deleted under them. A static counter tracks the running scope; the first scope
 * installs one application-wide event filter that swallows DeferredDelete events of widgets and
 * records the objects. When that scope ends the filter is removed and each recorded object that
 * still exists gets deleteLater again, so its deletion happens then.
 */
#include "link/exchangescope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <utility>

namespace {

// Holds back the deletion of widgets while an exchange runs and hands it
// back when the last one ends.
class DeletionHold : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Non-widget objects and every other event pass through untouched.
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType())
            return false;
        if (!isHeld(watched))
            m_held.append(watched);
        // Returning true consumes the event, so the widget stays alive until release() posts its
        // deletion again.
        return true;
    }

    bool isHeld(const QObject *object) const
    {
        for (const QPointer<QObject> &held : m_held) {
            // An object counts as held when it or any ancestor was recorded, so a control inside a
            // closed window answers true.
            for (const QObject *o = object; o; o = o->parent()) {
                if (held == o)
                    return true;
            }
        }
        return false;
    }

    void release()
    {
        // Emptying the list first leaves the next exchange starting with nothing held; pointers
        // whose objects were deleted meanwhile read null and are skipped.
        const QList<QPointer<QObject>> held = std::exchange(m_held, {});
        for (const QPointer<QObject> &object : held) {
            if (object)
                object->deleteLater();
        }
    }

private:
    QList<QPointer<QObject>> m_held;
};

int s_running = 0;

DeletionHold &hold()
{
    static DeletionHold filter;
    return filter;
}

} // namespace

ExchangeScope::ExchangeScope()
{
    // A refused scope never touches the counter, so its destructor returns before decrementing.
    if (s_running > 0) {
        m_refused = true;
        return;
    }
    ++s_running;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(&hold());
}

ExchangeScope::~ExchangeScope()
{
    if (m_refused)
        return;
    // Only the end of the last running scope removes the filter and releases the held deletions.
    if (--s_running > 0)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(&hold());
    hold().release();
}

bool ExchangeScope::running()
{
    return s_running > 0;
}

bool ExchangeScope::deletionHeld(const QObject *object)
{
    return object && hold().isHeld(object);
}
