/*
 * Switches the application's override cursor to the wait cursor and back. Does nothing when the
 * running application has no GUI.
 */
#include "link/pointeur.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace Pointeur {

namespace {
bool avecInterface()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

void sablier()
{
    if (!avecInterface())
        return;
    // Changing the top cursor instead of pushing another keeps repeated calls from stacking
    // entries.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void normal()
{
    if (!avecInterface())
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace Pointeur
