#pragma once

#include <QString>
#include <QtGlobal>

// Reading numbers out of texts the way stored settings and list pieces have
// always been read: blanks around the number are allowed, halves round to
// the even neighbour, and a value that does not fit raises an error.
namespace Numbers {

// Rounds to the nearest whole number, halves to the even one.
double roundHalfEven(double value);

// Strict conversions of a whole text: AppError type mismatch when the text
// is not a number, AppError overflow when it is out of range.
quint8 toByte(const QString &text);
qint16 toInt16(const QString &text);
qint32 toInt32(const QString &text);
double toDouble(const QString &text);

// Lenient reader: leading and embedded blanks are skipped, reading stops at
// the first character that does not continue the number, no number gives 0.
// Accepts "&H" hexadecimal and "&O" octal prefixes and an exponent.
double val(const QString &text);

} // namespace Numbers
