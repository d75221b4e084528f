#include "app/forms/loadedforms.h"
#include "common/forms/widgetui.h"

#include "common/closerequest.h"
#include "common/conversions.h"
#include "common/unloadedforms.h"
#include "link/frmudp.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace Forms {

QList<QWidget *> loaded()
{
    QList<QWidget *> forms;
    for (QObject *object : Conversions::markedForms()) {
        if (auto *widget = qobject_cast<QWidget *>(object); widget && !UnloadedForms::isUnloaded(widget))
            forms << widget;
    }
    if (WidgetUi::widgetsAvailable()) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = widget->windowType();
            if (forms.contains(widget) || widget->parentWidget() || widget->objectName().isEmpty()
                || UnloadedForms::isUnloaded(widget) || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
                continue;
            forms << widget;
        }
    }
    return forms;
}

bool unload(QWidget *form)
{
    QPointer<QWidget> guard(form);
    QWidget *window = form;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        window = sub;
    {
        // Unloading is the program's doing: windows that refuse the
        // user's close while an edit is pending still go.
        CloseRequest::ProgramClose byProgram;
        if (!window->close())
            return false;
    }
    if (!guard)
        return true;
    UnloadedForms::markUnloaded(form);
    window->deleteLater();
    return true;
}

void unloadAll(const QStringList &keep, const QWidget *mainWindow)
{
    const QList<QWidget *> forms = loaded();
    QList<QPointer<QWidget>> order;
    for (QWidget *form : forms)
        order << form;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        QWidget *form = *it;
        if (!form || form == mainWindow || keep.contains(form->objectName(), Qt::CaseInsensitive))
            continue;
        unload(form);
    }
    // The UDP link is a form without a window: it goes with the others and
    // ends its session with the interface.
    if (!keep.contains(QStringLiteral("FrmUDP"), Qt::CaseInsensitive))
        FrmUDP::unload();
}

} // namespace Forms
