/*
 * Sends one relay-group mask frame to the relay-group unit under its own bracketed error trap. Any
 * error, including a Numero outside 0 to 255, therefore returns LinkResult::ComNok rather than
 * propagating. The one-second pause runs after every send, failed ones included.
 */
#include "torvik/transfer/relaygroupsender.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "link/carrier.h"
#include "link/framesender.h"
#include "link/lienprg_rs485.h"
#include "link/busaddress.h"

namespace RelayGroupSender {

QString Ecrire_Helvan(FrameSender &sender, int Numero, const QByteArray &Donnees)
{
    QString result = LinkResult::ComNok;
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("Routines"), QStringLiteral("Ecrire_Helvan")}, [&] {
        if (Numero < 0 || Numero > 255)
            throw AppError::overflow();
        QByteArray payload;
        payload.reserve(3 + Donnees.size());
        // The payload is three header bytes and then the mask. Numero 7 with the 16 mask bytes
        // makes 19 bytes: 01, 00, 07, then the mask.
        payload.append(char(0x01)).append(char(0x00)).append(char(Numero)).append(Donnees);
        const QByteArray answer = sender.send(BusAddress::AdresseUniteGroupes, ::AdressePC, payload, 0, 3);
        // Only acknowledgement counts: "" on success.
        result = FrameSender::isNok(answer) ? LinkResult::ComNok : QString();
    });
    Link::clock().pauseRunningWindowEvents(PauseMs);
    return result;
}

} // namespace RelayGroupSender
