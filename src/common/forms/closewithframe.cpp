/*
 * Closes the enclosing QMdiSubWindow when there is one, else the form itself.
 */
#include "common/forms/closewithframe.h"

#include <QMdiSubWindow>

void closeWithFrame(QWidget *form)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
}
