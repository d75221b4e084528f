#pragma once

#include <QString>

// The waiting window of the connected mode (a message and a bar from 0 to
// 100) as its routines see it. The window library gives the real one; the
// default does nothing, for code run without windows.
class ProgressWindow
{
public:
    virtual ~ProgressWindow() = default;
    // Shows the window (keeping its bar when it is still open), sets the
    // message and lets pending window events run so that it is drawn.
    virtual void open(const QString &message) = 0;
    // One step out of n: the step is 100 / n (whole part); a bar that would
    // pass 100 starts again from 0 first.
    virtual void advance(int n) = 0;
    // Closes the window and lets pending window events run.
    virtual void close() = 0;

    static ProgressWindow &none();
};
