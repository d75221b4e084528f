#include "torvik/transfer/terminaltest.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "link/accesrs485.h"
#include "link/lienprg_rs485.h"
#include "link/receiveparser.h"
#include "torvik/transfer/bustestmessages.h"

#include <QScopedValueRollback>

namespace {

const QString Module = QStringLiteral("FrmEtatEntreeGlobal");

} // namespace

TerminalTest::TerminalTest(Display &display, FrameSender &sender, Gate gate)
    : m_display(display), m_sender(sender), m_gate(gate ? std::move(gate) : Gate(&AccesRS485))
{
}

void TerminalTest::loadTexts()
{
    m_texteEtat4 = TexteTraduction(BusTestMessages::TerminalStateShortCircuit);
    m_texteEtat3 = TexteTraduction(BusTestMessages::TerminalStateOpen);
}

QString TerminalTest::stateText(int code) const
{
    switch (code) {
    case 1:
        return QStringLiteral("10K");
    case 2:
        return QStringLiteral("5K");
    case 3:
        return m_texteEtat3;
    case 4:
        return m_texteEtat4;
    default:
        return QString();
    }
}

QString TerminalTest::terminalName(int terminal)
{
    return TexteTraduction(BusTestMessages::Terminal) + QLatin1Char(' ') + QString::number(terminal);
}

void TerminalTest::requestRefresh()
{
    m_display.setRefreshEnabled(false);
    m_demandeRafraichissement = true;
}

void TerminalTest::requestClose()
{
    m_demandeFermeture = true;
    // An error inside a tick stopped the timer: no tick will carry the
    // request out, so the test ends here.
    if (m_stopped && !m_inTick)
        end();
}

void TerminalTest::windowClosing()
{
    if (m_ended)
        return;
    m_ended = true;
    m_gate(0);
}

void TerminalTest::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_gate(0);
    m_display.closeWindow();
}

TerminalTest::TickEnd TerminalTest::tick()
{
    if (m_ended)
        return TickEnd::Closed;
    const QScopedValueRollback running(m_inTick, true);
    try {
        // Another window's exchange is waiting on the bus (an IP wait runs
        // events): this tick sends nothing and the next one tries again.
        if (TorvikCOMRS485::EnvoiEnCours)
            return TickEnd::Restart;
        if (m_demandeRafraichissement) {
            m_demandeRafraichissement = false;
            LienPrgRS485(m_sender).Ecrire_Cmd54();
            return TickEnd::Restart;
        }
        if (m_demandeFermeture) {
            end();
            return TickEnd::Closed;
        }
        m_display.setRefreshEnabled(true);
        // "No" after a failed poll asks for the close, which the next tick
        // carries out.
        poll();
        return TickEnd::Restart;
    } catch (const AppError &e) {
        m_stopped = true;
        ErrorTrap::report({ErrorTrap::Style::Plain, Module, QStringLiteral("TimerActualise_Timer")}, e);
    } catch (const std::exception &e) {
        m_stopped = true;
        ErrorTrap::report({ErrorTrap::Style::Plain, Module, QStringLiteral("TimerActualise_Timer")}, e);
    }
    // A close asked while this tick ran would otherwise wait for a tick
    // that never comes.
    if (m_demandeFermeture) {
        end();
        return TickEnd::Closed;
    }
    return TickEnd::Stopped;
}

void TerminalTest::poll()
{
    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("ActualiseEtatEntree")}, [this] {
        QByteArray states;
        Variables::RetourCom = LienPrgRS485(m_sender).Lire_EtatEntrees(states);
        // An answer shorter than the 14 groups of 4 bytes is a failed poll:
        // nothing is read past it.
        if (Variables::RetourCom != LinkResult::ComNok && states.size() < Terminals * 4)
            Variables::RetourCom = LinkResult::ComNok;
        if (Variables::RetourCom == LinkResult::ComNok) {
            const auto answer = Prompter::show(TexteTraduction(BusTestMessages::CommunicationFailed)
                                                   + QStringLiteral("\r\n")
                                                   + TexteTraduction(BusTestMessages::ContinueTest),
                                               TexteTraduction(BusTestMessages::Attention),
                                               Prompter::Yes | Prompter::No, Prompter::Icon::None);
            if (answer == Prompter::No)
                m_demandeFermeture = true;
            return;
        }
        for (int terminal = 1; terminal <= Terminals; ++terminal)
            m_display.setTerminalState(terminal, stateText(quint8(states.at(4 * terminal - 4))));
    });
}
