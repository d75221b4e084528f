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
constexpr int PasDeProgression = 8;

void fermeMessage()
{
    WaitMessage::instance().close();
    QCoreApplication::processEvents();
}

} // namespace

QString TestConnectionZefCent(FrameSender &sender)
{
    QString resultat = ZefCent::NotPresent;
    const bool fini =
        ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("Routines"), QStringLiteral("TestConnectionZefCent")},
                         [&] {
                             try {
                                 WaitPointer::show();
                                 WaitMessage::instance().show();
                                 QCoreApplication::processEvents();
                                 WaitMessage::instance().setMessage(TexteTraduction(LinkMessage::RechercheModulesZef));
                                 QCoreApplication::processEvents();
                                 for (int adresse = ZefCent::PremiereAdresse; adresse <= ZefCent::DerniereAdresse;
                                      ++adresse) {
                                     const QByteArray reponse =
                                         sender.send(quint8(adresse), 0, QByteArrayLiteral("9"), 7, 1);
                                     Link::RetourTrame = reponse;
                                     if (!FrameSender::isNok(reponse)) {
                                         resultat = ZefCent::Present;
                                         break;
                                     }
                                     WaitMessage::instance().advance(PasDeProgression);
                                 }
                                 WaitPointer::restoreNormal();
                                 fermeMessage();
                             } catch (...) {
                                 // The waiting window goes before the report.
                                 fermeMessage();
                                 throw;
                             }
                         });
    return fini ? resultat : ZefCent::NotPresent;
}
