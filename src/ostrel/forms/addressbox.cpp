/*
 * Edits an address through a Qt input mask of four digit groups. It reads the value by keeping
 * only the digits of the displayed text, and writes a value by putting a "-" before every group
 * after the first.
 */
#include "ostrel/forms/addressbox.h"

#include "common/apperror.h"

namespace {
constexpr int Digits = 12;
}

AddressBox::AddressBox(QWidget *parent)
    : QLineEdit(parent)
{
    setInputMask(QStringLiteral("999-999-999-999;."));
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(12);
    font.setBold(true);
    setFont(font);
    connect(this, &QLineEdit::textChanged, this, &AddressBox::valueChanged);
}

QString AddressBox::value() const
{
    QString digits;
    // Blanks shown as "." and the "-" separators both drop out, so a half-filled box gives fewer
    // than twelve digits.
    for (const QChar c : displayText()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

void AddressBox::setValue(const QString &digits)
{
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw AppError(380, QStringLiteral("Invalid property value"));
    }
    if (digits.size() > Digits)
        throw AppError(380, QStringLiteral("Invalid property value"));
    QString masked;
    for (int i = 0; i < digits.size(); ++i) {
        // For example "19216801" becomes "192-168-01".
        if (i > 0 && i % 3 == 0)
            masked += QLatin1Char('-');
        masked += digits.at(i);
    }
    setText(masked);
}
