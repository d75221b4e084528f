/*
 * Runs the whole programming transfer to a Torvik controller over the RS485 link. run holds a
 * TransferRunning scope and wraps sequence in an error trap; sequence takes the gate, checks the
 * jumper, sends command 62, reads serial number and version, then has ProgrammingSteps write the
 * mode's tables, followed by the step links, the clock and command 54, and releases the gate.
 * Every link call leaves its result in Variables::RetourCom, and a ComNok at any point ends in
 * failureExit. The gate, jumper window and event pump are replaceable std::function members, set
 * by default in the constructor.
 */
#include "torvik/transfer/transfersequence.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/transferrunning.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"
#include "common/writeprogress.h"
#include "link/accesrs485.h"
#include "link/lienprg_rs485.h"
#include "common/waitpointer.h"
#include "torvik/transfer/programmingsteps.h"
#include "torvik/transfer/transfermessages.h"
#include "torvik/transfer/transferwarning.h"

#include <QCoreApplication>

namespace {

// Controller state which, after a full write, makes the sequence send command 59 with argument 0.
constexpr int StateRefusing = 254;

// The serial number as the status bar can show it: characters that cannot
// be displayed become dots.
QString printable(const QString &text)
{
    // Only code points below 0x20 and 0x7F are replaced: "AB" followed by the control character
    // 0x01 and "C" shows as "AB.C"; everything else is kept.
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('.');
    }
    return shown;
}

} // namespace

TransferSequence::TransferSequence(QString databasePath, FrameSender &sender, WriteProgress &progress)
    : m_path(std::move(databasePath))
    , m_sender(sender)
    , m_progress(progress)
    , m_gate([](qint16 acces) { return AccesRS485(acces); })
    , m_pump([] { QCoreApplication::processEvents(); })
{
}

void TransferSequence::pump()
{
    // An empty function given to setEventPump turns pump into a no-op.
    if (m_pump)
        m_pump();
}

TransferSequence::Outcome TransferSequence::run(Mode mode)
{
    // Nothing else writes the customer file or drives the bus meanwhile.
    const TransferRunning::Scope running;
    Outcome outcome = Outcome::Error;
    const bool ran = ErrorTrap::guard(
        {ErrorTrap::Style::Plain, QStringLiteral("FrmTransfertPC_Systeme"), QStringLiteral("CmdOk_Click")},
        [&] { outcome = sequence(mode); });
    // ran is false only when the trap caught an error; sequence then never reached its own
    // cleanup, so the progress window and pointer are restored here.
    if (ran)
        return outcome;
    // The progress window has no close box: left open it would stay above
    // every window until the next transfer.
    m_progress.close();
    WaitPointer::restoreNormal();
    return Outcome::Error;
}

TransferSequence::Outcome TransferSequence::sequence(Mode mode)
{
    WaitPointer::show();
    pump();
    // For another controller kind the window and pointer are restored before any bus traffic, and
    // no failure message is shown.
    if (!Variables::isTorvik()) {
        m_progress.close();
        WaitPointer::restoreNormal();
        return Outcome::NotTorvik;
    }
    // The gate is taken with 1 and released with 0 only at the end of a successful run; every
    // failure exit leaves it taken.
    if (!m_gate(1))
        return failureExit();
    qint16 jumper = 0;
    if (!TestJumper(jumper))
        return failureExit();
    // A set jumper bit stops the transfer: the jumper window shows first if one is set, then
    // failureExit adds the no-answer message.
    if (jumper != 0) {
        if (m_showJumperWindow)
            m_showJumperWindow();
        return failureExit();
    }
    // Short-circuit order: the serial number is read only after command 62 succeeded; each routine
    // shows its own warning, and failureExit then shows a second message.
    if (!EnvoiCmd62() || !Lire_NumSerie_Version())
        return failureExit();

    // The steps share the path, sender, progress window and event pump of this sequence.
    ProgrammingSteps steps(m_path, m_sender, m_progress);
    steps.setEventPump(m_pump);
    LienPrgRS485 link(m_sender);
    using S = ProgrammingSteps::Selection;
    // Changed-only mode writes four steps, the full mode eight; the first step that returns false
    // skips every later one.
    if (mode == Mode::ChangedOnly) {
        if (!steps.Ecrire_PasDeProgramme(S::ChangedOnly) || !steps.Ecrire_Parts(S::ChangedOnly)
            || !steps.Ecrire_GroupeConfig(S::ChangedOnly) || !steps.Ecrire_ZoneSurPCB(S::ChangedOnly))
            return failureExit();
    } else {
        if (!steps.Ecrire_PasDeProgramme(S::All) || !steps.Ecrire_Parts(S::All) || !steps.Ecrire_GroupeConfig(S::All)
            || !steps.Ecrire_Sorties() || !steps.Ecrire_Users() || !steps.Ecrire_Message() || !steps.Ecrire_Divers()
            || !steps.Ecrire_ZoneSurPCB(S::All))
            return failureExit();
        // Only the full mode reads the controller state afterwards; state 254 gets command 59
        // before the links are written.
        int state = 0;
        Variables::RetourCom = link.Lire_EtatCentrale(state);
        if (Variables::RetourCom == LinkResult::ComNok)
            return failureExit();
        if (state == StateRefusing) {
            Variables::RetourCom = link.Ecrire_Cmd59(0);
            if (Variables::RetourCom == LinkResult::ComNok)
                return failureExit();
        }
    }
    // The step links are written in both modes, always all eleven blocks.
    if (!steps.Ecrire_LienPasPrgCommandeTorvik())
        return failureExit();
    Variables::RetourCom = link.Ecrire_Horloge();
    if (Variables::RetourCom == LinkResult::ComNok)
        return failureExit();
    Variables::RetourCom = link.Ecrire_Cmd54();
    if (Variables::RetourCom == LinkResult::ComNok)
        return failureExit();

    // The gate's answer on release is ignored; the run counts as done once command 54 went
    // through.
    m_gate(0);
    m_progress.close();
    WaitPointer::restoreNormal();
    return Outcome::Done;
}

TransferSequence::Outcome TransferSequence::failureExit()
{
    // The pointer and progress window are restored and events pumped before the message, so the
    // box does not open over a stale progress window; its title is the literal "Sebrin", not a
    // translated text.
    WaitPointer::restoreNormal();
    m_progress.close();
    pump();
    Prompter::show(TexteTraduction(TransferMessage::ControllerDoesNotAnswer), QStringLiteral("Sebrin"), Prompter::Ok,
                   Prompter::Icon::Warning);
    return Outcome::Failed;
}

bool TransferSequence::preliminaryFailed()
{
    // Always returns false, so a preliminary routine can return this call's result directly.
    warnAndCloseProgress(m_progress, TransferMessage::CommunicationFailed);
    return false;
}

bool TransferSequence::TestJumper(qint16 &jumper)
{
    int value = 0;
    Variables::RetourCom = LienPrgRS485(m_sender).Lire_EtatJumper(value);
    if (Variables::RetourCom == LinkResult::ComNok)
        return preliminaryFailed();
    // Only bit 1 is kept: a state of 3 gives 2, so the jumper counts as set, while 1 gives 0.
    jumper = qint16(value & 2);
    return true;
}

bool TransferSequence::EnvoiCmd62()
{
    Variables::RetourCom = LienPrgRS485(m_sender).Ecrire_Cmd62(1);
    if (Variables::RetourCom == LinkResult::ComNok)
        return preliminaryFailed();
    return true;
}

bool TransferSequence::Lire_NumSerie_Version()
{
    bool result = true;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines"), QStringLiteral("Lire_NumSerie_Version")}, [&] {
        // A serial number already read by an earlier transfer skips both reads, and true is
        // returned.
        if (!Programmation::NumSerieCentrale.isEmpty())
            return;
        LienPrgRS485 link(m_sender);
        QString serial;
        Variables::RetourCom = link.Lire_NumSerie(serial);
        if (Variables::RetourCom == LinkResult::ComNok) {
            result = preliminaryFailed();
            return;
        }
        // The serial number is stored before the version is read, so a failed version read still
        // leaves it set and a later transfer skips both reads.
        Programmation::NumSerieCentrale = serial;
        UiHooks::setStatusPanel(2, TexteTraduction(TransferMessage::SerialNumber) + QStringLiteral(": ")
                                       + printable(Programmation::NumSerieCentrale));
        int language = 0;
        QString reference, version, name;
        Variables::RetourCom = link.Lire_BlocDivers(language, reference, version, name);
        // Unlike preliminaryFailed, this failure path shows the warning and restores the pointer
        // but leaves the progress window open.
        if (Variables::RetourCom == LinkResult::ComNok) {
            pump();
            Prompter::show(TexteTraduction(TransferMessage::CommunicationFailed),
                           TexteTraduction(TransferMessage::WarningTitle), Prompter::Ok, Prompter::Icon::Warning);
            WaitPointer::restoreNormal();
            result = false;
            return;
        }
        UiHooks::setStatusPanel(3, TexteTraduction(TransferMessage::Version) + QStringLiteral(": ") + printable(version));
        pump();
    });
    return result;
}
