#include "scriptedprompter.h"

#include <QtTest>

namespace {

// A message or input box without a text means that the test runs without
// a language or without the translation database: every check of what was
// shown would then pass on the empty text. The test fails instead.
void refuseEmptyText(const QString &text, const char *what)
{
    if (text.trimmed().isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("%1 without a text was shown: the test runs without a language or "
                                               "without Sebrin.001")
                                    .arg(QLatin1String(what))),
                     __FILE__, __LINE__);
}

} // namespace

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
    refuseEmptyText(m.text, "a message box");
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
    refuseEmptyText(prompt, "an input box");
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
