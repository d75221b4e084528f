#pragma once

#include "link/framesender.h"

#include <QList>
#include <functional>

class WriteProgress;

// The transfer of the audio commands between the customer file and the
// ticked QEL Audio modules: every command of a module, in ascending
// NumCommande, goes as one exchange; a module that does not answer, or
// answers a read with less than a whole record, is reported (message 232)
// and the transfer goes on with the next module. A write changes nothing in
// the file; a read stores each command as soon as its answer came. Other
// errors end the transfer through the error trap.
class AudioTransfer
{
public:
    enum class Direction { Write, Read };

    // One entry of the transfer list: the module's address and its tick.
    struct Module
    {
        int adresseQel = 0;
        bool ticked = true;
    };

    AudioTransfer(FrameSender &sender, WriteProgress &progress);

    // The list's entry index becomes the current one.
    std::function<void(int index)> onCurrentModule;
    // Pending events run before each exchange and after each progress step.
    std::function<void()> processEvents;
    // True when the transfer must stop at its next step (its window closed).
    std::function<bool()> abandoned;

    // Returns false when the error trap ended the transfer or it was
    // abandoned; module failures do not count.
    bool run(Direction direction, const QList<Module> &modules);

private:
    bool transferModule(Direction direction, int adresseQel);
    void letEventsRun();
    bool stopped() const;

    FrameSender &m_sender;
    WriteProgress &m_progress;
};
