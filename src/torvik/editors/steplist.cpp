/*
 * Splits the step list into three-character pieces and converts each with Numbers::toInt16.
 */
#include "torvik/editors/steplist.h"

#include "common/numbers.h"

QList<qint16> parseStepList(const QString &pasAssocie)
{
    QList<qint16> steps;
    for (qsizetype at = 0; at < pasAssocie.size(); at += 3)
        steps.append(Numbers::toInt16(pasAssocie.mid(at, 3)));
    return steps;
}
