#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// The program's loaded forms and their unloading, for the file switch and
// the end of the program.
namespace Forms {

// Loaded forms, oldest first: the forms marked with Conversions::markAsForm,
// then the other top-level windows that are neither menus nor pop-ups.
QList<QWidget *> loaded();

// Unloads one form: it receives its close event, is forgotten at once by
// TestFormChargee and is deleted when control returns to the event loop.
// False when the form refused to close.
bool unload(QWidget *form);

// Unloads every loaded form from the most recently loaded down, except
// those named in keep (case-blind) and except mainWindow when given. The
// UDP link (FrmUDP, a form without a window) is unloaded last, unless kept.
void unloadAll(const QStringList &keep = {}, const QWidget *mainWindow = nullptr);

} // namespace Forms
