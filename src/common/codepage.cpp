/*
 * Converts between Windows-1252 bytes and Unicode one character at a time. Bytes outside
 * 0x80..0x9F map to the code point of the same value. Bytes in that range go through HighTable, in
 * both directions.
 */
#include "common/codepage.h"

#include <array>

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five unassigned codes, which map
// to the C1 control of the same value as Windows itself does.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

} // namespace

namespace Codepage {

QChar toUnicode(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    // An unassigned byte such as 0x81 has a zero slot and falls through to U+0081.
    if (b >= 0x80 && b <= 0x9F && HighTable[b - 0x80] != 0)
        return QChar(HighTable[b - 0x80]);
    return QChar(char16_t(b));
}

char fromUnicode(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII and 0xA0..0xFF are the same value in both encodings and pass through as that byte.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // A linear search of the 32 slots: U+20AC is found at index 0 and gives byte 0x80. U+0081
    // matches the zero slot at index 1 and gives 0x81, so those bytes survive a round trip.
    for (int i = 0; i < 32; ++i) {
        if (HighTable[i] == u)
            return static_cast<char>(0x80 + i);
        if (HighTable[i] == 0 && u == 0x80 + i)
            return static_cast<char>(u);
    }
    // Anything else, such as U+4E00, has no byte in this code page.
    return '?';
}

QByteArray fromUnicode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(fromUnicode(c));
    return out;
}

QString toUnicode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(toUnicode(b));
    return out;
}

} // namespace Codepage
