#pragma once

#include "common/linkkind.h"

// What every action on the Ostrel module wired to the USB-RS485 adapter
// holds for its length: the link kind "USB" (the frames go out on the
// serial port whatever link is in use) and the link gate. The constructor
// saves the link kind, sets the serial one and takes the gate; the destructor
// releases the gate when it is still held and gives the link kind back, on
// every way out, errors included.
class ModuleActionFrame
{
public:
    ModuleActionFrame();
    ~ModuleActionFrame();
    ModuleActionFrame(const ModuleActionFrame &) = delete;
    ModuleActionFrame &operator=(const ModuleActionFrame &) = delete;

    // False: the gate was refused (it asked the user itself); the action
    // does nothing.
    bool taken() const { return m_taken; }
    // Releases the gate now (before a message is shown); once only.
    void release();

    // The gate the frame takes: AccesRS485 unless a test installs its own
    // (nullptr restores it).
    using Gate = bool (*)(qint16 acces);
    static void setGate(Gate gate);

private:
    LinkKind m_savedLinkKind;
    bool m_taken = false;
};
