/*
 * Adapts the customer-file routines' host interface to the real main window. Each override
 * forwards to one place: the window itself, the wait pointer, the shared read-progress window, the
 * form unloader or the UDP link. The read progress is returned as three callbacks (show, set,
 * hide) that all drive the one static read-progress window, so a caller shows it before setting
 * values and hides it at the end.
 */
#include "app/forms/mainwindowfilehost.h"

#include "app/forms/frmnouveaunom.h"
#include "common/waitpointer.h"
#include "app/forms/loadedforms.h"
#include "common/forms/frmattente.h"
#include "app/forms/mdiprincipale.h"
#include "link/frmudp.h"
#include "common/uihooks.h"

#include <QGuiApplication>
#include <QStatusBar>

ReadProgress MainWindowFileHost::readProgress()
{
    ReadProgress progress;
    progress.show = [](const QString &caption) {
        AttenteLit::show();
        AttenteLit::setCaption(caption);
        AttenteLit::setTextVisible(false);
    };
    progress.set = [](int percent, const QString &label) {
        // The label loses as many leading characters as the percent has digits before it is shown,
        // e.g. percent 42 with label "42% lu" shows "% lu".
        AttenteLit::setValue(percent, label.mid(QString::number(percent).size()));
    };
    progress.hide = [] { AttenteLit::close(); };
    return progress;
}

void MainWindowFileHost::setCaption(const QString &caption)
{
    m_window.setWindowTitle(caption);
}

void MainWindowFileHost::menuConfig(MenuMode mode)
{
    m_window.MenuConfig(mode);
}

void MainWindowFileHost::unloadFileForms()
{
    // The serial host carries the bus link and outlives every file.
    Forms::unloadAll({QStringLiteral("TorvikFComRS485")}, &m_window);
}

void MainWindowFileHost::unloadAllForms()
{
    // The main window itself goes with the caller's unload.
    Forms::unloadAll({}, &m_window);
}

void MainWindowFileHost::closeLinkState()
{
    // Panels 2 and 3 are emptied and the bar is repainted before the link is unloaded, so the
    // cleared panels are drawn at once rather than at the next paint.
    UiHooks::setStatusPanel(2, QString());
    UiHooks::setStatusPanel(3, QString());
    if (QStatusBar *bar = m_window.StatusBar1())
        bar->repaint();
    FrmUDP::unload();
}

bool MainWindowFileHost::testParametreIP()
{
    return TestParametreIP();
}

void MainWindowFileHost::openIpLink()
{
    // The IP error flag is cleared before the link loads.
    ErreurIP = false;
    FrmUDP::load();
}

void MainWindowFileHost::setBusy(bool busy)
{
    if (busy)
        WaitPointer::show();
    else
        WaitPointer::restoreNormal();
}

std::optional<QString> MainWindowFileHost::askNewName()
{
    return FrmNouveauNom::ask(&m_window);
}
