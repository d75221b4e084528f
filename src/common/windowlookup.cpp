/*
 * Stores the installed window source; topLevelWindows() calls it each time and gives an empty list
 * while none is set.
 */
#include "common/windowlookup.h"

namespace WindowLookup {

namespace {
std::function<QList<QObject *>()> &source()
{
    static std::function<QList<QObject *>()> s;
    return s;
}
} // namespace

QList<QObject *> topLevelWindows()
{
    return source() ? source()() : QList<QObject *>();
}

void setTopLevelWindowsSource(std::function<QList<QObject *>()> s)
{
    source() = std::move(s);
}

} // namespace WindowLookup
