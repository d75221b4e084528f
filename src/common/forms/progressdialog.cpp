/*
 * Lets a dialog close only at the program's request. Close events and reject are refused while
 * CloseRequest reports the user as requester. closeByProgram calls close() inside a
 * CloseRequest::ProgramClose scope.
 */
#include "common/forms/progressdialog.h"

#include "common/closerequest.h"

#include <QCloseEvent>

void ProgressDialog::closeByProgram()
{
    // A named object, so the program-close scope lasts through the whole close() call.
    CloseRequest::ProgramClose byProgram;
    close();
}

void ProgressDialog::closeEvent(QCloseEvent *event)
{
    if (CloseRequest::current() == CloseRequest::Requester::User) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ProgressDialog::reject()
{
    // Escape reaches reject, so outside a program close it does nothing.
    if (CloseRequest::current() == CloseRequest::Requester::Program)
        QDialog::reject();
}
