#pragma once

#include <QString>

// The names of groups, relays and terminals: at most 16 characters, stored
// exactly as typed (no trimming, no change of case).
namespace NameField {

constexpr int Length = 16;

// False when the text does not fit the name columns.
inline bool fits(const QString &text)
{
    return text.size() <= Length;
}

} // namespace NameField
