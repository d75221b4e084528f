#include "scriptedprompter.h"

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::setInstance(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::setInstance(nullptr);
}

Prompter::Button ScriptedPrompter::message(const Message &m)
{
    messages.append(m);
    if (!m_messageAnswers.isEmpty())
        return m_messageAnswers.dequeue();
    if (m.defaultButton != Prompter::NoButton)
        return m.defaultButton;
    for (int bit = 0; bit < 32; ++bit) {
        const auto b = static_cast<Prompter::Button>(1u << bit);
        if (m.buttons.testFlag(b))
            return b;
    }
    return Prompter::Ok;
}

std::optional<QString> ScriptedPrompter::input(const QString &prompt, const QString &, const QString &)
{
    inputPrompts.append(prompt);
    if (!m_inputAnswers.isEmpty())
        return m_inputAnswers.dequeue();
    return std::nullopt;
}

QString ScriptedPrompter::openFileName(const QString &title, const QString &, const QString &)
{
    fileDialogs.append(title);
    return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.dequeue();
}

QString ScriptedPrompter::saveFileName(const QString &title, const QString &, const QString &)
{
    fileDialogs.append(title);
    return m_fileAnswers.isEmpty() ? QString() : m_fileAnswers.dequeue();
}

QStringList ScriptedPrompter::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts << m.text;
    return texts;
}
