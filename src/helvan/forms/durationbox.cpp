/*
 * A line edit for a timer duration that swallows key presses carrying a printable character
 * TimerDuration refuses. It checks each user edit and each showDuration write against
 * TimerDuration::Maximum. For a user edit, the character before the cursor is taken away through a
 * queued backspace, and that backspace raises textEdited again, so the check repeats. For example,
 * typing a sixth digit into 65000 warns, removes that digit and checks the text once more.
 */
#include "helvan/forms/durationbox.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "helvan/timerduration.h"
#include "helvan/helvanmessages.h"

#include <QKeyEvent>
#include <QPointer>

DurationBox::DurationBox(const QString &name, QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent)
    , m_name(name)
{
    setObjectName(name);
    connect(this, &QLineEdit::textEdited, this, [this] { check(true); });
}

void DurationBox::showDuration(quint16 seconds)
{
    setText(QString::number(seconds));
    check(false);
}

void DurationBox::keyPressEvent(QKeyEvent *event)
{
    // Keys that insert nothing (Enter, arrows, shortcuts) go on as usual.
    for (const QChar c : event->text()) {
        // A single refused printable character drops the whole key event, so a key text holding
        // several characters inserts nothing if any one is refused.
        if (c.isPrint() && !TimerDuration::acceptsCharacter(c)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DurationBox::check(bool typing)
{
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), m_name + QStringLiteral("_Change")},
                     [&] {
                         const std::optional<qint32> v = TimerDuration::value(text());
                         // A text with no value, such as an empty box, passes without a warning;
                         // only a number above the maximum is refused here.
                         if (!v || *v <= TimerDuration::Maximum)
                             return;
                         Prompter::show(TexteTraduction(HelvanMessage::DurationTooLong), QString(), Prompter::Ok,
                                        Prompter::Icon::Warning);
                         // A value the program wrote stays in the box after the warning.
                         if (!typing)
                             return;
                         // After the warning, as a key of its own: the change
                         // that follows is checked again.
                         QMetaObject::invokeMethod(
                             this,
                             [box = QPointer<DurationBox>(this)] {
                                 // The box may be deleted before the queued call runs; the
                                 // QPointer turns the call into nothing then.
                                 if (box)
                                     box->backspace();
                             },
                             Qt::QueuedConnection);
                     });
}
