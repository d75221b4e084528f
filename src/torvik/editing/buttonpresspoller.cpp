/*
 * Drives the RS485 link while waiting for a push-button press. start takes the RS485 gate, reads
 * the central's state and clears the button register; poll is then called repeatedly, reading the
 * register and clearing it after each read. finish releases the gate, and the destructor calls it
 * so that a held gate is released when the poller goes away.
 */
#include "torvik/editing/buttonpresspoller.h"

#include "common/conversions.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "torvik/editing/editingmessages.h"
#include "link/accesrs485.h"
#include "link/lienprg_rs485.h"
#include "common/waitpointer.h"
#include "link/receiveparser.h"

namespace {

constexpr int StateRefused = 254;

} // namespace

ButtonPressPoller::ButtonPressPoller(FrameSender &sender)
    : m_sender(sender)
{
}

ButtonPressPoller::~ButtonPressPoller()
{
    finish();
}

bool ButtonPressPoller::start()
{
    WaitPointer::show();
    if (!AccesRS485(1)) {
        // The gate may be half taken (port open, access refused).
        m_holdsGate = true;
        finish();
        WaitPointer::restoreNormal();
        return false;
    }
    // Set before any link call, so every failure below releases the gate through finish.
    m_holdsGate = true;
    LienPrgRS485 link(m_sender);
    int state = 0;
    bool ok = false;
    if (link.Lire_EtatCentrale(state) == LinkResult::ComNok) {
        // Nothing more to say: the gate's own retry box has spoken.
    } else if (state == StateRefused) {
        WaitPointer::restoreNormal();
        Prompter::show(TexteTraduction(EditingMessage::SystemNotAnswering), TexteTraduction(EditingMessage::Warning),
                       Prompter::Ok, Prompter::Icon::Information);
    } else if (link.Efface_IDBouton() == LinkResult::ComNok) {
        WaitPointer::restoreNormal();
        Prompter::show(TexteTraduction(EditingMessage::NoAnswer), QStringLiteral("Sebrin"), Prompter::Ok,
                       Prompter::Icon::Warning);
    } else {
        ok = true;
    }
    if (!ok)
        finish();
    // Cleared so that the first poll reads the register.
    m_newPress = 0;
    WaitPointer::restoreNormal();
    return ok;
}

bool ButtonPressPoller::askToContinue()
{
    return Prompter::show(TexteTraduction(EditingMessage::NoAnswer) + QStringLiteral("\r\n")
                              + TexteTraduction(EditingMessage::ContinueQuestion),
                          TexteTraduction(EditingMessage::Warning), Prompter::Yes | Prompter::No,
                          Prompter::Icon::Warning)
           == Prompter::Yes;
}

// Returns Pressed with the identifier as hex text, keeping the raw bytes in IDBoutonRecu.ID.
// Returns Nothing when no press is waiting or after a link error the user chose to continue past.
// Returns Stop when the user declines to continue.
ButtonPressPoller::Poll ButtonPressPoller::poll(QString &identifier)
{
    LienPrgRS485 link(m_sender);
    Poll result = Poll::Nothing;
    // m_newPress is non-zero here only after a Stop from a failed clear; in that case the read is
    // skipped and only the clear is retried.
    if (m_newPress == 0) {
        QByteArray id;
        if (link.Lire_IDBouton(m_newPress, id) == LinkResult::ComNok) {
            if (!askToContinue())
                return Poll::Stop;
            return Poll::Nothing;
        }
        // With no press waiting, the register is left uncleared.
        if (m_newPress == 0)
            return Poll::Nothing;
        IDBoutonRecu.ID = id;
        identifier = Conversions::FncTxtHex(id);
        result = Poll::Pressed;
    }
    // Shown: clear the register for the next press.
    if (link.Efface_IDBouton() == LinkResult::ComNok) {
        if (!askToContinue())
            return Poll::Stop;
    }
    m_newPress = 0;
    return result;
}

// Calling it again does nothing, so both the failure path of start and the destructor can call it.
void ButtonPressPoller::finish()
{
    if (!m_holdsGate)
        return;
    m_holdsGate = false;
    AccesRS485(0);
}
