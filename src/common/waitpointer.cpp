#include "common/waitpointer.h"

namespace {

// Without windows: the overrides are only counted.
class CountingScreen : public WaitPointer::Screen
{
public:
    void pushWait() override { ++m_depth; }
    void pop() override
    {
        if (m_depth > 0)
            --m_depth;
    }
    void changeTopToWait() override {}
    bool overridden() const override { return m_depth > 0; }

private:
    int m_depth = 0;
};

WaitPointer::Screen *&installed()
{
    static WaitPointer::Screen *screen = nullptr;
    return screen;
}

WaitPointer::Screen &screen()
{
    static CountingScreen counting;
    return installed() ? *installed() : counting;
}

// Each restoreNormal() starts a new generation: a WaitPointer of an older
// one has nothing left to take away.
unsigned &generation()
{
    static unsigned value = 0;
    return value;
}

} // namespace

WaitPointer::WaitPointer()
    : m_generation(generation())
{
    screen().pushWait();
}

WaitPointer::~WaitPointer()
{
    if (m_generation == generation())
        screen().pop();
}

void WaitPointer::show()
{
    if (screen().overridden())
        screen().changeTopToWait();
    else
        screen().pushWait();
}

void WaitPointer::restoreNormal()
{
    ++generation();
    while (screen().overridden())
        screen().pop();
}

void WaitPointer::setScreen(Screen *s)
{
    installed() = s;
}
