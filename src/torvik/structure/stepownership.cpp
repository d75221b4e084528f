#include "torvik/structure/stepownership.h"

#include "common/database.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace StepOwnership {

QList<StepOwner> read(DbConnection &db, const QList<qint16> &steps)
{
    QList<StepOwner> owners;
    owners.reserve(steps.size());
    for (qint16 step : steps) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.Fonction, Boucles.ZoneType, Boucles.ZoneEx, Boucles.AdrEx, "
                                             "BoucleNumCmdTorvik.NumCommande FROM [Boucles] LEFT JOIN "
                                             "[BoucleNumCmdTorvik] ON BoucleNumCmdTorvik.NumBoucle = Boucles.Boucle "
                                             "WHERE Boucles.Boucle = ?"),
                              {step});
        StepOwner owner;
        if (q.next()) {
            owner.inUse = q.value(0).toLongLong() != 0;
            owner.zoneType = qint16(q.value(1).toInt());
            owner.zoneEx = qint16(q.value(2).toInt());
            owner.adrEx = qint16(q.value(3).toInt());
            owner.numCommande = q.value(4).isNull() ? -1 : q.value(4).toLongLong();
        }
        owners.append(owner);
    }
    return owners;
}

QString messageNoLongerOwned()
{
    switch (Variables::Langue) {
    case 2:
        return QStringLiteral("The programming this window was opened for has been changed or deleted in the "
                              "meantime.\nNothing has been stored.");
    case 3:
        return QStringLiteral("Die Programmierung, für die dieses Fenster geöffnet wurde, wurde inzwischen "
                              "geändert oder gelöscht.\nEs wurde nichts gespeichert.");
    case 4:
        return QStringLiteral("De programmering waarvoor dit venster werd geopend, is intussen gewijzigd of "
                              "verwijderd.\nEr werd niets opgeslagen.");
    default:
        return QStringLiteral("La programmation pour laquelle cette fenêtre a été ouverte a été modifiée ou "
                              "supprimée entre-temps.\nRien n'a été enregistré.");
    }
}

} // namespace StepOwnership
