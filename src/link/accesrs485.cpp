/*
 * Takes or releases the link gate and counts every call. In the Helvan mode the gate only opens or
 * closes the serial port. In the other mode the access value is written to the controller. A take
 * also reads the value back and, while the controller does not answer, offers a retry until the
 * user declines. The work runs inside an error trap, so after a trapped error the result keeps
 * whatever it held at that moment.
 */
#include "link/accesrs485.h"
#include "link/linkmessages.h"
#include "common/commonmessages.h"

#include "link/lienprg_rs485.h"
#include "common/waitpointer.h"
#include "link/torvikfcomrs485.h"
#include "link/framesender.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QCoreApplication>

namespace {

// Incremented at the start of every call, before any work, so the count changes even when the work
// fails or is trapped.
quint64 s_count = 0;

void letEventsThrough()
{
    QCoreApplication::processEvents();
}

bool ipLink()
{
    return Variables::TypeCom == LinkKind::Ip;
}

void closeSerialPort()
{
    // When no host instance exists, nothing is closed.
    if (TorvikFComRS485 *host = TorvikFComRS485::instance())
        host->MSComm1().close();
}

void helvanAccess(qint16 acces, bool &result)
{
    if (acces != 0) {
        // The result is decided before the port is touched: a port that
        // does not open is reported, and the first send warns again.
        result = true;
        reopenSerialPort();
    } else {
        closeSerialPort();
        result = false;
    }
}

void torvikAccess(qint16 acces, bool &result)
{
    LienPrgRS485 commands(TransportSender::instance());
    // A release sends 0 once, with no retry and no read-back. On the IP link the serial port is
    // neither opened nor closed.
    if (acces == 0) {
        WaitPointer::show();
        if (!ipLink())
            reopenSerialPort();
        Variables::RetourCom = commands.Ecrire_AccesRS485(0);
        result = Variables::RetourCom == LinkResult::Ok;
        if (!ipLink())
            closeSerialPort();
        WaitPointer::restoreNormal();
        return;
    }
    for (;;) {
        WaitPointer::show();
        if (!ipLink())
            reopenSerialPort();
        // Up to two write-then-read passes in each round. Only the read's answer decides the
        // result, and the passes stop as soon as it is Ok.
        for (int pass = 0; pass < 2 && !result; ++pass) {
            Variables::RetourCom = commands.Ecrire_AccesRS485(acces);
            Variables::RetourCom = commands.Lire_AccesRS485();
            result = Variables::RetourCom == LinkResult::Ok;
        }
        if (result)
            break;
        WaitPointer::restoreNormal();
        letEventsThrough();
        const auto answer = Prompter::show(TexteTraduction(LinkMessage::ControllerNotAnswering) + QLatin1Char('\r') + TexteTraduction(LinkMessage::TryAgain),
                                            TexteTraduction(CommonMessage::WarningTitle), Prompter::Yes | Prompter::No,
                                            Prompter::Icon::Warning);
        letEventsThrough();
        // Any answer other than Yes leaves result false and ends the take.
        if (answer != Prompter::Yes) {
            letEventsThrough();
            break;
        }
    }
    // Every take ends with the wait pointer shown, whether the controller answered or the user
    // gave up.
    WaitPointer::show();
}

} // namespace

quint64 AccesRS485Count()
{
    return s_count;
}

bool AccesRS485(qint16 Acces)
{
    ++s_count;
    bool result = false;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines"), QStringLiteral("AccesRS485")}, [&] {
        if (Variables::GlobalMode == ControllerKind::Helvan)
            helvanAccess(Acces, result);
        else
            torvikAccess(Acces, result);
    });
    return result;
}
