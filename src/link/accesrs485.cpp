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

quint64 s_count = 0;

void laissePasserEvenements()
{
    QCoreApplication::processEvents();
}

bool liaisonIP()
{
    return Variables::TypeCom == LinkKind::Ip;
}

void fermePortSerie()
{
    if (TorvikFComRS485 *host = TorvikFComRS485::instance())
        host->MSComm1().close();
}

void accesHelvan(qint16 acces, bool &resultat)
{
    if (acces != 0) {
        // The result is decided before the port is touched: a port that
        // does not open is reported, and the first send warns again.
        resultat = true;
        OuvrePortCom();
    } else {
        fermePortSerie();
        resultat = false;
    }
}

void accesTorvik(qint16 acces, bool &resultat)
{
    LienPrgRS485 lien(TransportSender::instance());
    if (acces == 0) {
        WaitPointer::show();
        if (!liaisonIP())
            OuvrePortCom();
        Variables::RetourCom = lien.Ecrire_AccesRS485(0);
        resultat = Variables::RetourCom == LinkResult::Ok;
        if (!liaisonIP())
            fermePortSerie();
        WaitPointer::restoreNormal();
        return;
    }
    for (;;) {
        WaitPointer::show();
        if (!liaisonIP())
            OuvrePortCom();
        for (int passe = 0; passe < 2 && !resultat; ++passe) {
            Variables::RetourCom = lien.Ecrire_AccesRS485(acces);
            Variables::RetourCom = lien.Lire_AccesRS485();
            resultat = Variables::RetourCom == LinkResult::Ok;
        }
        if (resultat)
            break;
        WaitPointer::restoreNormal();
        laissePasserEvenements();
        const auto reponse = Prompter::show(TexteTraduction(LinkMessage::CentraleNeRepondPas) + QLatin1Char('\r') + TexteTraduction(LinkMessage::Reessayer),
                                            TexteTraduction(CommonMessage::AvertissementTitre), Prompter::Yes | Prompter::No,
                                            Prompter::Icon::Warning);
        laissePasserEvenements();
        if (reponse != Prompter::Yes) {
            laissePasserEvenements();
            break;
        }
    }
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
    bool resultat = false;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines"), QStringLiteral("AccesRS485")}, [&] {
        if (Variables::GlobalMode == ControllerKind::Helvan)
            accesHelvan(Acces, resultat);
        else
            accesTorvik(Acces, resultat);
    });
    return resultat;
}
