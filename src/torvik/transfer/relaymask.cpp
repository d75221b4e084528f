/*
 * Packs the first 128 characters of a relay selection into 16 bytes, eight characters per byte,
 * with the lowest relay in bit 0.
 */
#include "torvik/transfer/relaymask.h"

#include "common/apperror.h"

namespace RelayMask {

QByteArray block(const QString &sortieActivee)
{
    if (sortieActivee.size() < SelectionLength)
        throw AppError::invalidCall();
    QByteArray bytes;
    bytes.reserve(Modules);
    for (int module = 0; module < Modules; ++module) {
        int value = 0;
        for (int relay = 0; relay < 8; ++relay) {
            const QChar c = sortieActivee.at(module * 8 + relay);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw AppError::typeMismatch();
            value += (c.unicode() - '0') << relay;
        }
        if (value > 255)
            throw AppError::overflow();
        bytes.append(char(value));
    }
    return bytes;
}

} // namespace RelayMask
