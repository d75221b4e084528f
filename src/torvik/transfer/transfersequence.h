#pragma once

#include <QString>
#include <functional>

class FrameSender;
class WriteProgress;

// The serial number of the controller as it sent it (25 characters): read
// by the first transfer of the program run, never cleared; while it is
// set, neither it nor the version is read again.
namespace Programmation {
inline QString NumSerieCentrale;
}

// What the transfer dialog's Ok runs: the link gate, the jumper check,
// command 62, the serial number and version, the programming steps of the
// chosen mode, the state query and command 59 (full mode), the step links,
// the clock, command 54 and the release of the gate.
class TransferSequence
{
public:
    enum class Mode { All, ChangedOnly };
    enum class Outcome {
        Done,      // programmed; gate released, no message
        Failed,    // a failure exit: message shown, gate left taken
        NotTorvik, // the controller kind is not Torvik: nothing sent, no message
        Error,     // an unexpected error, reported by the dialog's trap
    };

    TransferSequence(QString databasePath, FrameSender &sender, WriteProgress &progress);

    // The link gate (default AccesRS485).
    void setGate(std::function<bool(qint16)> gate) { m_gate = std::move(gate); }
    // Shows the jumper window (the forms library's; none by default).
    void setJumperWindow(std::function<void()> show) { m_showJumperWindow = std::move(show); }
    // Lets pending window events run (default: the application's event loop).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    // The whole transfer, with the dialog's own error trap around it.
    Outcome run(Mode mode);

    // The preliminary routines; each shows its own message on failure.
    bool TestJumper(qint16 &jumper);
    bool EnvoiCmd62();
    bool Lire_NumSerie_Version();

private:
    Outcome sequence(Mode mode);
    Outcome failureExit();
    bool preliminaryFailed();
    void pump();

    QString m_path;
    FrameSender &m_sender;
    WriteProgress &m_progress;
    std::function<bool(qint16)> m_gate;
    std::function<void()> m_showJumperWindow;
    std::function<void()> m_pump;
};
