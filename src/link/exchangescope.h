#pragma once

#include <QtGlobal>

class QObject;

// One bus exchange started by a click (a button, a menu entry). Over the UDP
// link the transport waits in a nested event loop, so while the click
// handler is still on the stack other clicks, Cancel, the close box and the
// quit menu run too. While a scope lives:
//  - a second exchange started from a click does nothing: refused() is true
//    and the handler returns at once (the transport would refuse the inner
//    call anyway and the handler would report a silent controller);
//  - windows that close are hidden as usual but not deleted: their deletion
//    waits until the last scope has ended, so the handler never writes to a
//    deleted control. A handler whose window closed meanwhile stops at its
//    next step instead of going on with the test.
class ExchangeScope
{
public:
    ExchangeScope();
    ~ExchangeScope();
    ExchangeScope(const ExchangeScope &) = delete;
    ExchangeScope &operator=(const ExchangeScope &) = delete;

    // Another click's exchange is running: do nothing.
    bool refused() const { return m_refused; }

    // Whether an exchange runs now.
    static bool running();
    // Whether the deletion of object (or of a window holding it) was asked
    // while exchanges ran: the window closed under the handler.
    static bool deletionHeld(const QObject *object);

private:
    bool m_refused = false;
};
