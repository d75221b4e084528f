#pragma once

#include <QString>

// Names read from the customer file are outside input: a damaged or hostile
// file can hold megabytes where a window expects a few characters, and every
// list, tree and box that shows them then stalls. Each name is cut, where
// its row is read, to the longest the program lets the installer type.
namespace NameText {

// Groups, conditions, relays, terminals and steps: what their boxes take
// and what the controller stores.
constexpr int Length = 16;
// QEL Audio module names: their box takes what any text box takes.
constexpr int ModuleLength = 32767;

inline QString bounded(const QString &name, int maxLength = Length)
{
    return name.size() > maxLength ? name.left(maxLength) : name;
}

} // namespace NameText
