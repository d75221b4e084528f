/*
 * Builds the dialog that programs the controller: a choice between all parameters and changed
 * parameters only, plus Ok and Cancel, with the loaded dialog tracked by a static SingleWindow. Ok
 * hides the dialog and runs a TransferSequence synchronously on the client file, with the jumper
 * window as a callback. Around the run, RunningFlag sets m_running and emits transferRunning(true)
 * and then transferRunning(false). While m_running is true, Ok, Cancel, a close and showWindow all
 * leave the dialog as it is. After the run, the dialog is unloaded unless the outcome is Error, in
 * which case it stays loaded.
 */
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "link/framesender.h"
#include "torvik/transfer/forms/frmjumperreset.h"
#include "torvik/transfer/transfermessages.h"
#include "torvik/transfer/transfersequence.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

SingleWindow<FrmTransfertPC_Systeme> &loaded()
{
    static SingleWindow<FrmTransfertPC_Systeme> form;
    return form;
}

// Tells the watchers that a transfer runs for as long as it lives.
class RunningFlag
{
public:
    // The constructor sets the flag and notifies; the destructor clears it and notifies again, so
    // the flag also drops when an exception leaves the scope.
    RunningFlag(bool &flag, std::function<void(bool)> notify)
        : m_flag(flag), m_notify(std::move(notify))
    {
        m_flag = true;
        m_notify(true);
    }
    ~RunningFlag()
    {
        m_flag = false;
        m_notify(false);
    }

private:
    bool &m_flag;
    std::function<void(bool)> m_notify;
};

} // namespace

FrmTransfertPC_Systeme *FrmTransfertPC_Systeme::instance()
{
    return loaded().current();
}

FrmTransfertPC_Systeme *FrmTransfertPC_Systeme::showWindow()
{
    // While its transfer runs the open window stays where it is.
    if (FrmTransfertPC_Systeme *form = instance(); form && form->isRunning())
        return form;
    return loaded().open([] { return new FrmTransfertPC_Systeme; },
                         [](FrmTransfertPC_Systeme *form) {
                             form->Form_Load();
                             centreOnScreen(form);
                             form->show();
                         });
}

FrmTransfertPC_Systeme::FrmTransfertPC_Systeme(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_sender(&TransportSender::instance())
{
    setObjectName(QStringLiteral("FrmTransfertPC_Systeme"));
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    setWindowTitle(QStringLiteral("Programmer Torvik"));
    Translation::setTag(this, TransferMessage::DialogCaption);
    setFixedSize(twips(4920), twips(2100));

    OptTout = new QRadioButton(QStringLiteral("Programmer tous les paramètres"), this);
    OptTout->setObjectName(QStringLiteral("OptTout"));
    OptTout->setGeometry(twips(240), twips(180), twips(4440), twips(375));
    Translation::setTag(OptTout, TransferMessage::AllParameters);
    OptModifie = new QRadioButton(QStringLiteral("Programmer uniquement les paramètres modifiés"), this);
    OptModifie->setObjectName(QStringLiteral("OptModifie"));
    OptModifie->setGeometry(twips(240), twips(630), twips(4440), twips(375));
    Translation::setTag(OptModifie, TransferMessage::ChangedParameters);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(twips(1080), twips(1260), twips(1215), twips(495));
    Translation::setTag(CmdOk, TransferMessage::Ok);
    CmdAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    CmdAnnuler->setGeometry(twips(2640), twips(1260), twips(1215), twips(495));
    Translation::setTag(CmdAnnuler, TransferMessage::Cancel);
    connect(CmdOk, &QPushButton::clicked, this, &FrmTransfertPC_Systeme::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmTransfertPC_Systeme::CmdAnnuler_Click);
}

void FrmTransfertPC_Systeme::Form_Load()
{
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("FrmTransfertPC_Systeme"), QStringLiteral("Form_Load")},
                     [this] {
                         TraduitForm(this);
                         // Each load starts from "all parameters".
                         OptTout->setChecked(true);
                     });
}

void FrmTransfertPC_Systeme::unload()
{
    // The dialog is released from SingleWindow before close(), so instance() stops returning it
    // while it is being deleted.
    loaded().release(this);
    close();
}

void FrmTransfertPC_Systeme::CmdOk_Click()
{
    // A second click (or a click queued during the waits) starts nothing.
    if (m_running)
        return;
    QPointer<FrmTransfertPC_Systeme> self(this);
    // The dialog is hidden for the whole transfer.
    hide();
    TransferSequence sequence(Variables::CheminFichierClient, *m_sender, m_progress);
    // A gate is passed on only when one is set; otherwise the sequence uses its own.
    if (m_gate)
        sequence.setGate(m_gate);
    // When the sequence asks for it, the jumper window is opened without modality; it outlives
    // this dialog.
    sequence.setJumperWindow([] { FrmJumperReset::showWindow(); });
    const TransferSequence::Mode mode =
        OptModifie->isChecked() ? TransferSequence::Mode::ChangedOnly : TransferSequence::Mode::All;
    TransferSequence::Outcome outcome;
    {
        // The QPointer capture skips the emit if the dialog has been destroyed during the run.
        RunningFlag flag(m_running, [self](bool running) {
            if (self)
                emit self->transferRunning(running);
        });
        outcome = sequence.run(mode);
    }
    if (!self)
        return;
    // Any outcome other than Error unloads the dialog.
    if (outcome != TransferSequence::Outcome::Error)
        unload();
}

void FrmTransfertPC_Systeme::CmdAnnuler_Click()
{
    if (m_running)
        return;
    unload();
}

void FrmTransfertPC_Systeme::closeEvent(QCloseEvent *event)
{
    // The transfer cannot be cancelled once it runs.
    if (m_running) {
        event->ignore();
        return;
    }
    // The dialog is released here too, for a close made through the close box.
    loaded().release(this);
    QDialog::closeEvent(event);
}
