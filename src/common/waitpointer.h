#pragma once

// The mouse pointer while the program works: the wait pointer (the
// hourglass) and the way back to the normal pointer. Logic code uses only
// this; the windows install the screen's pointer at start-up
// (WidgetUi::install). Until then the pointer is only counted, so logic runs
// without a widget application.
//
//   {
//       WaitPointer wait;   // the wait pointer until the end of the block
//       ...
//   }
//
// A WaitPointer takes away only the wait pointer it showed: an override the
// caller set stays. WaitPointer::restoreNormal() is the one "back to the
// normal pointer" of the program: every wait pointer shown so far goes, as
// after an error report.
class WaitPointer
{
public:
    WaitPointer();
    ~WaitPointer();
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;

    // Shows the wait pointer for a wait that spans several routines and
    // ends with restoreNormal(): a pointer already overridden becomes the
    // wait pointer, otherwise one is shown.
    static void show();
    // Back to the normal pointer, however many were stacked.
    static void restoreNormal();

    // The pointer the program shows, as a stack of overrides.
    class Screen
    {
    public:
        virtual ~Screen() = default;
        virtual void pushWait() = 0;
        virtual void pop() = 0;
        virtual void changeTopToWait() = 0;
        virtual bool overridden() const = 0;
    };
    // nullptr restores the default, which only counts.
    static void setScreen(Screen *screen);

private:
    unsigned m_generation;
};
