#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The running time of a ZEF timer as the installer types it: a whole number
// of seconds from 0 to 65000 (the module would take up to 65535 in its two
// bytes; the program keeps to 65000). The text is read with the ordinary
// whole-number conversion (blanks around the digits allowed).
namespace TimerDuration {

constexpr int Maximum = 65000;

// Whether a typed character may go into a duration box: the digits, the
// backspace, and the four characters the boxes have always taken as they
// are (upper-case T, A, P and the space).
bool acceptsCharacter(QChar c);

// The number the text holds, or nothing when the text is not a whole
// number (an empty box, a letter). AppError overflow when it does not fit
// in 32 bits.
std::optional<qint32> value(const QString &text);

// The duration to send: nothing when the number is above Maximum. AppError
// type mismatch when the text is not a whole number from 0 on, overflow
// when it does not fit in 32 bits.
std::optional<quint16> toSend(const QString &text);

} // namespace TimerDuration
