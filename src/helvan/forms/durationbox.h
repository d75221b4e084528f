#pragma once

#include <QLineEdit>

// A box of a timer's running time in seconds (0 to 65000). Typing refuses
// the characters a duration cannot hold (the key is dropped, nothing else
// in the box changes); a text above 65000 gets the warning, and when the
// installer typed or pasted it the character before the insertion point is
// taken away, again until the text fits. Written by the program (a
// module's answer), a text above 65000 gets the warning and stays, so that
// the installer sees what the module holds.
class DurationBox : public QLineEdit
{
    Q_OBJECT

public:
    // name: the control's name, used in error reports.
    DurationBox(const QString &name, QWidget *parent = nullptr);

    // The program's own write of a duration.
    void showDuration(quint16 seconds);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void check(bool typing);

    QString m_name;
};
