#pragma once

#include <QString>

class FrameSender;

// The bus side of the push-button scan and identification: the Torvik
// keeps the last pressed button in a register that the program reads every
// 500 ms and clears after each press it has shown. Holds the link gate
// from a successful start until finish() (or its destruction), so that the
// gate is released however the scan or the identification ends.
class ButtonPressPoller
{
public:
    explicit ButtonPressPoller(FrameSender &sender);
    ~ButtonPressPoller();
    ButtonPressPoller(const ButtonPressPoller &) = delete;
    ButtonPressPoller &operator=(const ButtonPressPoller &) = delete;

    // Takes the gate, checks that the controller accepts, clears its
    // register; tells the user what went wrong. False: nothing to poll,
    // the gate is released again.
    bool start();

    enum class Poll {
        Nothing, // no new press
        Pressed, // identifier holds the press (16 hexadecimal digits)
        Stop,    // the bus failed and the user chose to stop
    };
    // One poll: reads the register; after a press shows it and clears the
    // register. A failed read or clear asks whether to go on.
    Poll poll(QString &identifier);

    // Releases the gate (once).
    void finish();
    bool holdsGate() const { return m_holdsGate; }

private:
    bool askToContinue();

    FrameSender &m_sender;
    bool m_holdsGate = false;
    int m_newPress = 0; // a press read but not yet cleared
};
