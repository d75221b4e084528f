/*
 * A line edit for a timer duration in seconds. Key presses carrying a printable character that
 * DureeMinuterie refuses are swallowed. Each user edit and each program write is checked against
 * DureeMinuterie::Maximum, with a warning above it. Only after a user edit is one character then
 * removed, through a queued backspace; that removal raises textEdited again, so the check repeats
 * until the text fits.
 */
#include "helvan/forms/boiteduree.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "helvan/dureeminuterie.h"
#include "helvan/helvanmessages.h"

#include <QKeyEvent>
#include <QPointer>

BoiteDuree::BoiteDuree(const QString &name, QWidget *parent)
    : QLineEdit(QStringLiteral("0"), parent)
    , m_name(name)
{
    setObjectName(name);
    connect(this, &QLineEdit::textEdited, this, [this] { verifie(true); });
}

void BoiteDuree::montreDuree(quint16 secondes)
{
    setText(QString::number(secondes));
    verifie(false);
}

void BoiteDuree::keyPressEvent(QKeyEvent *event)
{
    // Keys that insert nothing (Enter, arrows, shortcuts) go on as usual.
    for (const QChar c : event->text()) {
        // A single refused printable character drops the whole key event, so a key text holding
        // several characters inserts nothing if any one is refused.
        if (c.isPrint() && !DureeMinuterie::caractereAccepte(c)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void BoiteDuree::verifie(bool saisie)
{
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), m_name + QStringLiteral("_Change")},
                     [&] {
                         const std::optional<qint32> v = DureeMinuterie::valeur(text());
                         // A text with no value, such as an empty box, passes without a warning;
                         // only a number above the maximum is refused here.
                         if (!v || *v <= DureeMinuterie::Maximum)
                             return;
                         Prompter::show(TexteTraduction(HelvanMessage::DureeTropLongue), QString(), Prompter::Ok,
                                        Prompter::Icon::Warning);
                         // A value the program wrote is left in place after the warning.
                         if (!saisie)
                             return;
                         // After the warning, as a key of its own: the change
                         // that follows is checked again.
                         QMetaObject::invokeMethod(
                             this,
                             [box = QPointer<BoiteDuree>(this)] {
                                 // The box may be deleted before the queued call runs; the
                                 // QPointer turns the call into nothing then.
                                 if (box)
                                     box->backspace();
                             },
                             Qt::QueuedConnection);
                     });
}
