#pragma once

#include <QDialog>

class QCloseEvent;

// A progress window follows work that has no Cancel: its close box and
// Escape do nothing while the work runs (a progress that went away would
// look like a cancelled job while the work goes on). Only the program
// closes it: the code that drives it closes it inside a
// CloseRequest::ProgramClose scope.
class ProgressDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // The work is over: the window closes.
    void closeByProgram();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
};
