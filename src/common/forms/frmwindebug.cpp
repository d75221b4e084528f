/*
 * Collects trace lines in one window kept by a SingleWindow. installSink registers a UiHooks debug
 * sink; each trace loads the window if needed and appends a time-stamped line. With a host, the
 * window opens as an MDI sub-window at the host's top-left corner; without one, it opens on its
 * own. Closing the window forgets it at once, so the next trace opens a new, empty one.
 */
#include "common/forms/frmwindebug.h"
#include "common/forms/widgetui.h"

#include "common/conversions.h"
#include "common/uihooks.h"
#include "common/unloadedforms.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

namespace {

SingleWindow<FrmWinDebug> &debugWindow()
{
    static SingleWindow<FrmWinDebug> form;
    return form;
}

FrmWinDebug *load(QMdiArea *host)
{
    return debugWindow().load([] { return new FrmWinDebug; },
                              [host](FrmWinDebug *form) {
                                  form->setAttribute(Qt::WA_DeleteOnClose);
                                  if (host) {
                                      QMdiSubWindow *sub = host->addSubWindow(form);
                                      // The size is 4845 by 9195 twips, set on the sub-window
                                      // frame so the form fills it.
                                      sub->resize(twips(4845), twips(9195));
                                      sub->move(0, 0);
                                      sub->show();
                                  } else {
                                      form->resize(twips(4845), twips(9195));
                                      form->show();
                                  }
                              });
}

} // namespace

FrmWinDebug::FrmWinDebug(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmWinDebug"));
    setWindowTitle(QStringLiteral("WinDebug"));
    Conversions::markAsForm(this);
    LstDebug = new QListWidget(this);
    LstDebug->setObjectName(QStringLiteral("LstDebug"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LstDebug);
}

void FrmWinDebug::DebugInfo(const QString &text)
{
    // "HH:mm:ss" is the 24-hour clock with leading zeros, for example "09:05:07 - text".
    LstDebug->addItem(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + text);
    LstDebug->setCurrentRow(LstDebug->count() - 1);
}

FrmWinDebug *FrmWinDebug::loaded()
{
    return debugWindow().current();
}

void FrmWinDebug::closeEvent(QCloseEvent *event)
{
    // The base class runs first, so isAccepted tells whether the window is really closing.
    QWidget::closeEvent(event);
    // Unloaded at once, even while the deletion is pending: the next trace
    // opens a new, empty window.
    if (event->isAccepted() && debugWindow().current() == this)
        UnloadedForms::markUnloaded(this);
}

void FrmWinDebug::installSink(QMdiArea *host)
{
    // The QPointer turns null when the area is deleted. withHost, fixed at install time, tells a
    // host that has gone apart from one never given.
    QPointer<QMdiArea> area(host);
    UiHooks::setDebugSink([area, withHost = host != nullptr](const QString &text) {
        if (!WidgetUi::widgetsAvailable())
            return;
        FrmWinDebug *form = loaded();
        if (!form) {
            if (withHost && !area)
                return; // the main window is gone: the program is ending
            // Without a host, area is null, so the window opens on its own.
            form = load(area);
        }
        form->DebugInfo(text);
    });
}
