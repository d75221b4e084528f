#include "torvik/structure/stepownership.h"

#include "torvik/structure/steprow.h"
#include "common/variables.h"


namespace StepOwnership {

QList<StepOwner> read(DbConnection &db, const QList<qint16> &steps)
{
    return StepRow::owners(db, steps);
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
