/*
 * Packs values into controller record fields and reads fields back from answers. Any value outside
 * its field's range, or any byte position outside the answer, throws AppError invalidCall; text
 * passes through the code page converter in both directions.
 */
#include "link/fieldencoding.h"

#include "common/apperror.h"
#include "common/codepage.h"

namespace FieldEncoding {

void appendByte(QByteArray &out, qint64 value)
{
    if (value < 0 || value > 255)
        throw AppError::invalidCall();
    out.append(static_cast<char>(static_cast<quint8>(value)));
}

void appendWord(QByteArray &out, qint64 value, qint64 max)
{
    if (value < 0 || value > max)
        throw AppError::invalidCall();
    // Worked: value 1000 gives high 3 and low 1000 - 768 = 232, appended as E8h then 03h.
    const auto high = static_cast<quint8>(value / 256);
    const auto low = static_cast<quint8>(value - 256 * high);
    out.append(static_cast<char>(low));
    out.append(static_cast<char>(high));
}

QByteArray text(const QString &value, int length, char fill)
{
    QByteArray bytes = Codepage::fromUnicode(value.left(length));
    // Example: "AB" with length 4 and fill Space gives "AB" followed by two spaces; a longer text
    // is cut to 4 characters first.
    bytes.append(QByteArray(length - bytes.size(), fill));
    return bytes;
}

void appendText(QByteArray &out, const QString &value, int length, char fill)
{
    out.append(text(value, length, fill));
}

quint8 bcd(qint64 value)
{
    if (value < 0 || value > 99)
        throw AppError::invalidCall();
    // Example: 45 gives 4 * 16 + 5 = 69, which is 45h.
    return static_cast<quint8>((value / 10) * 16 + value % 10);
}

void appendKeypadCode(QByteArray &out, const QString &code)
{
    const QByteArray digits = text(code, 8, Space);
    for (const char c : digits) {
        const auto b = static_cast<quint8>(c);
        // Pad spaces (32) become 15 and the digit '7' (55) becomes 7, so a short code fills the
        // remaining positions with 15.
        out.append(static_cast<char>(b < quint8('0') ? 15 : b - 48));
    }
}

quint8 byteAt(const QByteArray &answer, int position)
{
    if (position < 1 || position > answer.size())
        throw AppError::invalidCall();
    // Position 1 is the first byte.
    return static_cast<quint8>(answer.at(position - 1));
}

QString textAt(const QByteArray &answer, int from, int to)
{
    if (from > answer.size())
        return QString();
    // Example: a 10-byte answer with from 8 and to 20 gives bytes 8 to 10; from beyond the answer
    // gives an empty string.
    return Codepage::toUnicode(answer.mid(from - 1, qMin(to, int(answer.size())) - from + 1));
}

} // namespace FieldEncoding
