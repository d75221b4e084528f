#pragma once

#include <QByteArray>
#include <QString>

// The relay-mask block of a group: 16 bytes for the 128-character relay
// selection, byte i for QEL module i + 1, bit j for relay j + 1, set when
// character 8i + j + 1 is "1". Every character counts as the digit it is;
// a selection shorter than 128 characters raises AppError 5, a character
// that is no digit AppError 13, a byte whose weighted digits pass 255
// AppError 6.
namespace RelayMask {

constexpr int Modules = 16;
constexpr int SelectionLength = Modules * 8;

QByteArray block(const QString &sortieActivee);

} // namespace RelayMask
