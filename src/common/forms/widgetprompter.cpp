/*
 * Implements the Prompter interface with Qt's modal dialogs, each parented to the active window so
 * that it opens over it. Message boxes pass the button flags, the default button and the result
 * straight through as Qt's StandardButton values, so the Prompter button values must equal Qt's.
 */
#include "common/forms/widgetprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQt(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    // None, and any value not listed, falls through to NoIcon.
    case Prompter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The title bar of a box: the program's name where the box asks for none
// or for the program's internal name, so that message boxes and windows
// carry the same name.
QString titleBar(const QString &title)
{
    // For example an empty title or the internal name shows programTitle(), while "Export" stays
    // "Export".
    return title.isEmpty() || title == QLatin1String("Sebrin") ? Prompter::programTitle() : title;
}

} // namespace

Prompter::Button WidgetPrompter::message(const Message &m)
{
    QMessageBox box(toQt(m.icon), titleBar(m.title), m.text,
                    QMessageBox::StandardButtons(m.buttons.toInt()), QApplication::activeWindow());
    // With NoButton, Qt picks the default button itself.
    if (m.defaultButton != NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(m.defaultButton));
    // exec() returns the standard button that was clicked, cast back to the Prompter value.
    return static_cast<Button>(box.exec());
}

std::optional<QString> WidgetPrompter::input(const QString &prompt, const QString &title,
                                             const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               titleBar(title), prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    // ok is false when the box is cancelled; nullopt keeps that apart from an accepted empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetPrompter::openFileName(const QString &title, const QString &folder, const QString &filter)
{
    // File dialog titles do not go through titleBar; Qt returns an empty string when the dialog is
    // cancelled.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString WidgetPrompter::saveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}
