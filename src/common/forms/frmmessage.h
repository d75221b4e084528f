#pragma once

#include "common/forms/progressdialog.h"

class QLabel;
class QProgressBar;

// The small waiting window of the bus searches of the Helvan environment:
// one centred message and a bar from 0 to 100; the user cannot close it. It has no behaviour of its
// own; its users drive it through the functions below, which do nothing
// without a widget application.
class FrmMessage : public ProgressDialog
{
    Q_OBJECT

public:
    explicit FrmMessage(QWidget *parent = nullptr);

    QLabel *LblMessage1;
    QProgressBar *PrgBar;

    // Shows the window without waiting for it, loading it when it is not
    // loaded (a fresh window starts with the bar at 0).
    static FrmMessage *show();
    static FrmMessage *form(); // nullptr when not loaded
    // Sets the message in 12-point bold.
    static void setMessage(const QString &text);
    // One progress step out of n: the step is 100 / n (whole part); a bar
    // that would pass 100 starts again from 0 first.
    static void advance(int n);
    static int value(); // -1 when not loaded
    // Unloads the window.
    static void close();
};
