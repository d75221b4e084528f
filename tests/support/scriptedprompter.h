#pragma once

#include "common/prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <optional>

// Answers every dialog from a script and records what was asked, so that
// tests drive flows with message boxes without blocking. Installs itself
// for its lifetime. A message or input box shown without a text fails the
// test: the test runs without a language, and a check of what was shown
// would pass on any text.
class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers in the order the program asks; when the queue is empty a
    // message box answers its default (or first) button, an input box is
    // cancelled and a file dialog returns "".
    void answerMessage(Prompter::Button button) { m_messageAnswers.enqueue(button); }
    void answerInput(std::optional<QString> text) { m_inputAnswers.enqueue(std::move(text)); }
    void answerFile(const QString &path) { m_fileAnswers.enqueue(path); }

    QList<Message> messages;  // every message box shown
    QStringList inputPrompts; // every input box prompt
    QStringList fileDialogs;  // titles of the file dialogs opened

    Prompter::Button message(const Message &message) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;

    QStringList messageTexts() const;

private:
    QQueue<Prompter::Button> m_messageAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
    QQueue<QString> m_fileAnswers;
};
