#include "link/accesrs485.h"

#include "link/lienprg_rs485.h"
#include "link/pointeur.h"
#include "link/torvikfcomrs485.h"
#include "link/framesender.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QCoreApplication>

namespace {

void laissePasserEvenements()
{
    QCoreApplication::processEvents();
}

bool liaisonIP()
{
    return Variables::TypeCom == QLatin1String("IP");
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
        Pointeur::sablier();
        if (!liaisonIP())
            OuvrePortCom();
        Variables::RetourCom = lien.Ecrire_AccesRS485(0);
        resultat = Variables::RetourCom == LinkResult::Ok;
        if (!liaisonIP())
            fermePortSerie();
        Pointeur::normal();
        return;
    }
    for (;;) {
        Pointeur::sablier();
        if (!liaisonIP())
            OuvrePortCom();
        for (int passe = 0; passe < 2 && !resultat; ++passe) {
            Variables::RetourCom = lien.Ecrire_AccesRS485(acces);
            Variables::RetourCom = lien.Lire_AccesRS485();
            resultat = Variables::RetourCom == LinkResult::Ok;
        }
        if (resultat)
            break;
        Pointeur::normal();
        laissePasserEvenements();
        const auto reponse = Prompter::show(TexteTraduction(49) + QLatin1Char('\r') + TexteTraduction(268),
                                            TexteTraduction(401), QMessageBox::Yes | QMessageBox::No,
                                            Prompter::Icon::Warning);
        laissePasserEvenements();
        if (reponse != QMessageBox::Yes) {
            laissePasserEvenements();
            break;
        }
    }
    Pointeur::sablier();
}

} // namespace

bool AccesRS485(qint16 Acces)
{
    bool resultat = false;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines"), QStringLiteral("AccesRS485")}, [&] {
        if (Variables::GlobalMode == QLatin1String("Helvan"))
            accesHelvan(Acces, resultat);
        else
            accesTorvik(Acces, resultat);
    });
    return resultat;
}
