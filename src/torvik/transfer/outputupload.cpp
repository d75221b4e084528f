// The outputs and the controller's identity row (full transfer only).

#include "torvik/transfer/programmingsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/acceptedrows.h"
#include "torvik/transfer/rowvalue.h"
#include "torvik/transfer/transfermessages.h"

#include <QSqlQuery>

// Sends every output row in sortie order, with no changed-only selection. Flags are cleared in
// Sorties by the sortie column, and errors are trapped under "Ecrire_Sorties".
bool ProgrammingSteps::Ecrire_Sorties()
{
    return trapped("Ecrire_Sorties", false, [&] {
        DbConnection db(m_path);
        LienPrgRS485 link(m_sender);
        return sendRows(db, QStringLiteral("SELECT * FROM [Sorties] ORDER BY [sortie]"), TransferMessage::StepOutputs,
                        QStringLiteral("Sorties"), QStringLiteral("sortie"), [&](const QSqlRecord &row, int ordinal) {
                            const qint32 delai = RowValue::int32(row.value(QStringLiteral("Delai")));
                            const qint32 duree = RowValue::int32(row.value(QStringLiteral("Duree")));
                            const qint16 alarme = RowValue::int16(row.value(QStringLiteral("FAlarme")));
                            const qint16 confirm = RowValue::int16(row.value(QStringLiteral("Confirm")));
                            // The output index is the row's position in the selection, not its
                            // sortie value. The third row sent goes out as 2 whatever its sortie
                            // column holds.
                            return link.Ecrire_Sortie(ordinal, delai, duree, alarme, confirm);
                        });
    });
}

// Sends one block built from the first Divers row only.
bool ProgrammingSteps::Ecrire_Divers()
{
    // No trap of its own: an error ends the transfer in the caller's trap.
    DbConnection db(m_path);
    // rowid is read under the alias RowKey so that the sent row can be matched on rowid when its
    // flag is cleared.
    QSqlQuery query = db.exec(QStringLiteral("SELECT rowid AS [RowKey], * FROM [Divers]"));
    beginStep(TransferMessage::StepGeneralData);
    // An empty Divers table raises error 3021. Nothing catches it here, so the transfer ends in
    // the caller's trap.
    if (!query.next())
        throw AppError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    const QSqlRecord row = query.record();
    // The statement is released before the block goes out, so no query stays open on the file
    // during the exchange.
    query = QSqlQuery();
    const qint16 language = RowValue::int16(row.value(QStringLiteral("Language")));
    const QString reference = RowValue::text(row.value(QStringLiteral("Ref_Client")));
    const QString version = RowValue::text(row.value(QStringLiteral("Version")));
    const QString name = RowValue::text(row.value(QStringLiteral("NomCentrale")));
    Variables::RetourCom = LienPrgRS485(m_sender).Ecrire_BlocDivers(language, reference, version, name);
    // When the block is not acknowledged, the row keeps its flag.
    if (Variables::RetourCom == LinkResult::ComNok)
        return fail();
    // Only the row that was sent: a second row keeps its flag.
    AcceptedRows accepted(QStringLiteral("Divers"), QStringLiteral("rowid"), QStringLiteral("RowKey"));
    accepted.add(row);
    // The flag is cleared only after the acknowledgement, and only if the row is unchanged since
    // it was read.
    accepted.clearFlags(db);
    return true;
}
