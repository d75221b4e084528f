/*
 * Checks and converts the text typed in a timer duration box. value turns only a type mismatch
 * into an empty result and passes every other error on. toSend raises for text that is empty or
 * negative, and caps the number at Maximum.
 */
#include "helvan/timerduration.h"

#include "common/apperror.h"
#include "common/numbers.h"

namespace TimerDuration {

bool acceptsCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || u == u'\b' || u == u'T' || u == u'A' || u == u'P' || u == u' ';
}

std::optional<qint32> value(const QString &text)
{
    try {
        return Numbers::toInt32(text);
    } catch (const AppError &e) {
        if (e.number() == ErrorNumber::TypeMismatch)
            return std::nullopt;
        throw;
    }
}

std::optional<quint16> toSend(const QString &text)
{
    const std::optional<qint32> v = value(text);
    if (!v || *v < 0)
        throw AppError::typeMismatch();
    // For example, 65000 is sent unchanged, while 65001 gives an empty result.
    if (*v > Maximum)
        return std::nullopt;
    return quint16(*v);
}

} // namespace TimerDuration
