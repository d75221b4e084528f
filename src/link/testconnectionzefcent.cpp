/*
 * Asks each ZEF address in turn through the given sender while a waiting pointer and message are
 * shown, and stops at the first address whose answer is not NOK. Every answer, NOK included, is
 * left in Link::RetourTrame, so after the search it holds either the answering frame or the last
 * refusal. The whole search runs inside an error trap that reports a failure; the inner catch
 * closes the message first and then rethrows to that trap.
 */
#include "link/testconnectionzefcent.h"
#include "link/linkmessages.h"

#include "common/waitpointer.h"
#include "link/retourtrame.h"

#include "common/errortrap.h"
#include "common/translation.h"
#include "common/waitmessage.h"

#include <QCoreApplication>

namespace {

// The bar fills once per eight addresses.
constexpr int ProgressStep = 8;

void closeMessage()
{
    WaitMessage::instance().close();
    // Lets the closed window disappear from the screen before the caller goes on.
    QCoreApplication::processEvents();
}

} // namespace

QString TestConnectionZefCent(FrameSender &sender)
{
    QString result = ZefCent::NotPresent;
    const bool completed =
        ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("Routines"), QStringLiteral("TestConnectionZefCent")},
                         [&] {
                             try {
                                 WaitPointer::show();
                                 WaitMessage::instance().show();
                                 // Events run here so the pointer and the window paint before the
                                 // blocking sends start.
                                 QCoreApplication::processEvents();
                                 WaitMessage::instance().setMessage(TexteTraduction(LinkMessage::SearchingZefModules));
                                 QCoreApplication::processEvents();
                                 for (int address = ZefCent::FirstAddress; address <= ZefCent::LastAddress;
                                      ++address) {
                                     const QByteArray answer =
                                         sender.send(quint8(address), 0, QByteArrayLiteral("9"), 7, 1);
                                     Link::RetourTrame = answer;
                                     if (!FrameSender::isNok(answer)) {
                                         result = ZefCent::Present;
                                         break;
                                     }
                                     // Only unanswered addresses move the bar on: all sixteen of
                                     // them move it by 128 steps.
                                     WaitMessage::instance().advance(ProgressStep);
                                 }
                                 WaitPointer::restoreNormal();
                                 closeMessage();
                             } catch (...) {
                                 // The waiting window goes before the report.
                                 closeMessage();
                                 throw;
                             }
                         });
    // A trapped error gives NotPresent even when an address had already answered.
    return completed ? result : ZefCent::NotPresent;
}
