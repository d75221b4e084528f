/*
 * Converts row values to the controller's integer and text types. Both integer widths go through
 * one helper that takes the target type's bounds.
 */
#include "torvik/transfer/rowvalue.h"

#include "common/apperror.h"
#include "common/numbers.h"

#include <cmath>
#include <limits>

namespace RowValue {

namespace {

qint64 whole(const QVariant &value, qint64 lowest, qint64 highest)
{
    // Null is rejected before any type is looked at.
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    double number = 0;
    switch (value.typeId()) {
    // Text is parsed as a number and then rounded like a double.
    case QMetaType::QString:
        number = Numbers::toDouble(value.toString());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        number = value.toDouble();
        break;
    // Integer and other types are converted without rounding. 40000 read as int16 raises overflow.
    default: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok)
            throw AppError::typeMismatch();
        if (n < lowest || n > highest)
            throw AppError::overflow();
        return n;
    }
    }
    const double rounded = Numbers::roundHalfEven(number);
    // A NaN or infinite value fails the bounds test and counts as overflow.
    if (!std::isfinite(rounded) || rounded < double(lowest) || rounded > double(highest))
        throw AppError::overflow();
    return qint64(rounded);
}

} // namespace

qint16 int16(const QVariant &value)
{
    return qint16(whole(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

qint32 int32(const QVariant &value)
{
    return qint32(whole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString text(const QVariant &value)
{
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return value.toString();
}

QString textOrEmpty(const QVariant &value)
{
    // Unlike text, a Null gives an empty string rather than an error.
    return value.isNull() ? QString() : value.toString();
}

} // namespace RowValue
