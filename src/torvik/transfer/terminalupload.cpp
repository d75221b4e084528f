// The terminals' debounce settings and the step-to-command links.

#include "torvik/transfer/programmingsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"
#include "common/writeprogress.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/acceptedrows.h"
#include "torvik/transfer/rowvalue.h"
#include "torvik/transfer/transfermessages.h"

namespace {

// Reads the cell as a 16-bit integer and keeps it only if it fits one unsigned byte: 200 becomes
// the byte 0xC8, while 256 or -1 throws AppError::overflow instead of being truncated.
char byteOf(const QVariant &value)
{
    const qint16 v = RowValue::int16(value);
    if (v < 0 || v > 255)
        throw AppError::overflow();
    return char(v);
}

// The step links go out as blocks numbered 11 to 21, eleven blocks in all.
constexpr int FirstLinkBlock = 11;
constexpr int LastLinkBlock = 21;

} // namespace

bool ProgrammingSteps::Ecrire_ZoneSurPCB(Selection SeulementModifies)
{
    // No trap of its own: an error ends the transfer in the caller's trap.
    DbConnection db(m_path);
    // If only changed rows are asked for and no row is flagged twr = 1, the step caption is still
    // shown and true is returned without sending anything.
    if (SeulementModifies == Selection::ChangedOnly
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM [ZoneSurPCB] WHERE [twr] = 1")).toInt() == 0) {
        beginStep(TransferMessage::StepTerminals);
        return true;
    }
    const QList<QSqlRecord> terminals = rows(db, QStringLiteral("SELECT * FROM [ZoneSurPCB] ORDER BY [Zone]"));
    beginStep(TransferMessage::StepTerminals);
    QByteArray data;
    for (const QSqlRecord &row : terminals)
        data.append(byteOf(row.value(QStringLiteral("Debounce"))));
    // All rows go in one command, one byte each in [Zone] order, even when only one row was
    // flagged.
    Variables::RetourCom = LienPrgRS485(m_sender).Ecrire_Debounce(data);
    // On ComNok the flags are left set, so the next changed-only transfer sends the terminals
    // again.
    if (Variables::RetourCom == LinkResult::ComNok)
        return fail();
    // The one command carried every terminal: every row was accepted.
    AcceptedRows accepted(QStringLiteral("ZoneSurPCB"), QStringLiteral("Zone"));
    for (const QSqlRecord &row : terminals)
        accepted.add(row);
    accepted.clearFlags(db);
    return true;
}

bool ProgrammingSteps::Ecrire_LienPasPrgCommandeTorvik()
{
    return trapped("Ecrire_LienPasPrgCommandeTorvik", false, [&] {
        if (!m_progress.isShown())
            m_progress.show();
        DbConnection db(m_path);
        LienPrgRS485 link(m_sender);
        // Each block covers 25 loop numbers: block 11 takes 0 to 24, block 12 takes 25 to 49,
        // block 20 takes 225 to 249, and block 21 takes 250 to 259, ten at most.
        for (int block = FirstLinkBlock; block <= LastLinkBlock; ++block) {
            const int first = (block - FirstLinkBlock) * 25;
            const int end = block == LastLinkBlock ? 260 : first + 25;
            // The first block's query has no lower bound, so it also picks up any negative
            // NumBoucle.
            const QString sql = block == FirstLinkBlock
                ? QStringLiteral("SELECT * FROM [BoucleNumCmdTorvik] WHERE [NumBoucle] < 25 ORDER BY [NumBoucle]")
                : QStringLiteral("SELECT * FROM [BoucleNumCmdTorvik] WHERE [NumBoucle] >= %1 AND [NumBoucle] < %2 "
                                 "ORDER BY [NumBoucle]")
                      .arg(first)
                      .arg(end);
            const QList<QSqlRecord> links = rows(db, sql);
            beginStep(TransferMessage::StepLinks);
            QByteArray data;
            // Two bytes per row, command number then main step, so a full block carries 50 bytes.
            for (const QSqlRecord &row : links) {
                data.append(byteOf(row.value(QStringLiteral("NumCommande"))));
                data.append(byteOf(row.value(QStringLiteral("PasPrgPrincipal"))));
            }
            Variables::RetourCom = link.Ecrire_LienPasPrgCommande(block, data);
            if (Variables::RetourCom == LinkResult::ComNok)
                return fail();
            // Progress reads 0 after block 11 and 100 after block 21.
            m_progress.setPercent((block - FirstLinkBlock) * 10);
            pump();
        }
        return true;
    });
}
