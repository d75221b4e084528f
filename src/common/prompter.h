#pragma once

#include <QFlags>
#include <QString>
#include <optional>

// Every message box, input box and file dialog of the program goes through
// this interface, so that logic code shows them without knowing any window
// and tests answer them without blocking on a real dialog. The program
// installs the dialogs at start-up (WidgetPrompter); until one is installed
// nobody is asked: a message answers its default button, an input box and a
// file dialog are cancelled, and the question is written to the debug log.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    // The buttons of a message box (the values of Qt's standard buttons).
    enum Button : unsigned {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Cancel = 0x00400000,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct Message
    {
        QString text;
        QString title; // empty: the program's name
        Buttons buttons = Ok;
        Icon icon = Icon::None;
        Button defaultButton = NoButton;
    };

    virtual ~Prompter() = default;

    virtual Button message(const Message &message) = 0;
    // Input box: nullopt when cancelled (callers that mimic the old input
    // box treat that as an empty answer).
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
    // File dialogs: empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &folder, const QString &filter) = 0;

    // The one instance the program uses. The program and tests install their own.
    static Prompter &instance();
    static void setInstance(Prompter *prompter); // nullptr restores the default

    // Shorthands.
    static Button show(const QString &text, const QString &title = QString(), Buttons buttons = Ok,
                       Icon icon = Icon::None, Button defaultButton = NoButton);
    static QString programTitle() { return QStringLiteral("Quarnel"); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Prompter::Buttons)
