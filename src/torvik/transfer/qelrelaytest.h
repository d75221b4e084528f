#pragma once

#include "link/framesender.h"

#include <QString>

// The QEL relay test: reads the eight relays of one QEL output module
// through the Torvik and switches them all at once.
class QelRelayTest
{
public:
    static constexpr int Modules = 8;
    static constexpr int Relays = 8;
    static constexpr int SwitchMode = 1;

    explicit QelRelayTest(FrameSender &sender);

    // The module's relay states, relay 1 first ("1" active); on a failed or
    // short read the user is told (message 145) and "" comes back.
    QString read(int moduleIndex);
    // Sends all eight relay states of the module; a failure is told to the
    // user (message 45, title 23) and false comes back.
    bool write(int moduleIndex, const QString &states);

private:
    FrameSender &m_sender;
};
