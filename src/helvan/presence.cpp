/*
 * Finds which ZEF input and QEL output modules answer on the bus, erases the input modules' data,
 * and records presence in the customer file. The probe fills HelvanBus lists and flags that the
 * other screens read. The reset sends commands to the modules of ListeModuleIn in list order. Each
 * routine runs under ErrorTrap::guard, and the try/catch blocks close the waiting window or
 * restore the pointer before rethrowing.
 */
#include "helvan/presence.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "helvan/helvanmessages.h"
#include "helvan/zeflink.h"
#include "helvan/modulestrouves.h"
#include "common/waitpointer.h"
#include "link/retourtrame.h"

#include <functional>

namespace {

// Sixteen addresses of each kind, advancing by 8 at each address.
constexpr int ProbeStep = 8; // the bar fills once per eight addresses
constexpr int ResetStep = 32;

ErrorTrap::Where routine(const char *name)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("Routines"), QString::fromLatin1(name)};
}

ModuleTrouve module(int numero)
{
    ModuleTrouve m;
    m.Numero = qint16(numero);
    // Number 5, for example, is labelled as message 33, a blank, then "05".
    m.Libelle = TexteTraduction(HelvanMessage::Module) + QLatin1Char(' ')
                + QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0'));
    return m;
}

// Probes the sixteen addresses of one kind into the list.
bool probeList(QList<ModuleTrouve> &list, const std::function<QByteArray(int)> &probe, ProgressWindow &progress)
{
    // Cleared first, so a module that no longer answers disappears from the list.
    list.clear();
    for (int n = 1; n <= 16; ++n) {
        if (!FrameSender::isNok(probe(n))) {
            // The flag is only ever set here. Clearing it is up to the caller before both probes
            // run.
            if (n > 8)
                HelvanBus::AdresseSup8 = true;
            list.append(module(n));
        }
        progress.advance(ProbeStep);
    }
    return !list.isEmpty();
}

} // namespace

PresenceVerdict TestPresenceHardHelvan(FrameSender &sender, ProgressWindow &progress)
{
    // Stays NOK when neither kind answered, and also when the guard caught an error.
    PresenceVerdict verdict = PresenceVerdict::NOK;
    ZefLink zef(sender);
    ErrorTrap::guard(routine("TestPresenceHardHelvan"), [&] {
        try {
            WaitPointer::show();
            HelvanBus::AdresseSup8 = false;
            progress.open(TexteTraduction(HelvanMessage::SearchingModules));
            const bool inputs = probeList(HelvanBus::ListeModuleIn, [&](int n) { return zef.probeZef(n); }, progress);
            const bool outputs =
                probeList(HelvanBus::ListeModuleOut, [&](int n) { return zef.Lire_IdentificationQel(n); }, progress);
            // Both kinds found gives OK, or Sup8 when any address above 8 answered. One kind alone
            // gives Partiel.
            if (inputs && outputs)
                verdict = HelvanBus::AdresseSup8 ? PresenceVerdict::Sup8 : PresenceVerdict::OK;
            else if (inputs || outputs)
                verdict = PresenceVerdict::Partiel;
            WaitPointer::restoreNormal();
            progress.close();
        } catch (...) {
            progress.close();
            WaitPointer::restoreNormal();
            throw;
        }
    });
    return verdict;
}

void ResetHelvan(FrameSender &sender, ProgressWindow &progress)
{
    ZefLink zef(sender);
    bool resetFailed = false;
    const bool completed = ErrorTrap::guard(routine("ResetHelvan"), [&] {
        try {
            progress.open(TexteTraduction(HelvanMessage::Resetting));
            // Records each answer and returns false on NOK, so the loops below stop at the first
            // command without an answer.
            auto ok = [&](const QByteArray &r) {
                Link::RetourTrame = r;
                resetFailed = FrameSender::isNok(r);
                return !resetFailed;
            };
            const QList<int> modules = HelvanBus::moduleNumbers(HelvanBus::ListeModuleIn);
            // An inner lambda that runs at once, so one return leaves all three loops while
            // progress.close() still runs.
            [&] {
                for (int n : modules) {
                    if (!ok(zef.Ecrire_CmdBZef(n)))
                        return;
                    for (int j = 0; j < ZefLink::SlotCount; ++j) {
                        // Every identifier of the slot is set to 0xFF bytes. The associations are
                        // then set to zero bytes, and the configuration to flags 0 with 0xFF
                        // indices.
                        if (!ok(zef.Ecrire_IdTouchZef(n, j, QByteArray(8, '\xFF'))))
                            return;
                        progress.advance(ResetStep);
                    }
                    for (int j = 0; j < ZefLink::SlotCount; ++j) {
                        if (!ok(zef.Ecrire_AssociationZef(n, j, QByteArray(6, '\0'))))
                            return;
                        progress.advance(ResetStep);
                    }
                    if (!ok(zef.Ecrire_ConfigZef(n, 0, QByteArray(5, '\xFF'))))
                        return;
                }
            }();
            progress.close();
        } catch (...) {
            progress.close();
            throw;
        }
    });
    // resetFailed holds only the last answer, which is the failing one because the loops stop
    // there.
    if (completed && resetFailed)
        Prompter::show(TexteTraduction(HelvanMessage::SystemNotAnswering), QString(), Prompter::Ok,
                       Prompter::Icon::Critical);
}

void MAJ_ZefCentPresent(const QList<int> &listedModules)
{
    ErrorTrap::guard(routine("MAJ_ZefCentPresent"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        // All sixteen numbers are written, so a module missing from the list gets Present 0.
        // Numbers outside 1..16 in the list are ignored.
        for (int n = 1; n <= 16; ++n) {
            const int present = listedModules.contains(n) ? 1 : 0;
            db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET [Present] = ? WHERE [ZefCent] = ?"), {present, n});
            db.exec(QStringLiteral("UPDATE [HelvanConfig2] SET [Present] = ? WHERE [ZefCent] = ?"), {present, n});
        }
    });
}
