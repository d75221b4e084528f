/*
 * Writes a push-button identifier into one audio command of a QEL Audio module in the given
 * database and sets the command's Twr to 1.
 */
#include "torvik/editing/audiocommandidentifier.h"

#include "common/apperror.h"
#include "common/database.h"

#include <QSqlQuery>

void InscritIDTouchAudioCommandDansBase(const QString &databasePath, int qelAudio, int audioCommand,
                                        const QString &identifier)
{
    DbConnection db(databasePath);
    QSqlQuery q = db.exec(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET ByteSerialNumber = ?, Twr = 1 "
                                         "WHERE AdresseQel = ? AND NumCommande = ?"),
                          {identifier, qelAudio, audioCommand});
    // When no row matches the module address and command number, the same not-found error as
    // toggleSeen is raised; when several rows match, every one is updated.
    if (q.numRowsAffected() < 1)
        throw AppError(3021,
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                      "Requested operation requires a current record."),
                       QStringLiteral("Quarnel database"));
}
