// Groups and conditions to the Torvik, relay masks to the relay-group unit.

#include "torvik/transfer/programmingsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/relaygroupsender.h"
#include "torvik/transfer/relaymask.h"
#include "torvik/transfer/rowvalue.h"
#include "torvik/transfer/transfermessages.h"

// Sends every part row numbered above 1, in part order, or with ChangedOnly only those whose Twr
// is 1. Flags are cleared in Parts by the Parts column. Errors are trapped under "Ecrire_Parts" in
// the plain style and the step answers false.
bool ProgrammingSteps::Ecrire_Parts(Selection SeulementModifies)
{
    return trapped("Ecrire_Parts", false, [&] {
        DbConnection db(m_path);
        const QString selection = SeulementModifies == Selection::ChangedOnly
            ? QStringLiteral("SELECT * FROM [parts] WHERE parts > 1 AND [twr] = 1 ORDER BY [parts]")
            : QStringLiteral("SELECT * FROM [parts] WHERE parts > 1 ORDER BY [parts]");
        LienPrgRS485 link(m_sender);
        return sendRows(db, selection, TransferMessage::StepGroupsAndUsers, QStringLiteral("Parts"),
                        QStringLiteral("Parts"), [&](const QSqlRecord &row, int) {
                            const qint16 parts = RowValue::int16(row.value(QStringLiteral("Parts")));
                            const QString nom = RowValue::text(row.value(QStringLiteral("Nom")));
                            // Unlike Nom, a Null P_Zone goes out as "" and does not raise AppError
                            // 94.
                            const QString zone = RowValue::textOrEmpty(row.value(QStringLiteral("P_Zone")));
                            const qint32 exit = RowValue::int32(row.value(QStringLiteral("P_TempsSortie")));
                            const qint16 prog = RowValue::int16(row.value(QStringLiteral("Prog")));
                            // The controller index is the part number minus 2, so part 2 goes out
                            // as 0 and part 5 as 3.
                            return link.Ecrire_Part(parts - 2, nom, zone, exit, prog);
                        });
    });
}

// Sends one relay mask per Groupeconfig row in N° order, and clears flags by N°. With ChangedOnly,
// only rows whose twr is 1 are sent.
bool ProgrammingSteps::Ecrire_GroupeConfig(Selection SeulementModifies)
{
    // No trap of its own: an error ends the transfer in the caller's trap.
    DbConnection db(m_path);
    const QString selection = SeulementModifies == Selection::ChangedOnly
        ? QStringLiteral("SELECT * FROM [Groupeconfig] WHERE twr = 1 ORDER BY [N°]")
        : QStringLiteral("SELECT * FROM [Groupeconfig] ORDER BY [N°]");
    return sendRows(db, selection, TransferMessage::StepRelayGroups, QStringLiteral("GroupeConfig"),
                    QStringLiteral("N°"), [&](const QSqlRecord &row, int) {
                        // The mask is built before the number is read, so a selection shorter than
                        // 128 characters stops the step at this row.
                        const QByteArray mask = RelayMask::block(RowValue::text(row.value(QStringLiteral("SortieActivee"))));
                        const qint16 numero = RowValue::int16(row.value(QStringLiteral("N°")));
                        // This check throws past sendRows to the caller's trap. Inside
                        // Ecrire_Helvan, the same range error would be reported there and come
                        // back as a failed send.
                        if (numero < 0 || numero > 255)
                            throw AppError::overflow();
                        // A ComNok answer stops sendRows at this row. Every call also pauses for
                        // one second, so 20 groups take at least 20 seconds.
                        return RelayGroupSender::Ecrire_Helvan(m_sender, numero, mask);
                    });
}
