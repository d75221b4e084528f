#pragma once

#include "torvik/structure/steprow.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class DbConnection;

// Who a program step belongs to (see StepRow::Owner). An editor that
// writes step rows itself reads the owners of its steps when it opens and
// compares them again just before it writes: a step that was freed, or
// freed and taken by another command meanwhile, is no longer the editor's
// to write.
using StepOwner = StepRow::Owner;

namespace StepOwnership {

// The owners of the steps, in the order given (a missing row reads as a
// step not in use).
QList<StepOwner> read(DbConnection &db, const QList<qint16> &steps);

// Tells the user that the programming an editor was opened for changed or
// went while it was open, and that nothing was written (in the interface
// language).
QString messageNoLongerOwned();

} // namespace StepOwnership
