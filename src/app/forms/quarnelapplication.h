#pragma once

#include <QApplication>

// The program's application object. An error that escapes every trap of
// an event handler is reported with the standard error report instead of
// ending the program: the customer's open file must never be lost to an
// unexpected error in a window.
class QuarnelApplication : public QApplication
{
public:
    QuarnelApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
