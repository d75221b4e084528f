/*
 * Presents the shared message window as a waiting notice: open shows it with a text, avance passes
 * progress on, ferme closes it; one static instance serves every caller.
 */
#include "helvan/forms/frmmessageattente.h"

#include "common/forms/frmmessage.h"

#include <QCoreApplication>

void FrmMessageAttente::ouvre(const QString &message)
{
    FrmMessage::show();
    // Events are processed after each change so the window is painted before the caller's work
    // goes on.
    QCoreApplication::processEvents();
    FrmMessage::setMessage(message);
    QCoreApplication::processEvents();
}

void FrmMessageAttente::avance(int n)
{
    FrmMessage::avance(n);
}

void FrmMessageAttente::ferme()
{
    FrmMessage::close();
    QCoreApplication::processEvents();
}

FrmMessageAttente &FrmMessageAttente::instance()
{
    static FrmMessageAttente attente;
    return attente;
}
