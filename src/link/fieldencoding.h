#pragma once

#include <QByteArray>
#include <QString>

// Field encodings of the controllers' records: one place for the byte,
// word, padded-text and BCD rules. A value that does not fit its field
// raises AppError before anything is sent.
namespace FieldEncoding {

constexpr char Space = ' ';
constexpr char Nul = '\0';
constexpr char Ff = '\xFF';

void appendByte(QByteArray &out, qint64 value);                  // 0..255
void appendWord(QByteArray &out, qint64 value, qint64 max = 65535); // low byte first
// Cut after length characters or completed with fill; Windows-1252.
void appendText(QByteArray &out, const QString &text, int length, char fill);
QByteArray text(const QString &text, int length, char fill);
// 0..99 as two decimal digits read as hexadecimal ("45" -> 45h).
quint8 bcd(qint64 value);

// Keypad code digits: 8 positions, below "0" gives 15, otherwise code - 48.
void appendKeypadCode(QByteArray &out, const QString &code);

// Reading answers: a byte that is not there is an invalid-argument error.
quint8 byteAt(const QByteArray &answer, int position); // 1-based
// Text made of the bytes that are there in [from, to] (1-based, inclusive).
QString textAt(const QByteArray &answer, int from, int to);

} // namespace FieldEncoding
