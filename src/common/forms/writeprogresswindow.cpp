/*
 * Forwards each WriteProgress call to the AttenteEcrit functions of the shared wait form; isShown
 * checks that the form exists before asking whether it is visible.
 */
#include "common/forms/writeprogresswindow.h"

#include "common/forms/frmattente.h"

bool WriteProgressWindow::isShown() const
{
    return AttenteEcrit::form() && AttenteEcrit::form()->isVisible();
}

void WriteProgressWindow::show()
{
    AttenteEcrit::show();
}

void WriteProgressWindow::setStep(const QString &text)
{
    AttenteEcrit::setStep(text);
}

void WriteProgressWindow::setCaption(const QString &text)
{
    AttenteEcrit::setCaption(text);
}

void WriteProgressWindow::setPercent(int percent)
{
    AttenteEcrit::setValue(percent);
}

void WriteProgressWindow::close()
{
    AttenteEcrit::close();
}
