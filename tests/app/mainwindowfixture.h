#pragma once

#include "app/forms/mdiprincipale.h"

#include <QAction>
#include <QStringList>

// The top menus of the main window that are visible, in menu-bar order.
inline QStringList visibleTopMenus(const MDIPrincipale &w)
{
    QStringList names;
    for (const char *name : {"MnuFichier", "MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert",
                             "MnuConfig", "MnuAide"}) {
        if (w.menu(name)->isVisible())
            names << name;
    }
    return names;
}
