/*
 * A modal dialog that shows a pressed push-button's identifier and, on OK, hands it to its opener
 * through a signal. A 500 ms timer drives it, and each tick stops the timer before restarting it.
 * In between, the tick either polls the bus through the poller it was given or shows the
 * identifier IDBoutonRecu holds, depending on the source. OK and Cancel only set
 * FinIdentification, and the next tick releases the bus and rejects the dialog. The close box
 * stops the timer and releases the bus at once, unless a poll is running; in that case the tick
 * releases it once the poll returns.
 */
#include "torvik/editing/forms/frmidentificationbouton.h"

#include "common/conversions.h"
#include "link/exchangescope.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/traduitform.h"
#include "common/forms/transferlock.h"
#include "common/forms/windowplacement.h"
#include "link/receiveparser.h"
#include "torvik/editing/audiocommandidentifier.h"
#include "torvik/editing/buttonpresspoller.h"
#include "torvik/editing/editingmessages.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Error-trap location naming this form and the routine, in the plain style.
ErrorTrap::Where trap(const char *routine)
{
    return {ErrorTrap::Style::Plain, QStringLiteral("FrmIdentificationBouton"), QString::fromLatin1(routine)};
}


// Takes the widget's own font by value, so only weight and size change.
QFont boldSansSerif12(QFont font)
{
    font.setBold(true);
    font.setPointSize(12);
    return font;
}

} // namespace

FrmIdentificationBouton::FrmIdentificationBouton(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(this))
    , TxtIdentification(new QLineEdit(this))
    , CmdOk(new QPushButton(this))
    , CmdAnnuler(new QPushButton(this))
    , TmrLookTouchID(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmIdentificationBouton"));
    TransferLock::track(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtIdentification->setObjectName(QStringLiteral("TxtIdentification"));
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(this, EditingMessage::IdentificationCaption);
    Translation::setTag(Label1, EditingMessage::PressTheButton);
    Translation::setTag(CmdOk, EditingMessage::Ok);
    Translation::setTag(CmdAnnuler, EditingMessage::Cancel);

    setFixedSize(twips(6330), twips(2385));
    place(Label1, 240, 120, 5775, 615);
    place(TxtIdentification, 960, 960, 3975, 420);
    place(CmdOk, 2880, 1680, 1455, 495);
    place(CmdAnnuler, 4560, 1680, 1455, 495);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(boldSansSerif12(Label1->font()));
    // Read-only: the identifier comes only from the bus or from IDBoutonRecu.
    TxtIdentification->setReadOnly(true);
    TxtIdentification->setAlignment(Qt::AlignCenter);
    TxtIdentification->setFont(boldSansSerif12(TxtIdentification->font()));

    connect(CmdOk, &QPushButton::clicked, this, &FrmIdentificationBouton::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmIdentificationBouton::CmdAnnuler_Click);
    connect(TmrLookTouchID, &QTimer::timeout, this, &FrmIdentificationBouton::TmrLookTouchID_Timer);

    // Form_Load.
    ErrorTrap::guard(trap("Form_Load"), [&] { TraduitForm(this); });
    // Because each tick stops the timer and restarts it only at its end, ticks never overlap, even
    // when a poll lasts longer than 500 ms.
    TmrLookTouchID->setInterval(500);
    TmrLookTouchID->start();
}

FrmIdentificationBouton::~FrmIdentificationBouton()
{
    // finish releases the gate once, so a release here after the tick or the close box already
    // released it does nothing more.
    releaseBus();
}

void FrmIdentificationBouton::setSource(Source source)
{
    m_source = source;
    // An audio identification starts from an empty ID, so an identifier recorded before opening is
    // not shown.
    if (source == Source::AudioCommand)
        IDBoutonRecu.ID.clear();
}

void FrmIdentificationBouton::setPoller(std::unique_ptr<ButtonPressPoller> poller)
{
    m_poller = std::move(poller);
}

void FrmIdentificationBouton::releaseBus()
{
    if (m_poller)
        m_poller->finish();
}

void FrmIdentificationBouton::TmrLookTouchID_Timer()
{
    // Stopped first, so that no other tick fires while this one polls and runs events.
    TmrLookTouchID->stop();
    // OK, Cancel or a stop chosen after a failed poll: the dialog ends here, between polls, so it
    // never cuts an exchange short.
    if (FinIdentification) {
        releaseBus();
        done(QDialog::Rejected);
        return;
    }
    bool ok = true;
    if (m_source == Source::TorvikStructure && m_poller) {
        // Over the UDP link the poll's waits run events: the close box, OK
        // and Cancel may come in the middle. The bus is given back once the
        // poll is over, never inside it.
        const ExchangeScope exchange;
        // A refused exchange scope skips this tick's poll; the timer is still rearmed below.
        if (!exchange.refused()) {
            m_polling = true;
            ok = ErrorTrap::guard(trap("TmrLookTouchID_Timer"), [&] {
                QString identifier;
                switch (m_poller->poll(identifier)) {
                case ButtonPressPoller::Poll::Pressed: TxtIdentification->setText(identifier); break;
                case ButtonPressPoller::Poll::Stop: FinIdentification = true; break;
                case ButtonPressPoller::Poll::Nothing: break;
                }
            });
            m_polling = false;
        }
        if (!isVisible()) {
            releaseBus(); // closed by its close box during the poll
            return;
        }
    } else if (m_source == Source::AudioCommand) {
        ok = ErrorTrap::guard(trap("TmrLookTouchID_Timer"), [&] {
            if (!IDBoutonRecu.ID.isEmpty())
                TxtIdentification->setText(Conversions::FncTxtHex(IDBoutonRecu.ID));
        });
    }
    // After an unexpected error the polling stops; the dialog stays open.
    if (ok)
        TmrLookTouchID->start();
}

void FrmIdentificationBouton::CmdOk_Click()
{
    ErrorTrap::guard(trap("CmdOk_Click"), [&] {
        const QString identifier = TxtIdentification->text();
        // Any other length, including the empty field before any press, is refused with a warning
        // and the dialog stays open.
        if (identifier.size() != 16) {
            Prompter::show(TexteTraduction(EditingMessage::InvalidIdentifier), QStringLiteral("Sebrin"),
                           Prompter::Ok, Prompter::Icon::Warning);
            return;
        }
        if (m_source == Source::TorvikStructure) {
            // The structure's opener writes the identifier itself on this signal; nothing is
            // stored in this branch.
            emit identifiedForStructure(P_CleNoeud, identifier);
        } else {
            // The audio identifier is stored first under its own trap, so a failure to store it
            // does not stop the signal below.
            ErrorTrap::guard(trap("InscritIDTouchAudioCommandDansBase"), [&] {
                InscritIDTouchAudioCommandDansBase(Variables::CheminFichierClient, QelAudio, AudioCommand,
                                                   identifier);
            });
            emit identifiedForAudioCommand(QelAudio, AudioCommand, identifier);
        }
        // Ends the dialog on the next tick rather than here, so a poll still running is not
        // interrupted.
        FinIdentification = true;
    });
}

void FrmIdentificationBouton::CmdAnnuler_Click()
{
    // Like OK, only marks the end; the next tick releases the bus and rejects the dialog.
    FinIdentification = true;
}

void FrmIdentificationBouton::closeEvent(QCloseEvent *event)
{
    // The close box: closes at once, writes nothing. During a poll the bus
    // goes back when the poll is over.
    TmrLookTouchID->stop();
    if (!m_polling)
        releaseBus();
    QDialog::closeEvent(event);
}
