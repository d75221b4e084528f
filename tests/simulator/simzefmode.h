#pragma once

#include <QByteArray>
#include <QString>

// What the four mode bytes a ZEF input module received tell it to do, as
// the module reads them: the use mode, learning a button for one output of
// a QEL module (add or remove), or recording the button of one of its five
// special functions.
struct SimZefMode
{
    enum class Kind { Use, LearnAdd, LearnRemove, Record, Unknown };
    Kind kind = Kind::Unknown;
    int qelModule = 0; // learning: QEL module 1..16
    int output = 0;    // learning: its output 1..8
    int function = 0;  // recording: 1 cut-all 1, 2 cut-all 2, 3..5 timers 1..3

    static SimZefMode decode(const QByteArray &mode);
    // "use", "learn add 3/8", "learn remove 1/1", "record timer 2", "unknown".
    QString text() const;
};
