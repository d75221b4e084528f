#pragma once

#include "link/framesender.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// The bus scan: the Torvik is asked which module answers at each of the bus
// addresses 0 to 40, then for the state of its eight QEL output modules;
// every module found is listed by type text and number. The scan holds the
// link gate from its start to its end; a scan that fails keeps it until
// the next take or release: the window that ran it releases it when it
// closes, unless other work took or released the gate meanwhile.
class BusScan
{
public:
    // What the scan shows while it runs.
    class Display
    {
    public:
        virtual ~Display() = default;
        virtual void clearLines() = 0;
        virtual void addLine(const QString &line) = 0;
        virtual void setProgress(int percent) = 0;
        // Lets pending window events run (after each listed module).
        virtual void letEventsRun() = 0;
        // The scan is over, whatever its outcome: before any error report.
        virtual void scanEnded() = 0;
    };

    using Gate = std::function<bool(qint16)>;

    enum class Outcome { Complete, LinkFailed, Error };

    static constexpr int LastAddress = 40;
    static constexpr int QelModules = 8;
    static constexpr int TypeColumnWidth = 35;

    // The gate defaults to the program's link gate.
    BusScan(Display &display, FrameSender &sender, Gate gate = {});

    // One scan, run inside the scan button's click.
    Outcome run();

    // Whether the scan took the gate and has not released it (a failed scan).
    bool holdsGate() const { return m_holdsGate; }
    // Releases a gate that a failed scan kept, when no other take or
    // release came since.
    void releaseGate();

    // Message number of the text listed for a module type, 0 when the type
    // is not listed.
    static int typeMessage(int typeCode);
    // A list line: the type text, spaces up to 35 characters, the number.
    static QString line(const QString &typeText, int number);

private:
    Outcome scan();
    void linkFailure(int titleNumber);

    Display &m_display;
    FrameSender &m_sender;
    Gate m_gate;
    bool m_holdsGate = false;
    quint64 m_gateCount = 0; // the gate's count after the scan took it
};
