/*
 * Fills a command record from its first step through the step row reader.
 */
#include "torvik/editors/commandsteps.h"

#include "torvik/structure/steprow.h"

namespace CommandSteps {

void readFirstStep(DbConnection &db, qint16 step, TypeCommandeEnCours &r)
{
    StepRow::readCommandParameters(db, step, r);
}

} // namespace CommandSteps
