/*
 * Splits a typed address at its dots into groups, then rebuilds four numbers from the first four
 * groups and reports cut or malformed numbers through the verdict.
 */
#include "ostrel/contactaddress.h"

#include <QStringList>

namespace ContactAddress {

namespace {
constexpr int Numbers = 4;
constexpr int LastDot = 6; // the split stops at the sixth dot
constexpr int MaxDigits = 3;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

Tidied tidy(const QString &typed)
{
    // The test looks at the text as typed, before trimming, and an empty text counts as a host
    // name.
    if (typed.isEmpty() || !isAsciiDigit(typed.at(0)))
        return {typed, Verdict::Fine};

    const QString text = typed.trimmed();
    QStringList groups{QString()};
    int dots = 0;
    bool invalid = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('.')) {
            groups.last() += c;
            continue;
        }
        if (i > 0 && text.at(i - 1) == QLatin1Char('.')) {
            invalid = true;
            break;
        }
        // Text from the sixth dot on is dropped without being checked.
        if (++dots == LastDot)
            break;
        groups.append(QString());
    }
    if (invalid)
        return {typed, Verdict::Invalid};

    bool shortened = false;
    QStringList numbers;
    for (int k = 0; k < Numbers; ++k) {
        QString group = k < groups.size() ? groups.at(k) : QString();
        // Zeros are stripped before the cut: "0045" becomes "45", and "000" keeps one "0".
        while (group.size() > 1 && group.startsWith(QLatin1Char('0')))
            group.remove(0, 1);
        if (group.size() > MaxDigits) {
            group.truncate(MaxDigits);
            shortened = true;
        }
        if (group.isEmpty())
            invalid = true;
        numbers.append(group);
    }
    const QString joined = numbers.join(QLatin1Char('.'));
    if (invalid)
        return {joined, Verdict::Invalid};
    return {joined, shortened ? Verdict::Shortened : Verdict::Fine};
}

} // namespace ContactAddress
