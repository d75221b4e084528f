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
// QEL Audio names: module and command names are typed into text boxes,
// which take what any text box takes; input and output names are typed
// into a grid cell that sets no limit, and are read back as long as the
// module and command names.
constexpr int TextBoxLength = 32767;

// The cut never leaves the first half of a character of two UTF-16 units.
inline QString bounded(const QString &name, int maxLength = Length)
{
    if (name.size() <= maxLength)
        return name;
    const bool splitsPair = maxLength > 0 && name.at(maxLength - 1).isHighSurrogate();
    return name.left(splitsPair ? maxLength - 1 : maxLength);
}

// A name column as a SELECT lists it, cut by SQLite before it is copied
// out of the file and kept under its own name: "substr([Nom], 1, 16) AS [Nom]".
// SQLite counts characters where the program counts UTF-16 units, so the
// value read still goes through bounded().
inline QString selected(const QString &column, int maxLength = Length)
{
    return QStringLiteral("substr(%1, 1, %2) AS %1").arg(column).arg(maxLength);
}

} // namespace NameText
