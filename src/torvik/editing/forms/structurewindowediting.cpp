/*
 * Connects the structure window to the structure editing. It forwards tree clicks, mouse releases
 * and keyboard moves, shows the context menu the editing returns, and runs the chosen entry. It
 * handles push-button identification and the push-button scan itself; both take the link gate
 * through a ButtonPressPoller started inside an exchange scope. Identification hands the poller to
 * a modal dialog, and the scan keeps it in m_scan and polls it from the window's scan timer. An
 * exchange's waits run events, so results are used only after checks through a QPointer,
 * m_unloading and deletionHeld.
 */
#include "torvik/editing/forms/structurewindowediting.h"

#include "common/errortrap.h"
#include "common/translation.h"
#include "link/exchangescope.h"
#include "link/framesender.h"
#include "torvik/editing/buttonpresspoller.h"
#include "torvik/editing/editingmessages.h"
#include "torvik/editing/forms/frmidentificationbouton.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/structure/forms/structuretreeview.h"
#include "torvik/structure/structuretrap.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Function-local statics shared by every instance; when set, they replace the real menu and the
// dialog's exec.
StructureWindowEditing::MenuChooser &menuChooser()
{
    static StructureWindowEditing::MenuChooser chooser;
    return chooser;
}

StructureWindowEditing::ModalRunner &modalRunner()
{
    static StructureWindowEditing::ModalRunner runner;
    return runner;
}

std::optional<ContextMenuEntry> showMenu(QWidget *parent, const QList<ContextMenuEntry> &entries, const QPoint &at)
{
    // A chooser set through setMenuChooser picks the entry itself, and no menu is shown.
    if (menuChooser())
        return menuChooser()(entries);
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("MenuPopUp"));
    for (ContextMenuEntry entry : entries) {
        QAction *action = menu.addAction(TexteTraduction(ContextMenu::captionMessage(entry)));
        action->setObjectName(ContextMenu::name(entry));
        // The enumerator value is carried on the action, so the chosen action maps back to its
        // entry.
        action->setData(int(entry));
    }
    QAction *chosen = menu.exec(at);
    // Null when the menu is dismissed without a choice.
    if (!chosen)
        return std::nullopt;
    return ContextMenuEntry(chosen->data().toInt());
}

} // namespace

StructureWindowEditing::StructureWindowEditing(FrmTorvikStructure &window)
    : m_window(window)
    , m_editing(std::make_unique<StructureEditing>(window.tree(), window.programSteps(), window.builder()))
{
    connect(window.TmrScanBouton, &QTimer::timeout, this, &StructureWindowEditing::TmrScanBouton_Timer);
    connect(window.CmdStopperScanBouton, &QPushButton::clicked, this,
            &StructureWindowEditing::CmdStopperScanBouton_Click);
}

StructureWindowEditing::~StructureWindowEditing() = default;

void StructureWindowEditing::setMenuChooser(MenuChooser chooser)
{
    menuChooser() = std::move(chooser);
}

void StructureWindowEditing::setModalRunner(ModalRunner runner)
{
    modalRunner() = std::move(runner);
}

void StructureWindowEditing::nodeClicked(StructureTree::Node node)
{
    m_editing->TrvStructure_NodeClick(node);
}

void StructureWindowEditing::mouseReleased(Qt::MouseButton button)
{
    openMenu(m_editing->TrvStructure_MouseUp(button), QCursor::pos());
}

void StructureWindowEditing::keyboardMove(StructureTree::Node node)
{
    m_editing->keyboardMove(node);
}

void StructureWindowEditing::contextMenuKey()
{
    // The menu the right button would open on the selected node, under it.
    StructureTreeView *view = m_window.TrvStructure;
    QPoint at = view->viewport()->mapToGlobal(QPoint(0, 0));
    if (StructureTree::Node node = m_window.tree().find(m_editing->CleNoeudSelectionne)) {
        view->scrollToNode(node);
        const QRect rect = view->nodeRect(node);
        at = view->viewport()->mapToGlobal(QPoint(rect.left() + 8, rect.bottom()));
    }
    openMenu(m_editing->TrvStructure_MouseUp(Qt::RightButton), at);
}

void StructureWindowEditing::openMenu(const QList<ContextMenuEntry> &entries, const QPoint &at)
{
    if (entries.isEmpty())
        return;
    // The menu's event loop may delete this object; a chosen entry runs only if it is still alive.
    QPointer<StructureWindowEditing> alive(this);
    const std::optional<ContextMenuEntry> chosen = showMenu(m_window.TrvStructure, entries, at);
    if (alive && chosen)
        choose(*chosen);
}

void StructureWindowEditing::choose(ContextMenuEntry entry)
{
    // Identification and scan need the bus and the window's widgets, so they are handled here;
    // every other entry goes to the editing.
    switch (entry) {
    case ContextMenuEntry::MnuIdentifierBouton: MnuIdentifierBouton_Click(); break;
    case ContextMenuEntry::MnuScanBouton: MnuScanBouton_Click(); break;
    default: m_editing->run(entry); break;
    }
}

void StructureWindowEditing::closeButtonClicked()
{
    if (m_editing->CmdFermer_Click())
        m_window.unloadByProgram();
}

bool StructureWindowEditing::queryUnload(CloseRequest::Requester requester)
{
    return m_editing->Form_QueryUnload(requester);
}

void StructureWindowEditing::unloading()
{
    // Keeps a start or scan tick that returns during the unload from going on or rearming the
    // timer.
    m_unloading = true;
    m_window.TmrScanBouton->stop();
    m_editing->ScanEnCours = false;
    m_scan.reset(); // releases the link gate
    m_editing->Form_Unload();
}

bool StructureWindowEditing::startPolling(ButtonPressPoller &poller)
{
    // Over the UDP link the start's waits run events: the window may close
    // (or go) before the bus is taken.
    QPointer<StructureWindowEditing> alive(this);
    const ExchangeScope exchange;
    // A refused scope or a failed start leaves nothing held: the poller has already given the gate
    // back.
    if (exchange.refused() || !poller.start())
        return false;
    // Even after a successful start, the window may be closing or going; this returns false then,
    // and the caller's poller releases the gate when it is destroyed.
    return alive && !m_unloading && !ExchangeScope::deletionHeld(&m_window);
}

// --- Identification ---------------------------------------------------------------

void StructureWindowEditing::MnuIdentifierBouton_Click()
{
    StructureTrap::guard("MnuIdentifierBouton_Click", StructureTrap::Wording::Standard, [&] {
        // Held in a unique_ptr, so the gate goes back when the poller is destroyed on any return
        // or throw before the dialog takes it.
        auto poller = std::make_unique<ButtonPressPoller>(TransportSender::instance());
        if (!startPolling(*poller))
            return; // the poller gives the bus back
        // On the stack: the dialog is modal, and its destruction at the end of this lambda
        // releases the poller.
        FrmIdentificationBouton dialog(&m_window);
        dialog.P_CleNoeud = m_editing->CleNoeudSelectionne;
        dialog.setSource(FrmIdentificationBouton::Source::TorvikStructure);
        dialog.setPoller(std::move(poller));
        // The identifier is applied to the key saved at opening, not to whatever is selected when
        // OK comes.
        connect(&dialog, &FrmIdentificationBouton::identifiedForStructure, this,
                [this](const QString &key, const QString &identifier) {
                    m_editing->applyIdentification(key, identifier);
                });
        if (modalRunner())
            modalRunner()(dialog);
        else
            dialog.exec();
    });
}

// --- Scan ---------------------------------------------------------------------------

void StructureWindowEditing::MnuScanBouton_Click()
{
    StructureTrap::guard("MnuScanBouton_Click", StructureTrap::Wording::Standard, [&] {
        // Shared, so a tick can keep the poller alive through its poll while Stop or the unload
        // resets m_scan.
        auto poller = std::make_shared<ButtonPressPoller>(TransportSender::instance());
        if (!startPolling(*poller))
            return; // the poller gives the bus back
        m_scan = std::move(poller);
        m_editing->ScanEnCours = true;
        m_window.Label1->setText(TexteTraduction(EditingMessage::ScanRunning));
        m_window.ProgressBar1->setValue(0);
        m_progressionScan = 0;
        m_window.LblPourCent->hide();
        m_window.CmdStopperScanBouton->show();
        m_window.TmrScanBouton->start();
    });
}

void StructureWindowEditing::TmrScanBouton_Timer()
{
    m_window.TmrScanBouton->stop();
    if (!m_editing->ScanEnCours)
        return;
    // A stop chosen after a failed poll sets FermetureDemandee; this next tick ends the scan and
    // closes the window.
    if (m_editing->FermetureDemandee) {
        m_scan.reset();
        m_window.unloadByProgram();
        return;
    }
    // The bar cycles in steps of 10 and wraps after 100: 90 goes to 100, then 0, then 10.
    m_progressionScan = qint16(m_progressionScan + 10 > 100 ? 0 : m_progressionScan + 10);
    m_window.ProgressBar1->setValue(m_progressionScan);
    QPointer<StructureWindowEditing> alive(this);
    bool ok = true;
    {
        // Over the UDP link the poll's waits run events: Stop, the window's
        // close and the quit may come in the middle. The poller stays alive
        // until the poll is over and the window's deletion waits; what the
        // poll brought is used only if the scan still runs then.
        const ExchangeScope exchange;
        if (!exchange.refused()) {
            const std::shared_ptr<ButtonPressPoller> scan = m_scan;
            ok = StructureTrap::guard("TmrScanBouton_Timer", StructureTrap::Wording::Standard, [&] {
                QString identifier;
                // m_scan may have been reset before this tick, and a null poller polls nothing.
                const ButtonPressPoller::Poll poll = scan ? scan->poll(identifier) : ButtonPressPoller::Poll::Nothing;
                if (!alive || !m_editing->ScanEnCours || ExchangeScope::deletionHeld(&m_window))
                    return;
                switch (poll) {
                case ButtonPressPoller::Poll::Pressed: m_editing->MettreEnEvidenceBouton(identifier); break;
                case ButtonPressPoller::Poll::Stop: m_editing->FermetureDemandee = true; break;
                case ButtonPressPoller::Poll::Nothing: break;
                }
            });
        }
    }
    // The timer restarts only if the scan still runs at the end of the tick; an error in the poll
    // leaves it stopped.
    if (alive && ok && m_editing->ScanEnCours && !m_unloading)
        m_window.TmrScanBouton->start();
}

void StructureWindowEditing::CmdStopperScanBouton_Click()
{
    stopScan();
}

void StructureWindowEditing::stopScan()
{
    // ScanEnCours is cleared first, so a tick whose poll is still running discards what that poll
    // brings.
    m_editing->ScanEnCours = false;
    m_scan.reset(); // the scan ends: the gate goes back
    m_window.Label1->setText(TexteTraduction(EditingMessage::ResourcesLabel));
    // Restores the resources view that the scan replaced.
    m_window.ProgressBar1->setValue(m_window.PourcentRessources);
    m_window.LblPourCent->show();
    m_window.CmdStopperScanBouton->hide();
}

namespace TorvikEditing {

void install()
{
    // Registers the factory through which each structure window gets its StructureWindowEditing.
    FrmTorvikStructure::setEditingFactory(
        [](FrmTorvikStructure &window) { return std::make_unique<StructureWindowEditing>(window); });
}

} // namespace TorvikEditing
