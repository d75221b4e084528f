#pragma once

class QObject;

// Forms the program has unloaded while their deletion is still pending: they
// no longer count as loaded (TestFormChargee, the list of loaded forms, the
// windows that keep one instance) from the moment they are unloaded, even
// though the object lives on until control returns to the event loop. The
// mark goes with the object.
namespace UnloadedForms {

void markUnloaded(QObject *form);
bool isUnloaded(const QObject *form);

} // namespace UnloadedForms
