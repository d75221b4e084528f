#include "helvan/presence.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "helvan/helvanmessages.h"
#include "helvan/lienzef.h"
#include "helvan/modulestrouves.h"
#include "link/pointeur.h"
#include "link/retourtrame.h"

#include <functional>

namespace {

constexpr int PasSonde = 8;  // the bar fills once per eight addresses
constexpr int PasReset = 32;

ErrorTrap::Where routine(const char *nom)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("Routines"), QString::fromLatin1(nom)};
}

ModuleTrouve module(int numero)
{
    ModuleTrouve m;
    m.Numero = qint16(numero);
    m.Libelle = TexteTraduction(HelvanMessage::Module) + QLatin1Char(' ')
                + QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0'));
    return m;
}

// Probes the sixteen addresses of one kind into the list.
bool sonde(QList<ModuleTrouve> &liste, const std::function<QByteArray(int)> &probe, FenetreAttente &attente)
{
    liste.clear();
    for (int n = 1; n <= 16; ++n) {
        if (!FrameSender::isNok(probe(n))) {
            if (n > 8)
                HelvanBus::AdresseSup8 = true;
            liste.append(module(n));
        }
        attente.avance(PasSonde);
    }
    return !liste.isEmpty();
}

} // namespace

VerdictPresence TestPresenceHardHelvan(FrameSender &sender, FenetreAttente &attente)
{
    VerdictPresence verdict = VerdictPresence::NOK;
    LienZef zef(sender);
    ErrorTrap::guard(routine("TestPresenceHardHelvan"), [&] {
        try {
            Pointeur::sablier();
            HelvanBus::AdresseSup8 = false;
            attente.ouvre(TexteTraduction(HelvanMessage::RechercheModules));
            const bool entrees = sonde(HelvanBus::ListeModuleIn, [&](int n) { return zef.SondeZef(n); }, attente);
            const bool sorties =
                sonde(HelvanBus::ListeModuleOut, [&](int n) { return zef.Lire_IdentificationQel(n); }, attente);
            if (entrees && sorties)
                verdict = HelvanBus::AdresseSup8 ? VerdictPresence::Sup8 : VerdictPresence::OK;
            else if (entrees || sorties)
                verdict = VerdictPresence::Partiel;
            Pointeur::normal();
            attente.ferme();
        } catch (...) {
            attente.ferme();
            Pointeur::normal();
            throw;
        }
    });
    return verdict;
}

void ResetHelvan(FrameSender &sender, FenetreAttente &attente)
{
    LienZef zef(sender);
    bool erreurReset = false;
    const bool fini = ErrorTrap::guard(routine("ResetHelvan"), [&] {
        try {
            attente.ouvre(TexteTraduction(HelvanMessage::RemiseAZero));
            auto ok = [&](const QByteArray &r) {
                Link::RetourTrame = r;
                erreurReset = FrameSender::isNok(r);
                return !erreurReset;
            };
            const QList<int> modules = HelvanBus::numeros(HelvanBus::ListeModuleIn);
            [&] {
                for (int n : modules) {
                    if (!ok(zef.Ecrire_CmdBZef(n)))
                        return;
                    for (int j = 0; j < LienZef::NbSlots; ++j) {
                        if (!ok(zef.Ecrire_IdTouchZef(n, j, QByteArray(8, '\xFF'))))
                            return;
                        attente.avance(PasReset);
                    }
                    for (int j = 0; j < LienZef::NbSlots; ++j) {
                        if (!ok(zef.Ecrire_AssociationZef(n, j, QByteArray(6, '\0'))))
                            return;
                        attente.avance(PasReset);
                    }
                    if (!ok(zef.Ecrire_ConfigZef(n, 0, QByteArray(5, '\xFF'))))
                        return;
                }
            }();
            attente.ferme();
        } catch (...) {
            attente.ferme();
            throw;
        }
    });
    if (fini && erreurReset)
        Prompter::show(TexteTraduction(HelvanMessage::SystemeNeRepondPas), QString(), QMessageBox::Ok,
                       Prompter::Icon::Critical);
}

void MAJ_ZefCentPresent(const QList<int> &modulesListes)
{
    ErrorTrap::guard(routine("MAJ_ZefCentPresent"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        for (int n = 1; n <= 16; ++n) {
            const int present = modulesListes.contains(n) ? 1 : 0;
            db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET [Present] = ? WHERE [ZefCent] = ?"), {present, n});
            db.exec(QStringLiteral("UPDATE [HelvanConfig2] SET [Present] = ? WHERE [ZefCent] = ?"), {present, n});
        }
    });
}
