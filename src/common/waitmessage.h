#pragma once

#include <QString>

// The small waiting window of the bus searches (one message and a bar from
// 0 to 100) as logic code drives it. The windows install the real one
// (FrmMessage) at start-up; without it nothing is shown.
class WaitMessage
{
public:
    virtual ~WaitMessage() = default;
    // Shows the window without waiting for it (a fresh one starts at 0).
    virtual void show() = 0;
    virtual void setMessage(const QString &text) = 0;
    // One progress step out of n.
    virtual void advance(int n) = 0;
    // Unloads the window.
    virtual void close() = 0;

    static WaitMessage &instance();
    static void setInstance(WaitMessage *message); // nullptr restores the default
};
