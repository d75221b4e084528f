/*
 * Copies the configuration of the listed ZEF input modules between the bus and the open customer
 * file, in either direction, under the connected window's error trap. For each module it handles
 * the 32 slots (identifier and associations) in order, then the three timers, then the
 * configuration. The waiting window advances after each slot and each timer. The first NOK answer
 * ends the whole transfer and shows the no-answer message. The result is true only when the
 * guarded work finished and nothing failed.
 */
#include "helvan/transferthelvan.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "helvan/helvanconfig.h"
#include "helvan/helvanmessages.h"
#include "helvan/lienzef.h"
#include "link/pointeur.h"

namespace {

// Each read on the bus gets three tries. The writes pass no count of their own.
constexpr int TriesLecture = 3;
// The counts handed to avance after each slot and after each timer.
constexpr int PasSlot = 32;
constexpr int PasTimer = 3;

ErrorTrap::Where routine(const char *nom)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), QString::fromLatin1(nom)};
}

void signaleEchec()
{
    Prompter::show(TexteTraduction(HelvanMessage::SystemeNeRepondPas), QString(), QMessageBox::Ok,
                   Prompter::Icon::Critical);
}

// Converts the 1-based byte positions used in the protocol to the 0-based index of QByteArray:
// position 2 reads at(1).
quint8 octet(const QByteArray &reponse, int position) // 1-based
{
    return quint8(reponse.at(position - 1));
}

} // namespace

bool LitHelvanVersPC(const QList<int> &modules, FrameSender &sender, FenetreAttente &attente)
{
    LienZef zef(sender);
    bool echec = false;
    const bool fini = ErrorTrap::guard(routine("CmdTransfertHelvanVersPC_Click"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        try {
            attente.ouvre(TexteTraduction(HelvanMessage::LectureHelvan));
            for (int n : modules) {
                const QList<int> cles = HelvanConfig::clesSlots(db, n);
                for (int j = 0; j < HelvanConfig::NbSlots; ++j) {
                    const QByteArray id = zef.Lire_IdTouchZef(n, j, TriesLecture);
                    // Sets the failure flag and leaves the guarded work at once, so no later slot,
                    // timer or module is read.
                    if (FrameSender::isNok(id))
                        return void(echec = true);
                    const QByteArray assoc = zef.Lire_AssociationZef(n, j, TriesLecture);
                    if (FrameSender::isNok(assoc))
                        return void(echec = true);
                    // Stores the first 8 bytes of the identifier answer and bytes 2 to 7 of the
                    // association answer in the row found under the slot's key.
                    HelvanConfig::ecritSlot(db, n, cles.at(j), {id.left(8), assoc.mid(1, 6)});
                    attente.avance(PasSlot);
                }
                ConfigModuleZef config;
                for (int k = 0; k < LienZef::NbTimers; ++k) {
                    const QByteArray t = zef.Lire_TimerZef(n, k, TriesLecture);
                    if (FrameSender::isNok(t))
                        return void(echec = true);
                    config.timers[size_t(k)] = LienZef::dureeTimer(t);
                    attente.avance(PasTimer);
                }
                const QByteArray c = zef.Lire_ConfigZef(n, TriesLecture);
                if (FrameSender::isNok(c))
                    return void(echec = true);
                // Byte 2 of the configuration answer holds the flags, and bytes 3 to 7 hold the
                // five button indices.
                config.config = octet(c, 2);
                config.indexBoutons = c.mid(2, 5);
                HelvanConfig::ecritConfig(db, n, config);
            }
            attente.ferme();
        } catch (...) {
            attente.ferme();
            throw;
        }
    });
    // The no-answer message is shown only when guard reports that the work ran to its end and a
    // NOK then stopped it.
    if (fini && echec)
        signaleEchec();
    return fini && !echec;
}

bool EcritPCVersHelvan(const QList<int> &modules, FrameSender &sender, FenetreAttente &attente)
{
    LienZef zef(sender);
    bool echec = false;
    const bool fini = ErrorTrap::guard(routine("CmdTransfertPCVesrHelvan_Click"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        attente.ouvre(TexteTraduction(HelvanMessage::EcritureHelvan));
        for (int n : modules) {
            // Every row of the module is checked before its first command.
            const QList<SlotZef> lignes = HelvanConfig::litSlots(db, n);
            const ConfigModuleZef config = HelvanConfig::litConfig(db, n);
            for (int j = 0; j < HelvanConfig::NbSlots; ++j) {
                // Stops at the first NOK. Modules already written stay written, and the current
                // module may be left partly written.
                if (FrameSender::isNok(zef.Ecrire_IdTouchZef(n, j, lignes.at(j).identifiant)))
                    return void(echec = true);
                if (FrameSender::isNok(zef.Ecrire_AssociationZef(n, j, lignes.at(j).associations)))
                    return void(echec = true);
                attente.avance(PasSlot);
            }
            for (int k = 0; k < LienZef::NbTimers; ++k) {
                if (FrameSender::isNok(zef.Ecrire_TimerZef(n, k, config.timers[size_t(k)])))
                    return void(echec = true);
                attente.avance(PasTimer);
            }
            if (FrameSender::isNok(zef.Ecrire_ConfigZef(n, config.config, config.indexBoutons)))
                return void(echec = true);
        }
        attente.ferme();
    });
    if (fini && echec)
        signaleEchec();
    return fini && !echec;
}
