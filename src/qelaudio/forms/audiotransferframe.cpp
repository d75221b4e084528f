/*
 * Builds the transfer frame's module list and its write and read buttons, and runs one transfer at
 * a time over the list's modules. refreshModules fills the list from the customer file and stores
 * each module's address as item data. transfer collects every entry's address and tick, disables
 * both buttons and emits transferRunning(true). It then hands the list to AudioTransfer with
 * callbacks that move the current row, process events and report whether the frame or its window
 * has gone. After the run it enables the buttons again and emits false, unless the frame was
 * deleted meanwhile.
 */
#include "qelaudio/forms/audiotransferframe.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "common/variables.h"
#include "link/exchangescope.h"
#include "qelaudio/audiomessages.h"
#include "qelaudio/qelaudiomessages.h"
#include "qelaudio/audiotransfer.h"
#include "common/forms/writeprogresswindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

AudioTransferFrame::AudioTransferFrame(QWidget *parent, FrameSender &sender, WriteProgress *progress)
    : QWidget(parent), m_sender(sender), m_progress(progress)
{
    // When no progress object is given, the frame makes its own window and deletes it in the
    // destructor. A progress object that is given stays the caller's.
    if (!m_progress) {
        m_progress = new WriteProgressWindow;
        m_ownsProgress = true;
    }
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(TexteTraduction(QelAudioMessage::ModuleListLabel), this);
    Translation::setTag(label, QelAudioMessage::ModuleListLabel);
    layout->addWidget(label);
    LstListeQelTransfert = new QListWidget(this);
    LstListeQelTransfert->setObjectName(QStringLiteral("LstListeQelTransfert"));
    layout->addWidget(LstListeQelTransfert);

    // The writing box (PC to modules) and the reading box (modules to PC).
    auto box = [this, layout](const QString &title, QPushButton *&button, const char *name) {
        auto *group = new QGroupBox(title, this);
        auto *inner = new QVBoxLayout(group);
        button = new QPushButton(TexteTraduction(AudioMessage::Start), group);
        button->setObjectName(QString::fromLatin1(name));
        Translation::setTag(button, AudioMessage::Start);
        inner->addWidget(button);
        layout->addWidget(group);
    };
    // Both boxes carry a Start button. Only the box title and the button's object name tell the
    // writing box from the reading box.
    box(QStringLiteral("PC → QEL Audio"), CmdEcrireCommandeAudio, "CmdEcrireCommandeAudio");
    box(QStringLiteral("QEL Audio → PC"), CmdLireCommandeAudio, "CmdLireCommandeAudio");
    connect(CmdEcrireCommandeAudio, &QPushButton::clicked, this, &AudioTransferFrame::CmdEcrireCommandeAudio_Click);
    connect(CmdLireCommandeAudio, &QPushButton::clicked, this, &AudioTransferFrame::CmdLireCommandeAudio_Click);
}

AudioTransferFrame::~AudioTransferFrame()
{
    if (m_ownsProgress)
        delete m_progress;
}

void AudioTransferFrame::refreshModules()
{
    LstListeQelTransfert->clear();
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("FrmQelAudio"), QStringLiteral("MAJ_ListeQel")}, [&] {
        DbConnection db(Variables::CheminFichierClient);
        // Column 0 is the address and column 1 the name expression from NameText::selected. The
        // address is also stored as item data, which transfer reads back.
        QSqlQuery q = db.exec(QStringLiteral("SELECT [AdresseQel], %1 FROM [QelAu_Qel] ORDER BY [AdresseQel]")
                                  .arg(NameText::selected(QStringLiteral("[NomQel]"), NameText::TextBoxLength)));
        while (q.next()) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 (%2)").arg(NameText::bounded(q.value(1).toString(), NameText::TextBoxLength),
                                              q.value(0).toString()),
                LstListeQelTransfert);
            item->setData(Qt::UserRole, q.value(0).toInt());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every module starts ticked, so a transfer run right after a refresh covers all of
            // them.
            item->setCheckState(Qt::Checked);
        }
    });
    if (LstListeQelTransfert->count())
        LstListeQelTransfert->setCurrentRow(0);
}

void AudioTransferFrame::CmdEcrireCommandeAudio_Click()
{
    transfer(true);
}

void AudioTransferFrame::CmdLireCommandeAudio_Click()
{
    transfer(false);
}

void AudioTransferFrame::transfer(bool write)
{
    const ExchangeScope exchange;
    // When the exchange scope refuses, nothing changes: no button is disabled and no signal is
    // emitted.
    if (exchange.refused())
        return;
    QList<AudioTransfer::Module> modules;
    // Every row is passed, ticked or not, in list order. The index given to onCurrentModule is
    // used directly as a list row, and this one-to-one order is what makes that work.
    for (int i = 0; i < LstListeQelTransfert->count(); ++i) {
        const QListWidgetItem *item = LstListeQelTransfert->item(i);
        modules.append({item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    CmdEcrireCommandeAudio->setEnabled(false);
    CmdLireCommandeAudio->setEnabled(false);
    emit transferRunning(true);

    // The run processes events, so the frame can be deleted during it. The QPointer lets both the
    // callbacks and the code after run() see that.
    QPointer<AudioTransferFrame> self(this);
    AudioTransfer run(m_sender, *m_progress);
    run.onCurrentModule = [self](int index) {
        if (self)
            self->LstListeQelTransfert->setCurrentRow(index);
    };
    run.processEvents = [] { QCoreApplication::processEvents(); };
    // A window that closes stops the transfer at once, before its deletion
    // is even asked: nothing is stored after the installer left it.
    const bool shown = window()->isVisible();
    run.abandoned = [self, shown] {
        // Three cases stop the run: the frame is gone, ExchangeScope holds its deletion, or a
        // window that was visible at the start is now hidden.
        return !self || ExchangeScope::deletionHeld(self) || (shown && !self->window()->isVisible());
    };
    run.run(write ? AudioTransfer::Direction::Write : AudioTransfer::Direction::Read, modules);

    // Once the frame has been deleted during the run, its members can't be touched. The buttons
    // and the signal are then left as they are.
    if (!self)
        return;
    CmdEcrireCommandeAudio->setEnabled(true);
    CmdLireCommandeAudio->setEnabled(true);
    emit transferRunning(false);
}
