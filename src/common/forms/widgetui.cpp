/*
 * Connects the logic code's screen interfaces to Qt widgets: the wait pointer to the application's
 * override-cursor stack, the wait message to the FrmMessage window, and the window look-up to the
 * application's top-level widgets.
 */
#include "common/forms/widgetui.h"

#include "common/forms/frmmessage.h"
#include "common/waitmessage.h"
#include "common/waitpointer.h"
#include "common/windowlookup.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

// The application's override pointer stack.
class ScreenPointer : public WaitPointer::Screen
{
public:
    void pushWait() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void pop() override { QGuiApplication::restoreOverrideCursor(); }
    void changeTopToWait() override { QGuiApplication::changeOverrideCursor(Qt::WaitCursor); }
    // True while any override cursor is on the stack, whoever pushed it.
    bool overridden() const override { return QGuiApplication::overrideCursor() != nullptr; }
};

class FrmMessageWindow : public WaitMessage
{
public:
    void show() override { FrmMessage::show(); }
    void setMessage(const QString &text) override { FrmMessage::setMessage(text); }
    void advance(int n) override { FrmMessage::advance(n); }
    void close() override { FrmMessage::close(); }
};

} // namespace

namespace WidgetUi {

void install()
{
    // Function statics live until the program ends, so the pointers handed out stay valid; a
    // second install hands out the same objects.
    static ScreenPointer pointer;
    static FrmMessageWindow message;
    WaitPointer::setScreen(&pointer);
    WaitMessage::setInstance(&message);
    // Run at each look-up, so it lists the windows open at that moment.
    WindowLookup::setTopLevelWindowsSource([] {
        QList<QObject *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        return windows;
    });
}

bool widgetsAvailable()
{
    // qobject_cast yields null both for a plain QCoreApplication and when no application exists.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace WidgetUi
