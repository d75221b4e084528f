/*
 * Converts texts to numbers in two ways. The strict converters trim the whole text, accept a
 * decimal number or an &H/&O radix literal, round halves to even and throw AppError on a
 * non-number or an out-of-range value. val() instead strips blanks anywhere and reads the longest
 * numeric prefix, giving 0 when there is none. Both paths share parseRadix, which gives a radix
 * literal a 16-bit sign when it fits in 16 bits and a 32-bit sign otherwise.
 */
#include "common/numbers.h"

#include "common/apperror.h"

#include <cmath>
#include <limits>

namespace Numbers {

double roundHalfEven(double value)
{
    // Examples: 2.5 gives 2, 3.5 gives 4 and -0.5 gives -0, as long as the floating-point
    // environment is left at its default.
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

namespace {

bool parseRadix(const QString &digits, int base, double &out)
{
    if (digits.isEmpty())
        return false;
    bool ok = false;
    // Worked values: "FFFF" is 65535, which becomes qint16 -1; "10000" is 65536, which stays
    // 65536; "FFFFFFFF" becomes -1; anything above 32 bits is rejected.
    const qulonglong v = digits.toULongLong(&ok, base);
    if (!ok)
        return false;
    // &H and &O literals are 16-bit when they fit, else 32-bit, with sign.
    if (v <= 0xFFFF)
        out = double(qint16(quint16(v)));
    else if (v <= 0xFFFFFFFFull)
        out = double(qint32(quint32(v)));
    else
        return false;
    return true;
}

bool parseStrict(const QString &text, double &out)
{
    // Blanks around the number are allowed, but blanks inside it make the conversion fail.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The prefix check ignores case, so "&h1f" works; an empty remainder such as "&H" fails in
    // parseRadix.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return parseRadix(t.mid(2), 16, out);
    if (t.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return parseRadix(t.mid(2), 8, out);
    bool ok = false;
    out = t.toDouble(&ok);
    // Only finite values count as numbers, so an infinity or NaN the conversion might yield is
    // rejected.
    return ok && std::isfinite(out);
}

template<typename T>
T toRanged(const QString &text)
{
    double v = 0;
    if (!parseStrict(text, v))
        throw AppError::typeMismatch();
    // Rounding comes before the range check: for quint8, "254.5" gives 254 and fits, while "255.5"
    // gives 256 and overflows.
    v = roundHalfEven(v);
    if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max()))
        throw AppError::overflow();
    return static_cast<T>(v);
}

} // namespace

quint8 toByte(const QString &text) { return toRanged<quint8>(text); }
qint16 toInt16(const QString &text) { return toRanged<qint16>(text); }
qint32 toInt32(const QString &text) { return toRanged<qint32>(text); }

double toDouble(const QString &text)
{
    double v = 0;
    if (!parseStrict(text, v))
        throw AppError::typeMismatch();
    // Unlike the integer conversions, the value is not rounded.
    return v;
}

double val(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // Spaces, tabs and line breaks are dropped wherever they are, so "1 2 3" reads as 123.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s.append(c);
    }
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        int end = 2;
        while (end < s.size()) {
            const QChar c = s.at(end);
            // The scan stops at the first character that is not a digit of the base, so "&H1FZ"
            // reads "1F" as 31. No digits at all, or a value beyond 32 bits, gives 0.
            const bool digit = base == 16 ? (c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c))
                                          : (c >= QLatin1Char('0') && c <= QLatin1Char('7'));
            if (!digit)
                break;
            ++end;
        }
        double out = 0;
        return parseRadix(s.mid(2, end - 2), base, out) ? out : 0.0;
    }
    // Longest prefix of the form [sign] digits [. digits] [(e|d) [sign] digits].
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    const int mantissaStart = i;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    // Without a mantissa digit the result is 0: "-", "." and "abc" give 0, while ".5" and "5." are
    // read.
    if (i == mantissaStart || (i == mantissaStart + 1 && s[mantissaStart] == QLatin1Char('.')))
        return 0.0;
    int end = i;
    // An exponent is taken only when it has digits: "1e" reads as 1, "2d3" as 2000.
    if (i < s.size() && (s[i].toLower() == QLatin1Char('e') || s[i].toLower() == QLatin1Char('d'))) {
        int j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        const int expDigits = j;
        while (j < s.size() && s[j].isDigit())
            ++j;
        if (j > expDigits)
            end = j;
    }
    QString number = s.left(end);
    // The d exponent marker is rewritten as e, which the double conversion understands.
    number.replace(QLatin1Char('d'), QLatin1Char('e'));
    number.replace(QLatin1Char('D'), QLatin1Char('e'));
    return number.toDouble();
}

} // namespace Numbers
