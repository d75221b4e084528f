#pragma once

#include "common/prompter.h"

// The program's prompter: Qt's message boxes, input box and file dialogs
// over the active window. The program installs it at start-up.
class WidgetPrompter : public Prompter
{
public:
    Button message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
};
