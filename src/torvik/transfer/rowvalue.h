#pragma once

#include <QString>
#include <QVariant>

// Column values of the rows the transfer sends, converted as the controller
// code reads them: a Null raises AppError 94, a text that is no number
// AppError 13, a value outside the type AppError 6.
namespace RowValue {

qint16 int16(const QVariant &value);
qint32 int32(const QVariant &value);
QString text(const QVariant &value);
// Text of a column that may be empty: a Null gives "".
QString textOrEmpty(const QVariant &value);

} // namespace RowValue
