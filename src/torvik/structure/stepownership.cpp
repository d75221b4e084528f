/*
 * Reads step owners through StepRow and gives the translated refusal text for an editor whose
 * steps changed before writing.
 */
#include "torvik/structure/stepownership.h"

#include "common/translation.h"
#include "torvik/structure/stepmessages.h"
#include "torvik/structure/steprow.h"

namespace StepOwnership {

QList<StepOwner> read(DbConnection &db, const QList<qint16> &steps)
{
    return StepRow::owners(db, steps);
}

QString messageNoLongerOwned()
{
    return TexteTraduction(StepMessage::NoLongerOwned);
}

} // namespace StepOwnership
