#include "torvik/transfer/qelrelaytest.h"

#include "common/apperror.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/bustestmessages.h"

QelRelayTest::QelRelayTest(FrameSender &sender) : m_sender(sender) {}

QString QelRelayTest::read(int moduleIndex)
{
    QString name;
    int presence = 0;
    int secondState = 0;
    QString states;
    try {
        Variables::RetourCom = LienPrgRS485(m_sender).Lire_EtatQel(moduleIndex, name, presence, secondState, states);
    } catch (const AppError &e) {
        // The answer was too short to hold the module's bytes.
        if (e.number() != ErrorNumber::InvalidProcedureCall)
            throw;
        Variables::RetourCom = LinkResult::ComNok;
    }
    // Fewer than eight relay bytes is a failed read too: no relay is shown
    // from bytes that did not come.
    if (Variables::RetourCom == LinkResult::ComNok || states.size() < Relays) {
        Prompter::show(TexteTraduction(BusTestMessages::RelayReadFailed), QString(), QMessageBox::Ok,
                       Prompter::Icon::Warning);
        return QString();
    }
    return states.left(Relays);
}

bool QelRelayTest::write(int moduleIndex, const QString &states)
{
    Variables::RetourCom = LienPrgRS485(m_sender).Ecrire_RelaisQel(moduleIndex, SwitchMode, states);
    if (Variables::RetourCom == LinkResult::ComNok) {
        Prompter::show(TexteTraduction(BusTestMessages::CommunicationFailed),
                       TexteTraduction(BusTestMessages::Attention), QMessageBox::Ok, Prompter::Icon::Warning);
        return false;
    }
    return true;
}
