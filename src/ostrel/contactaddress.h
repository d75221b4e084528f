#pragma once

#include <QString>

// The tidying of the address at which the PC contacts the interface, done
// when its box loses the focus. A text that begins with a digit is taken as
// a dotted numeric address: spaces at both ends go, each of the first four
// numbers loses its leading zeros and is cut to three characters, and
// anything after the fourth number goes. Any other text is a host name and
// stays as typed.
namespace ContactAddress {

enum class Verdict {
    Fine,      // nothing to say
    Shortened, // a number had more than three characters
    Invalid,   // two dots in a row, or fewer than four numbers
};

struct Tidied
{
    QString text;
    Verdict verdict = Verdict::Fine;
};

Tidied tidy(const QString &typed);

} // namespace ContactAddress
