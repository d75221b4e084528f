/*
 * Holds the remembered status panel texts and the three sinks in one function-local static, so
 * they exist before the main window installs anything.
 */
#include "common/uihooks.h"

#include <array>

namespace {
struct Hooks
{
    // Six slots so that panels 1 to 5 index directly; slot 0 stays unused.
    std::array<QString, 6> panels;
    std::function<void(int, const QString &)> statusSink;
    std::function<void(const QString &)> debugSink;
    std::function<void()> unloadMainWindowSink;
};

Hooks &hooks()
{
    static Hooks h;
    return h;
}
} // namespace

namespace UiHooks {

void setStatusPanel(int panel, const QString &text)
{
    // A panel outside 1 to 5 is ignored, neither stored nor passed to the sink.
    if (panel < 1 || panel > 5)
        return;
    hooks().panels[panel] = text;
    // The text is kept even with no sink, so statusPanel returns it later.
    if (hooks().statusSink)
        hooks().statusSink(panel, text);
}

QString statusPanel(int panel)
{
    return panel >= 1 && panel <= 5 ? hooks().panels[panel] : QString();
}

void setStatusSink(std::function<void(int, const QString &)> sink)
{
    hooks().statusSink = std::move(sink);
}

void setDebugSink(std::function<void(const QString &)> sink)
{
    hooks().debugSink = std::move(sink);
}

void unloadMainWindow()
{
    if (hooks().unloadMainWindowSink)
        hooks().unloadMainWindowSink();
}

void setUnloadMainWindowSink(std::function<void()> sink)
{
    hooks().unloadMainWindowSink = std::move(sink);
}

} // namespace UiHooks

void AfficheDebug(const QString &text)
{
    if (hooks().debugSink)
        hooks().debugSink(text);
}
