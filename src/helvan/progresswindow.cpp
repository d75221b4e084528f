/*
 * Supplies the do-nothing progress window: one shared instance whose open, advance and close calls
 * have no effect.
 */
#include "helvan/progresswindow.h"

namespace {
class NoProgressWindow : public ProgressWindow
{
public:
    void open(const QString &) override {}
    void advance(int) override {}
    void close() override {}
};
} // namespace

ProgressWindow &ProgressWindow::none()
{
    static NoProgressWindow window;
    return window;
}
