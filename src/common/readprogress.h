#pragma once

#include <QString>
#include <functional>

// The read-progress window as the file routines drive it (archive, extract,
// upgrade): shown with a caption, moved on with a percentage and the text
// of its percentage label, and closed. Any member may be left empty; the
// main window fills them with its progress window, tests with recorders.
struct ReadProgress
{
    std::function<void(const QString &caption)> show;
    std::function<void(int percent, const QString &label)> set;
    std::function<void()> hide;

    void begin(const QString &caption) const
    {
        if (show)
            show(caption);
    }
    void step(int percent, const QString &label) const
    {
        if (set)
            set(percent, label);
    }
    void end() const
    {
        if (hide)
            hide();
    }
};
