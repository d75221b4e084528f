#pragma once

#include <QLineEdit>

// A box for an IPv4 address typed as four groups of three digits
// ("###-###-###-###", "." in an empty place). Its value is the digits alone,
// twelve when every group is filled; its displayed text keeps the "-"
// separators.
class AddressBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit AddressBox(QWidget *parent = nullptr);

    QString value() const;
    // Fills the box from the left with digits; AppError "Invalid property
    // value" when the text holds anything else or more than twelve digits.
    void setValue(const QString &digits);
    QString displayedText() const { return displayText(); }

signals:
    // The value changed, by typing or by the program.
    void valueChanged();
};
