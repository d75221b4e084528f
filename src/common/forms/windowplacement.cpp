/*
 * Converts design geometry in twips to pixels and places windows on their screen or in an MDI
 * area.
 */
#include "common/forms/windowplacement.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

void place(QWidget *control, int left, int top, int width, int height)
{
    // Each value is rounded on its own: left 1200 gives 80 pixels, width 1507 gives (1507 + 7) /
    // 15 = 100.
    control->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window is left where it is.
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame size includes the title bar, so the whole frame is centred.
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QMdiSubWindow *addFixedSubWindowCentred(QMdiArea *area, QWidget *form)
{
    QMdiSubWindow *window = area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The size hint is taken now; a form that grows after this keeps this window size.
    window->setFixedSize(window->sizeHint());
    const QRect free = area->viewport()->rect();
    // A window larger than the free space would get a negative offset; 0 keeps its title bar
    // inside the area, e.g. free width 800 and window 1000 give 0, not -100.
    window->move(qMax(0, (free.width() - window->width()) / 2), qMax(0, (free.height() - window->height()) / 2));
    return window;
}

void showInFront(QWidget *form)
{
    // A form hosted in an MDI sub-window must show and raise that sub-window, not itself.
    if (auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        window->show();
        if (QMdiArea *area = window->mdiArea())
            area->setActiveSubWindow(window);
        window->raise();
    } else {
        form->show();
        form->raise();
        form->activateWindow();
    }
}
