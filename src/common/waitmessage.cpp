/*
 * Keeps the installed waiting window in a function-local pointer. instance() falls back to a
 * window that does nothing, so logic code can drive one even when none is installed.
 */
#include "common/waitmessage.h"

namespace {

class NoWaitMessage : public WaitMessage
{
public:
    void show() override {}
    void setMessage(const QString &) override {}
    void advance(int) override {}
    void close() override {}
};

WaitMessage *&current()
{
    static WaitMessage *message = nullptr;
    return message;
}

} // namespace

WaitMessage &WaitMessage::instance()
{
    static NoWaitMessage none;
    return current() ? *current() : none;
}

void WaitMessage::setInstance(WaitMessage *message)
{
    current() = message;
}
