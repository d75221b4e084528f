#include "common/prompter.h"

#include <QDebug>

namespace {

// Nobody to ask: the default answer, and a trace of the question.
class UnattendedPrompter : public Prompter
{
public:
    Button message(const Message &m) override
    {
        qDebug().noquote() << "Unanswered message:" << m.text;
        if (m.defaultButton != NoButton)
            return m.defaultButton;
        for (Button b : {Ok, Yes, No, Cancel, Abort, Retry, Ignore}) {
            if (m.buttons.testFlag(b))
                return b;
        }
        return NoButton;
    }
    std::optional<QString> input(const QString &prompt, const QString &, const QString &) override
    {
        qDebug().noquote() << "Unanswered input box:" << prompt;
        return std::nullopt;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

Prompter *&current()
{
    static Prompter *prompter = nullptr;
    return prompter;
}

} // namespace

Prompter &Prompter::instance()
{
    static UnattendedPrompter unattended;
    return current() ? *current() : unattended;
}

void Prompter::setInstance(Prompter *prompter)
{
    current() = prompter;
}

Prompter::Button Prompter::show(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                Button defaultButton)
{
    return instance().message({text, title, buttons, icon, defaultButton});
}
