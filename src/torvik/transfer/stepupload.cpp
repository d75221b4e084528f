// The program steps: one step command per Boucles row, in step order.

#include "torvik/transfer/programmingsteps.h"

#include "common/database.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/rowvalue.h"
#include "torvik/transfer/transfermessages.h"

namespace {

BlocPasPrg stepRecord(const QSqlRecord &r)
{
    using RowValue::int16;
    using RowValue::int32;
    const auto v = [&r](const char *column) { return r.value(QLatin1String(column)); };
    BlocPasPrg s;
    s.Type = int16(v("Type"));
    s.Fonction = int16(v("Fonction"));
    s.Nom = RowValue::text(v("Nom"));
    s.AdrEx = int16(v("AdrEx"));
    s.ZoneEx = int16(v("ZoneEx"));
    s.ZoneType = int16(v("ZoneType"));
    s.Delai = int32(v("Delai"));
    s.Analyse = int32(v("Analyse"));
    s.Confirm = int16(v("Confirm"));
    s.Eject = int32(v("Eject"));
    s.Rearm = int16(v("Rearm"));
    s.Domotique = int16(v("Domotique"));
    s.JourSireneExt = int16(v("JourSireneExt"));
    s.JourFlash = int16(v("JourFlash"));
    s.JourSireneInt = int16(v("JourSireneInt"));
    s.Jourteleph = int16(v("Jourteleph"));
    s.JourCodeurBuzzer = int16(v("JourCodeurBuzzer"));
    s.JourSortieQel = int16(v("JourSortieQel"));
    s.JourSortieZoneQel = int16(v("JourSortieZoneQel"));
    s.JourSortieDuree = int32(v("JourSortieDuree"));
    s.JourRelClav = int16(v("JourRelClav"));
    s.JourRelClavDuree = int32(v("JourRelClavDuree"));
    s.NuitSireneExt = int16(v("NuitSireneExt"));
    s.NuitFlash = int16(v("NuitFlash"));
    s.NuitSireneInt = int16(v("NuitSireneInt"));
    s.nuitteleph = int16(v("nuitteleph"));
    s.NuitCodeurBuzzer = int16(v("NuitCodeurBuzzer"));
    s.NuitSortieQel = int16(v("NuitSortieQel"));
    s.NuitSortieZoneQel = int16(v("NuitSortieZoneQel"));
    s.NuitSortieDuree = int32(v("NuitSortieDuree"));
    s.NuitRelClav = int16(v("NuitRelClav"));
    s.NuitRelClavDuree = int32(v("NuitRelClavDuree"));
    for (int k = 0; k < 8; ++k)
        s.ActivePart[k] = int16(r.value(QStringLiteral("ActivePart%1").arg(k + 1)));
    s.SuppDef = int16(v("SuppDef"));
    s.SuppTemp = int16(v("SuppTemp"));
    return s;
}

} // namespace

bool ProgrammingSteps::Ecrire_PasDeProgramme(Selection SeulementModifies)
{
    return trapped("Ecrire_PasDeProgramme", true, [&] {
        DbConnection db(m_path);
        const QString selection = SeulementModifies == Selection::ChangedOnly
            ? QStringLiteral("SELECT * FROM [boucles] WHERE [twr] = 1 ORDER BY [boucle]")
            : QStringLiteral("SELECT * FROM [boucles] ORDER BY [boucle]");
        LienPrgRS485 link(m_sender);
        return sendRows(db, selection, TransferMessage::StepProgramSteps, QStringLiteral("Boucles"),
                        QStringLiteral("Boucle"), [&](const QSqlRecord &row, int) {
                            const qint16 step = RowValue::int16(row.value(QStringLiteral("Boucle")));
                            const BlocPasPrg record = stepRecord(row);
                            return link.Ecrire_PasPrg(step, record);
                        });
    });
}
