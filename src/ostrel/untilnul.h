#pragma once

#include <QString>

// A text as a text box shows it: up to its first NUL character (the
// module pads some of its fields with NUL bytes).
inline QString untilNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}
