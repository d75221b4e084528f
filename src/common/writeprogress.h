#pragma once

#include <QString>

// The write-progress window as code without windows drives it: shown when
// it is not, a step label, a bar with its percentage, closed at the end.
// The forms libraries implement it over the shared progress window; tests
// record what it was asked.
class WriteProgress
{
public:
    virtual ~WriteProgress() = default;
    virtual bool isShown() const = 0;
    // Loads the window when it is not shown.
    virtual void show() = 0;
    virtual void setStep(const QString &text) = 0;
    // The window's title; progresses that show none ignore it.
    virtual void setCaption(const QString &) {}
    // Bar and percentage label ("p%"), repainted at once.
    virtual void setPercent(int percent) = 0;
    // Unloads the window; the next show() loads a fresh one.
    virtual void close() = 0;
};

// A progress that shows nothing (no window system, or nobody watching).
class NoWriteProgress : public WriteProgress
{
public:
    bool isShown() const override { return m_shown; }
    void show() override { m_shown = true; }
    void setStep(const QString &) override {}
    void setPercent(int) override {}
    void close() override { m_shown = false; }

private:
    bool m_shown = false;
};
