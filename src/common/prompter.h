#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

// Every message box, input box and file dialog of the program goes through
// this interface, so that tests can answer them and no test blocks on a
// real dialog. The default implementation shows Qt's dialogs.
class Prompter
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    struct Message
    {
        QString text;
        QString title; // empty: the program's name
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        Icon icon = Icon::None;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    virtual ~Prompter() = default;

    virtual QMessageBox::StandardButton message(const Message &message) = 0;
    // Input box: nullopt when cancelled (callers that mimic the classic
    // input box treat that as an empty answer).
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText) = 0;
    // File dialogs: empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &folder, const QString &filter) = 0;

    // The one instance the program uses. Tests install their own.
    static Prompter &instance();
    static void setInstance(Prompter *prompter); // nullptr restores the default

    // Shorthands.
    static QMessageBox::StandardButton show(const QString &text, const QString &title = QString(),
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            Icon icon = Icon::None,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QString programTitle() { return QStringLiteral("Quarnel"); }
};

// Shows real dialogs over the active window.
class WidgetPrompter : public Prompter
{
public:
    QMessageBox::StandardButton message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
};
