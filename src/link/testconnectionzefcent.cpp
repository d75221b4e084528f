#include "link/testconnectionzefcent.h"

#include "link/pointeur.h"
#include "link/retourtrame.h"

#include "common/errortrap.h"
#include "common/forms/frmmessage.h"
#include "common/translation.h"

#include <QCoreApplication>

namespace {

// The bar fills once per eight addresses.
constexpr int PasDeProgression = 8;

void fermeMessage()
{
    FrmMessage::close();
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
                                 Pointeur::sablier();
                                 FrmMessage::show();
                                 QCoreApplication::processEvents();
                                 FrmMessage::setMessage(TexteTraduction(251));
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
                                     FrmMessage::avance(PasDeProgression);
                                 }
                                 Pointeur::normal();
                                 fermeMessage();
                             } catch (...) {
                                 // The waiting window goes before the report.
                                 fermeMessage();
                                 throw;
                             }
                         });
    return fini ? resultat : ZefCent::NotPresent;
}
