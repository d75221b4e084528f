// The program steps: one step command per step row, in step order.

#include "torvik/transfer/programmingsteps.h"

#include "common/database.h"
#include "link/lienprg_rs485.h"
#include "torvik/structure/steprow.h"
#include "torvik/transfer/transfermessages.h"

#include <optional>

namespace {

// Copies the fields of a read step into the block sent to the controller.
BlocPasPrg stepRecord(const TypeCommandeEnCours &r)
{
    BlocPasPrg s;
    s.Type = r.Type;
    s.Fonction = r.Fonction;
    s.Nom = r.Nom;
    s.AdrEx = r.AdrEx;
    s.ZoneEx = r.ZoneEx;
    s.ZoneType = r.ZoneType;
    s.Delai = r.Delai;
    s.Analyse = r.Analyse;
    s.Confirm = r.Confirm;
    s.Eject = r.Eject;
    s.Rearm = r.Rearm;
    s.Domotique = r.Domotique;
    s.JourSireneExt = r.JourSireneExt;
    s.JourFlash = r.JourFlash;
    s.JourSireneInt = r.JourSireneInt;
    s.Jourteleph = r.Jourteleph;
    s.JourCodeurBuzzer = r.JourCodeurBuzzer;
    s.JourSortieQel = r.JourSortieQel;
    s.JourSortieZoneQel = r.JourSortieZoneQel;
    s.JourSortieDuree = r.JourSortieDuree;
    s.JourRelClav = r.JourRelClav;
    s.JourRelClavDuree = r.JourRelClavDuree;
    s.NuitSireneExt = r.NuitSireneExt;
    s.NuitFlash = r.NuitFlash;
    s.NuitSireneInt = r.NuitSireneInt;
    s.nuitteleph = r.nuitteleph;
    s.NuitCodeurBuzzer = r.NuitCodeurBuzzer;
    s.NuitSortieQel = r.NuitSortieQel;
    s.NuitSortieZoneQel = r.NuitSortieZoneQel;
    s.NuitSortieDuree = r.NuitSortieDuree;
    s.NuitRelClav = r.NuitRelClav;
    s.NuitRelClavDuree = r.NuitRelClavDuree;
    // The source's ActivePart is read from index 1: ActivePart[1] to ActivePart[8] fill positions
    // 0 to 7, so source index 0 is never sent.
    for (int k = 0; k < 8; ++k)
        s.ActivePart[k] = r.ActivePart[k + 1];
    s.SuppDef = r.SuppDef;
    s.SuppTemp = r.SuppTemp;
    return s;
}

} // namespace

// Sends the program steps chosen by StepRow's transfer query, all rows or only the marked ones.
// Flags are cleared in StepRow's table by its key column, and errors are trapped in the bracketed
// style.
bool ProgrammingSteps::Ecrire_PasDeProgramme(Selection SeulementModifies)
{
    return trapped("Ecrire_PasDeProgramme", true, [&] {
        DbConnection db(m_path);
        LienPrgRS485 link(m_sender);
        // The whole row is read, so that only a row still as it was sent
        // loses its flag; the columns sent are read by name.
        std::optional<StepRow::Reader> reader;
        return sendRows(db, StepRow::transferQuery(SeulementModifies == Selection::ChangedOnly),
                        TransferMessage::StepProgramSteps, StepRow::tableName(), StepRow::keyColumn(),
                        [&](const QSqlRecord &row, int) {
                            if (!reader)
                                reader.emplace(row, StepRow::Use::Transfer);
                            TypeCommandeEnCours step;
                            reader->read(row, step);
                            // The loop value goes out alongside the step block. Its answer decides
                            // whether sendRows counts the row as accepted or stops.
                            return link.Ecrire_PasPrg(step.Boucle, stepRecord(step));
                        });
    });
}
