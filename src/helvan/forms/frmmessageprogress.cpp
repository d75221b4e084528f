/*
 * Forwards each progress call to the shared FrmMessage form, running pending events after showing,
 * setting the message and closing so the window repaints while the bus work blocks; instance()
 * returns one static object.
 */
#include "helvan/forms/frmmessageprogress.h"

#include "common/forms/frmmessage.h"

#include <QCoreApplication>

void FrmMessageProgress::open(const QString &message)
{
    FrmMessage::show();
    QCoreApplication::processEvents();
    FrmMessage::setMessage(message);
    QCoreApplication::processEvents();
}

void FrmMessageProgress::advance(int n)
{
    FrmMessage::advance(n);
}

void FrmMessageProgress::close()
{
    FrmMessage::close();
    QCoreApplication::processEvents();
}

FrmMessageProgress &FrmMessageProgress::instance()
{
    static FrmMessageProgress window;
    return window;
}
