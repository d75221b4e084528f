#include "torvik/groups/forms/groupwindows.h"

#include "common/conversions.h"
#include "common/unloadedforms.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/groups/forms/relaygroupwindow.h"

namespace GroupWindows {

namespace {

// The newest loaded form: forms closed by the program and group editors
// already closed (both marked unloaded) are gone, even before their deletion.
QObject *lastLoaded()
{
    const QList<QObject *> forms = Conversions::markedForms();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        QObject *form = *it;
        if (!UnloadedForms::isUnloaded(form))
            return form;
    }
    return nullptr;
}

} // namespace

void install()
{
    FrmTorvikEditionCommande::setGroupEditorHooks({
        [](GroupEditor which) {
            RelayGroupWindow::openWindow(which == GroupEditor::Extinction ? RelayGroupKind::SwitchOff
                                                                      : RelayGroupKind::RemoteSwitch);
        },
        [](FrmTorvikEditionCommande &) { closeWithCommandEditor(); },
    });
}

void closeWithCommandEditor()
{
    for (RelayGroupKind kind : {RelayGroupKind::SwitchOff, RelayGroupKind::RemoteSwitch}) {
        RelayGroupWindow *window = RelayGroupWindow::instance(kind);
        if (window && lastLoaded() == window)
            window->unload();
    }
}

} // namespace GroupWindows
