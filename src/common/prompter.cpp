/*
 * Routes every dialog through one Prompter. instance() returns the one installed with setInstance,
 * else a static WidgetPrompter, and show() packs its arguments into a Message for whichever
 * prompter is current. WidgetPrompter shows real Qt dialogs parented to the active window, uses
 * the program's name when no title is given, and maps the Icon enum onto Qt's icons.
 */
#include "common/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace {
Prompter *&current()
{
    // The pointer is not owned: whoever installs a prompter keeps it alive until it is replaced or
    // setInstance(nullptr) is called.
    static Prompter *prompter = nullptr;
    return prompter;
}

QMessageBox::Icon toQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    // None falls through to Qt's NoIcon, as any unlisted value would.
    case Prompter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Prompter &Prompter::instance()
{
    // Built on first use and used whenever no prompter is installed.
    static WidgetPrompter widgets;
    return current() ? *current() : widgets;
}

void Prompter::setInstance(Prompter *prompter)
{
    current() = prompter;
}

QMessageBox::StandardButton Prompter::show(const QString &text, const QString &title,
                                           QMessageBox::StandardButtons buttons, Icon icon,
                                           QMessageBox::StandardButton defaultButton)
{
    // instance() is looked up on every call, so an installed prompter takes effect immediately.
    return instance().message({text, title, buttons, icon, defaultButton});
}

QMessageBox::StandardButton WidgetPrompter::message(const Message &m)
{
    QMessageBox box(toQt(m.icon), m.title.isEmpty() ? programTitle() : m.title, m.text, m.buttons,
                    QApplication::activeWindow());
    // NoButton leaves the choice of default button to Qt.
    if (m.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(m.defaultButton);
    // exec() returns the clicked standard button's value, which is cast back to the enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> WidgetPrompter::input(const QString &prompt, const QString &title,
                                             const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               title.isEmpty() ? programTitle() : title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives nullopt, which keeps it apart from OK with an empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetPrompter::openFileName(const QString &title, const QString &folder, const QString &filter)
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString WidgetPrompter::saveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}
