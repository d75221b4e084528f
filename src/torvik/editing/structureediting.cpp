/*
 * Keeps a structure tree and the program-step database in step while the user edits them through
 * the context menu and external editors. A menu entry is offered only when offeredNow allows it.
 * Its click handler opens a session that records the node, its steps and who owns those step rows,
 * and hands a request to the current EditorLauncher. The editor's result comes back through a
 * Retour* method, and writeResult rechecks that ownership inside the write transaction before the
 * tree is changed. Shared state links the steps: the selection lock (m_navigationFree,
 * m_lockedNodeKey), CleNoeudSelectionne, CommandeEnCours, and commands with outputs that are kept
 * in m_commandsWithoutSteps until their outputs get steps.
 */
#include "torvik/editing/structureediting.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "torvik/editing/editingmessages.h"
#include "torvik/editing/editorresults.h"
#include "torvik/structure/nodeappearance.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/programsteps.h"
#include "torvik/structure/stepmessages.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/structurebuilder.h"
#include "torvik/structure/structureimages.h"
#include "torvik/structure/structuretrap.h"

using StructureTrap::Wording;
using Relation = StructureTree::Relation;
using Node = StructureTree::Node;
namespace Img = StructureImages;

namespace {

// Caption passed to every prompt shown from this file.
const QString Sebrin = QStringLiteral("Sebrin");
// MnuAjouterBouton_Click shows NoButtonNumberLeft instead of adding a button whose first free
// number would exceed this.
constexpr int HighestButton = 999; // three digits in the node key

// Thrown by MnuModifieTypeZone_Click when the zone has no row; it is raised inside the trap guard,
// before any session is opened.
AppError noCurrentRecord()
{
    return AppError(3021,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                   "Requested operation requires a current record."),
                    QStringLiteral("Quarnel database"));
}

// Any answer other than No counts as consent. No is also the default button, so the default leaves
// everything in place.
bool confirmDelete()
{
    return Prompter::show(TexteTraduction(EditingMessage::ConfirmDelete), Sebrin, Prompter::Yes | Prompter::No,
                          Prompter::Icon::Question, Prompter::No)
           != Prompter::No;
}

// A step on a board terminal is written with the wiring type the terminal
// has when the step is written: its type node's key holds it (the input-type
// dialog renames that node before it rewrites the terminal's steps). Other
// inputs keep the record's type.
void takeWiringType(const QString &inputKey, TypeCommandeEnCours &record)
{
    // Only input keys in the terminals section are affected; every other key returns with record
    // untouched.
    if (NodeKey::kindOf(inputKey) != NodeKey::NodeKind::Input
        || NodeKey::section(inputKey) != int(NodeKey::Section::Terminals))
        return;
    // A kind value from 0 to 4 is taken as the type. Any other value leaves record.Type as it was.
    const int type = NodeKey::kind(inputKey);
    if (type >= 0 && type <= 4)
        record.Type = qint16(type);
}

// Keeps the first-seen order and drops repeats. For example, to = [3] and steps = [3, 5, 5] gives
// [3, 5]. Without this, a step shared by several nodes would be listed or freed more than once.
void appendUnique(QList<qint16> &to, const QList<qint16> &steps)
{
    for (qint16 step : steps) {
        if (!to.contains(step))
            to << step;
    }
}

} // namespace

// Holds references only: the tree, the step store and the builder must outlive this object.
StructureEditing::StructureEditing(StructureTree &tree, ProgramSteps &steps, StructureBuilder &builder,
                                   QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_steps(steps)
    , m_builder(builder)
{
}

StructureEditing::~StructureEditing() = default;

// While locked, acceptSelection refuses every node except the one with this key.
void StructureEditing::lockOn(const QString &key)
{
    m_navigationFree = false;
    m_lockedNodeKey = key;
}

// Clears both halves of the lock, so neither a click check nor selectLockedNode pulls the
// selection back afterwards.
void StructureEditing::releaseLock()
{
    m_navigationFree = true;
    m_lockedNodeKey.clear();
}

// Frees navigation but keeps m_lockedNodeKey, so selectLockedNode still knows the node that was
// being edited.
void StructureEditing::commandEditorClosed(int)
{
    // Whichever command editor it was: the tree may be walked again.
    m_navigationFree = true;
}

QString StructureEditing::messageText(int number) const
{
    return m_builder.message(number);
}

// Gives the node text the key display that the builder's key node calls for.
QString StructureEditing::withKey(const QString &text, const QString &key) const
{
    return NodeAppearance::withKey(text, key, m_builder.keyNode());
}

// When the lock key is empty or its node is gone, nothing changes.
void StructureEditing::selectLockedNode()
{
    // The node shown selected is the node the menu acts on.
    if (Node locked = m_tree.find(m_lockedNodeKey)) {
        m_tree.setSelected(locked);
        CleNoeudSelectionne = m_lockedNodeKey;
    }
}

// CleNoeudSelectionne takes the parent key even when no such node is found, so the next menu works
// from that key.
void StructureEditing::selectParentOfRemoved(const QString &parentKey)
{
    CleNoeudSelectionne = parentKey;
    if (Node parent = m_tree.find(parentKey))
        m_tree.setSelected(parent);
}

// Setting IgnorerMouseUp makes the mouse release that follows a refused click open no menu. The
// selection then returns to the locked node.
void StructureEditing::refuse(int message)
{
    Prompter::show(TexteTraduction(message), Sebrin, Prompter::Ok, Prompter::Icon::Information);
    IgnorerMouseUp = true;
    selectLockedNode();
}

// After a key changes, keeps the three holders of a key (selection, lock and every session) on the
// same node. With an empty newKey, they are all cleared.
void StructureEditing::renameSelection(const QString &oldKey, const QString &newKey)
{
    if (CleNoeudSelectionne == oldKey)
        CleNoeudSelectionne = newKey;
    if (m_lockedNodeKey == oldKey)
        m_lockedNodeKey = newKey;
    for (EditingSession &session : m_sessions) {
        if (session.nodeKey == oldKey)
            session.nodeKey = newKey;
    }
}

// --- Editing sessions ----------------------------------------------------------

int StructureEditing::openSession(EditorKind kind, const QString &nodeKey, const QList<qint16> &steps,
                                  const TypeCommandeEnCours &command)
{
    // Session numbers start at 1 and only grow, so a closed session's number is not handed out
    // again.
    const int session = ++m_lastSession;
    EditingSession opened;
    opened.kind = kind;
    opened.nodeKey = nodeKey;
    opened.steps = steps;
    opened.command = command;
    // Records who owns each step row at opening time. writeResult compares against this later to
    // tell whether another edit took those rows meanwhile.
    if (!steps.isEmpty()) {
        DbConnection db(m_steps.path(), DbConnection::Mode::ReadOnly);
        opened.owners = StepRow::owners(db, steps);
    }
    m_sessions.insert(session, opened);
    return session;
}

// Prunes as it reads: a session whose editor is closed is dropped, and with no launcher every
// session is dropped. Callers therefore only see sessions of editors that are still open.
const QHash<int, EditingSession> &StructureEditing::sessions()
{
    const EditorLauncher *launcher = EditorLaunchers::current();
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (!launcher || !launcher->isOpen(it.key()))
            it = m_sessions.erase(it);
        else
            ++it;
    }
    return m_sessions;
}

bool StructureEditing::sessionOpen(EditorKind kind)
{
    for (const EditingSession &session : sessions()) {
        if (session.kind == kind)
            return true;
    }
    return false;
}

bool StructureEditing::heldByAnEditor(const QString &key)
{
    const Node node = m_tree.find(key);
    if (!node)
        return false;
    for (const EditingSession &session : sessions()) {
        const Node held = m_tree.find(session.nodeKey);
        if (!held)
            continue;
        // The node itself, a node above it (deleting it would delete the
        // held one) or below it (its steps are the editor's).
        for (Node up = held; up; up = m_tree.parent(up)) {
            if (up == node)
                return true;
        }
        for (Node up = m_tree.parent(node); up; up = m_tree.parent(up)) {
            if (up == held)
                return true;
        }
    }
    return false;
}

// False when the session is closed, orphaned, or its node is gone. Otherwise the step list is
// rebuilt from the current tree and compared with the list taken at opening.
bool StructureEditing::stillOwns(int session)
{
    const auto it = sessions().constFind(session);
    if (it == m_sessions.cend() || it->orphaned || !m_tree.find(it->nodeKey))
        return false;
    switch (it->kind) {
    case EditorKind::Command:
        // A command opened with no steps (a creation) stays owned for as long as its node exists.
        return it->steps.isEmpty() || NodeKey::stepsFromDigits(commandStepList(it->nodeKey)) == it->steps;
    case EditorKind::InputType:
        return NodeKey::stepsFromDigits(terminalStepList(it->nodeKey)) == it->steps;
    case EditorKind::Outputs: return true;
    }
    return false;
}

// The returned pointer points into m_sessions. It stays valid only until the next call that prunes
// or inserts sessions.
const EditingSession *StructureEditing::sessionToApply(int session)
{
    if (stillOwns(session))
        return &m_sessions[session];
    Prompter::show(TexteTraduction(StepMessage::NoLongerOwned), Sebrin, Prompter::Ok, Prompter::Icon::Warning);
    return nullptr;
}

// Three checks must all pass: the session still owns its node, the steps handed back (when any)
// equal those taken at opening, and the row owners inside the transaction equal the snapshot. Any
// failure shows NoLongerOwned and returns false without calling write.
bool StructureEditing::writeResult(int session, const QList<qint16> &steps,
                                   const std::function<void(DbConnection &)> &write)
{
    bool owned = stillOwns(session);
    const EditingSession *held = owned ? &m_sessions[session] : nullptr;
    owned = owned && (steps.isEmpty() || steps == held->steps);
    if (owned) {
        // The rows are checked in the transaction that writes them: no
        // other write comes between the check and the result.
        DbConnection db(m_steps.path());
        db.inTransaction([&] {
            owned = held->steps.isEmpty() || StepRow::owners(db, held->steps) == held->owners;
            if (owned)
                write(db);
        });
    }
    if (!owned)
        Prompter::show(TexteTraduction(StepMessage::NoLongerOwned), Sebrin, Prompter::Ok, Prompter::Icon::Warning);
    return owned;
}

// Marks sessions on the given keys so that stillOwns refuses their results later, even if a node
// with the same key appears again.
void StructureEditing::forgetNodes(const QStringList &keys)
{
    for (EditingSession &session : m_sessions) {
        if (keys.contains(session.nodeKey))
            session.orphaned = true;
    }
}

// Entries that open an editor are hidden while an editor of that kind is open, or while the
// selection is held by any editor. Adding buttons, scanning and viewing are always offered.
bool StructureEditing::offeredNow(ContextMenuEntry entry)
{
    using E = ContextMenuEntry;
    switch (entry) {
    case E::MnuAjouterBouton:
    case E::MnuScanBouton:
    case E::MnuVoirProgrammation: return true;
    case E::MnuAjoutFonction:
    case E::MnuModifFonction:
        return !sessionOpen(EditorKind::Command) && !heldByAnEditor(CleNoeudSelectionne);
    case E::MnuModifieTypeZone:
        return !sessionOpen(EditorKind::InputType) && !heldByAnEditor(CleNoeudSelectionne);
    case E::MnuAjoutSortie: return !sessionOpen(EditorKind::Outputs) && !heldByAnEditor(CleNoeudSelectionne);
    case E::MnuIdentifierBouton:
    case E::MnuSupprimerCommande:
    case E::MnuSupprimerBorne:
    case E::MnuSupprimerBouton: return !heldByAnEditor(CleNoeudSelectionne);
    }
    return false;
}

// --- Selection lock and closing ----------------------------------------------

bool StructureEditing::acceptSelection(Node node)
{
    // Example: locked on "X", a click on "Y" returns false and leaves both CleNoeudSelectionne and
    // the tree's selection unchanged.
    const QString key = m_tree.key(node);
    if (!m_navigationFree && key != m_lockedNodeKey)
        return false;
    CleNoeudSelectionne = key;
    m_tree.setSelected(node);
    return true;
}

// A refusal goes through refuse, which also swallows the mouse release that follows the click.
void StructureEditing::TrvStructure_NodeClick(Node node)
{
    StructureTrap::guard("TrvStructure_NodeClick", Wording::Standard, [&] {
        if (!acceptSelection(node))
            refuse(EditingMessage::FinishEditFirst);
    });
}

// Same check as a click, but the message is shown directly so that IgnorerMouseUp stays unset.
void StructureEditing::keyboardMove(Node node)
{
    StructureTrap::guard("TrvStructure_NodeClick", Wording::Standard, [&] {
        if (acceptSelection(node))
            return;
        // No mouse release follows a key: the next one still opens its menu.
        Prompter::show(TexteTraduction(EditingMessage::FinishEditFirst), Sebrin, Prompter::Ok,
                       Prompter::Icon::Information);
        selectLockedNode();
    });
}

// Returns true only when the window may close now. During a scan it only records the request and
// returns false.
bool StructureEditing::CmdFermer_Click()
{
    bool closeNow = false;
    StructureTrap::guard("CmdFermer_Click", Wording::Standard, [&] {
        if (!m_navigationFree) {
            refuse(EditingMessage::FinishEditBeforeClosing);
            return;
        }
        if (ScanEnCours) {
            FermetureDemandee = true; // the scan's next tick closes the window
            return;
        }
        closeNow = true;
    });
    return closeNow;
}

// A close requested by the program is always allowed. A close from anywhere else is refused while
// the tree is locked.
bool StructureEditing::Form_QueryUnload(CloseRequest::Requester requester)
{
    bool allowed = true;
    StructureTrap::guard("Form_QueryUnload", Wording::Standard, [&] {
        if (requester == CloseRequest::Requester::Program || m_navigationFree)
            return;
        refuse(EditingMessage::FinishEditBeforeClosing);
        allowed = false;
    });
    return allowed;
}

// Closes every open editor when the window unloads.
void StructureEditing::Form_Unload()
{
    StructureTrap::guard("Form_Unload", Wording::Standard, [&] {
        // Their results would reach a window that is gone.
        if (EditorLauncher *launcher = EditorLaunchers::current())
            launcher->closeEditors();
    });
}

// Opens the tree down to every node whose key is longer than 30 characters, which are the keys
// that carry steps.
void StructureEditing::MnuVoirProgrammation_Click()
{
    for (Node node : m_tree.nodesInIndexOrder()) {
        if (m_tree.key(node).size() > 30)
            m_tree.ensureVisible(node);
    }
}

// --- Context menu --------------------------------------------------------------

QList<ContextMenuEntry> StructureEditing::TrvStructure_MouseUp(Qt::MouseButton button)
{
    // Returns the entries for the window to show; an empty list means no menu. The checks run in
    // order: scan running, one release to skip, a key of four characters or fewer, and a button
    // other than the right one.
    QList<ContextMenuEntry> entries;
    if (ScanEnCours)
        return entries;
    // The flag is consumed by whichever button is released next, so only one release is skipped
    // after a refusal.
    if (IgnorerMouseUp) {
        IgnorerMouseUp = false;
        return entries;
    }
    if (CleNoeudSelectionne.size() <= 4 || button != Qt::RightButton)
        return entries;
    StructureTrap::guard("TrvStructure_MouseUp", Wording::ApplicatiOn, [&] {
        QString parentKey;
        if (Node node = m_tree.find(CleNoeudSelectionne)) {
            if (Node parent = m_tree.parent(node))
                parentKey = m_tree.key(parent);
        }
        // The entries depend on the node key, its parent's key and the current command. They are
        // then reduced to what offeredNow allows at this moment.
        entries = ContextMenu::entriesFor(CleNoeudSelectionne, parentKey, CommandeEnCours);
        entries.removeIf([this](ContextMenuEntry entry) { return !offeredNow(entry); });
    });
    return entries;
}

// Checks again, because sessions or the lock may have changed between showing the menu and
// choosing from it.
void StructureEditing::run(ContextMenuEntry entry)
{
    if (!offeredNow(entry))
        return;
    switch (entry) {
    case ContextMenuEntry::MnuAjouterBouton: MnuAjouterBouton_Click(); break;
    case ContextMenuEntry::MnuModifieTypeZone: MnuModifieTypeZone_Click(); break;
    case ContextMenuEntry::MnuAjoutFonction: MnuAjoutFonction_Click(); break;
    case ContextMenuEntry::MnuModifFonction: MnuModifFonction_Click(); break;
    case ContextMenuEntry::MnuAjoutSortie: MnuAjoutSortie_Click(); break;
    case ContextMenuEntry::MnuSupprimerCommande: MnuSupprimerCommande_Click(); break;
    case ContextMenuEntry::MnuSupprimerBorne: MnuSupprimerBorne_Click(); break;
    case ContextMenuEntry::MnuSupprimerBouton: MnuSupprimerBouton_Click(); break;
    case ContextMenuEntry::MnuVoirProgrammation: MnuVoirProgrammation_Click(); break;
    case ContextMenuEntry::MnuIdentifierBouton:
    case ContextMenuEntry::MnuScanBouton: break; // the forms' (bus and dialog)
    }
}

// --- Input type ------------------------------------------------------------------

QString StructureEditing::terminalStepList(const QString &typeNodeKey) const
{
    // Collects, without repeats and in tree index order, the steps of every terminal node with
    // steps in the type node's zone. It then concatenates each step's key field, which is the same
    // digit form that NodeKey::stepsFromDigits reads back.
    QList<qint16> steps;
    const int zone = NodeKey::zone(typeNodeKey);
    for (Node node : m_tree.nodesInIndexOrder()) {
        const QString key = m_tree.key(node);
        if (key.size() > 30 && NodeKey::section(key) == int(NodeKey::Section::Terminals)
            && NodeKey::zone(key) == zone)
            appendUnique(steps, NodeKey::steps(key));
    }
    QString digits;
    for (qint16 step : std::as_const(steps))
        digits += NodeKey::field(step);
    return digits;
}

// Builds the dialog's request from the selected type node: its steps, its current type, and the
// zone's debounce row. Unlike the command editor, this takes no selection lock.
void StructureEditing::MnuModifieTypeZone_Click()
{
    StructureTrap::guard("MnuModifieTypeZone_Click", Wording::ApplicatiOn, [&] {
        InputTypeInput request;
        request.P_CleNoeud = CleNoeudSelectionne;
        request.PasAssocie = terminalStepList(CleNoeudSelectionne);
        const int type = NodeKey::kind(CleNoeudSelectionne);
        if (type >= 0 && type <= 4)
            request.TypeZone = qint16(type);
        DbConnection db(m_steps.path(), DbConnection::Mode::ReadOnly);
        QSqlQuery q = db.exec(QStringLiteral("SELECT Zone, Debounce FROM [ZoneSurPCB] WHERE [Zone] = ?"),
                              {NodeKey::zone(CleNoeudSelectionne)});
        // A zone with no row ends the action before any session is opened.
        if (!q.next())
            throw noCurrentRecord();
        request.Zone = StepRow::toInt16(q.value(0));
        request.DebouceTime = StepRow::toInt16(q.value(1));
        if (EditorLauncher *launcher = EditorLaunchers::current()) {
            // The session keeps the steps parsed back from the same digits, which is the form
            // stillOwns compares with terminalStepList.
            request.session = openSession(EditorKind::InputType, request.P_CleNoeud,
                                          NodeKey::stepsFromDigits(request.PasAssocie), CommandeEnCours);
            launcher->openInputTypeEditor(request, this);
        }
    });
}

void StructureEditing::RetourTypeZone(const InputTypeResult &handback)
{
    // Written before the trap: a failed write reaches the dialog's own
    // trap, and the dialog stays open.
    if (!writeResult(handback.session, handback.steps, [&](DbConnection &db) { EditorResults::write(db, handback); }))
        return;
    StructureTrap::guard("RetourTypeZone", Wording::ApplicatiOn, [&] {
        Node node = m_tree.find(handback.P_CleNoeud);
        // When the node is gone or the type is outside 0 to 4, the tree is left as it is.
        if (!node || handback.type < 0 || handback.type > 4)
            return;
        // The new key carries the type in its kind field. renameSelection keeps the selection, the
        // lock and the sessions on the renamed node.
        const QString newKey = NodeKey::withKind(handback.P_CleNoeud, handback.type);
        m_tree.setKey(node, newKey);
        renameSelection(handback.P_CleNoeud, newKey);
        const NodeAppearance::Look look =
            NodeAppearance::terminalType(handback.type, [this](int n) { return messageText(n); });
        m_tree.setPicture(node, look.picture);
        m_tree.setText(node, withKey(look.text, newKey));
        CommandeEnCours.Type = handback.type;
        // The terminal's commands without steps write their first steps
        // with the new type.
        for (auto it = m_commandsWithoutSteps.begin(); it != m_commandsWithoutSteps.end(); ++it) {
            // Only pending commands directly under this type node take the new type.
            const Node command = m_tree.find(it.key());
            if (command && m_tree.parent(command) == node)
                it->Type = handback.type;
        }
    });
}

// --- Command editor --------------------------------------------------------------

void StructureEditing::MnuAjoutFonction_Click()
{
    // The type is taken from the selected node before locking, so the editor starts from the
    // terminal's wiring type.
    StructureTrap::guard("MnuAjoutFonction_Click", Wording::ApplicatiOn, [&] {
        EditorLauncher *launcher = EditorLaunchers::current();
        if (!launcher)
            return; // no editor to release the lock again
        // On a terminal's type node, the kind field is the wiring type.
        if (const int type = NodeKey::kind(CleNoeudSelectionne); type >= 0 && type <= 4)
            CommandeEnCours.Type = qint16(type);
        // Lock first, then open the session. A session with no steps stays owned for as long as
        // the node exists.
        lockOn(CleNoeudSelectionne);
        const int session = openSession(EditorKind::Command, CleNoeudSelectionne, {}, CommandeEnCours);
        launcher->openCommandEditor({CommandEditorMode::Creation, QString(), CleNoeudSelectionne, session,
                                     CommandeEnCours},
                                    this);
    });
}

// Gathers, without repeats, the steps of every stepped node that shares the command's identity,
// then keeps only the main steps, in that order, as digits.
QString StructureEditing::commandStepList(const QString &commandKey)
{
    QList<qint16> steps;
    const QString identity = NodeKey::commandIdentity(commandKey);
    for (Node node : m_tree.nodesInIndexOrder()) {
        const QString key = m_tree.key(node);
        if (key.size() > 30 && NodeKey::commandIdentity(key) == identity)
            appendUnique(steps, NodeKey::steps(key));
    }
    // A second step keeps the values the allocation gave it.
    QString digits;
    for (qint16 step : m_steps.mainSteps(steps))
        digits += NodeKey::field(step);
    return digits;
}

void StructureEditing::MnuModifFonction_Click()
{
    StructureTrap::guard("MnuModifFonction_Click", Wording::ApplicatiOn, [&] {
        EditorLauncher *launcher = EditorLaunchers::current();
        if (!launcher)
            return;
        // Computed once, so the editor and the session get the same step list.
        const QString steps = commandStepList(CleNoeudSelectionne);
        lockOn(CleNoeudSelectionne);
        const int session =
            openSession(EditorKind::Command, CleNoeudSelectionne, NodeKey::stepsFromDigits(steps), CommandeEnCours);
        launcher->openCommandEditor({CommandEditorMode::Modification, steps, CleNoeudSelectionne, session,
                                     CommandeEnCours},
                                    this);
    });
}

void StructureEditing::RetourFonction(const CommandEditorResult &handback)
{
    // Written before the trap: a failed write reaches the editor's own trap,
    // and the editor stays open.
    QList<qint16> written;
    // The lock is cleared only when it was on this result's node, so a lock on another node is
    // kept.
    if (!writeResult(handback.session, handback.steps,
                     [&](DbConnection &db) { written = EditorResults::write(db, handback); })) {
        // The node or its steps went while the editor was open: nothing to
        // apply to, and the edit it locked the tree for is over.
        m_navigationFree = true;
        if (m_lockedNodeKey == handback.P_CleNoeud)
            m_lockedNodeKey.clear();
        return;
    }
    // Names are shared only after a successful write.
    EditorResults::shareNames(handback);
    // When the write produced no steps, the tree stays locked. createCommand and changeCommandKind
    // free it, except for a command with outputs, which stays locked until takeOutputSteps
    // allocates its outputs.
    if (!written.isEmpty())
        m_navigationFree = true;
    StructureTrap::guard("RetourFonction (Let)", Wording::ApplicatiOn, [&] {
        if (!m_tree.find(handback.P_CleNoeud)) {
            if (m_lockedNodeKey == handback.P_CleNoeud)
                releaseLock();
            return;
        }
        // The condition and group values go into the node's text and picture and decide whether a
        // condition node is shown.
        const int a = handback.condition;
        const int g = handback.group;
        switch (handback.mode) {
        case CommandEditorMode::Creation: createCommand(handback.P_CleNoeud, a, g, handback.command); break;
        case CommandEditorMode::ModificationCommande:
            changeCommandKind(handback.P_CleNoeud, a, g, handback.command);
            break;
        case CommandEditorMode::ModificationParametre:
            changeCommandParameters(handback.P_CleNoeud, a, g, handback.command);
            break;
        case CommandEditorMode::Modification: break; // an opening, never a result
        }
    });
}

// With no relative node, the condition node becomes a child of the command; otherwise it is placed
// in relation to the relative node.
void StructureEditing::addConditionNode(Node command, int a, Relation relation, Node relative)
{
    const QString key = NodeKey::condition(m_tree.key(command));
    const NodeAppearance::Look look = NodeAppearance::condition(a, [this](int n) { return messageText(n); });
    Node node = m_tree.add(relative ? relative : command, relative ? relation : Relation::Child, key,
                           withKey(look.text, key), look.picture);
    m_tree.ensureVisible(node);
}

// The ordinal is one more than the highest in use among the input's children. For example,
// ordinals 1 and 3 give 4, so gaps are not reused; an input with no children gives 1.
void StructureEditing::createCommand(const QString &inputKey, int a, int g, TypeCommandeEnCours record)
{
    Node input = m_tree.node(inputKey);
    int ordinal = 1;
    for (Node child : m_tree.children(input)) {
        const int used = NodeKey::ordinal(m_tree.key(child));
        if (used >= ordinal)
            ordinal = used + 1;
    }
    takeWiringType(inputKey, record);
    const std::optional<CommandKind> kind = record.Remarques.kind();
    QString key = NodeKey::command(record.Fonction, inputKey, ordinal);
    const NodeAppearance::Look look =
        NodeAppearance::command(kind, a, g, record.Nom, [this](int n) { return messageText(n); });
    // A command with outputs gets no steps yet. Its record waits under a key without steps until
    // RetourSortie allocates its outputs, and the tree stays locked meanwhile.
    if (NodeAppearance::hasOutputs(kind)) {
        m_commandsWithoutSteps.insert(key, record);
    } else {
        // Navigation is freed whether or not the allocation completed.
        const ProgramSteps::Allocation taken = m_steps.allocate(record);
        m_navigationFree = true;
        if (!taken.complete) {
            // Nothing was stored: no node stands for a command that is not there.
            m_lockedNodeKey.clear();
            return;
        }
        // The stepped key is the base key, then "-000-000", then the allocation's own suffix.
        key += QStringLiteral("-000-000") + taken.keySuffix();
    }
    Node node = m_tree.add(input, Relation::Child, key, withKey(look.text, key), look.picture);
    m_tree.ensureVisible(node);
    // The lock moves to the new node, so selectLockedNode finds it.
    m_lockedNodeKey = key;
    if (NodeAppearance::showsConditionNode(kind, a))
        addConditionNode(node, a, Relation::Child, nullptr);
}

// Keeps the node and its place in the tree. Its children and all its steps are freed, and the
// command is then allocated again as the new kind.
void StructureEditing::changeCommandKind(const QString &commandKey, int a, int g, TypeCommandeEnCours record)
{
    Node node = m_tree.node(commandKey);
    // The input tells the command's type, as for a new command.
    if (Node input = m_tree.parent(node)) {
        const int inputKind = NodeKey::kind(m_tree.key(input));
        if (inputKind >= 0 && inputKind <= 4)
            record.Type = qint16(inputKind);
    }
    // Frees the children and the command's own steps but keeps the node, so its key can be
    // rewritten below.
    SupprimerNoeudEnfant(commandKey, true, true, nullptr);
    m_commandsWithoutSteps.remove(commandKey);

    const std::optional<CommandKind> kind = record.Remarques.kind();
    QString newKey = NodeKey::commandWithKind(commandKey, record.Fonction);
    if (NodeAppearance::hasOutputs(kind)) {
        m_commandsWithoutSteps.insert(newKey, record);
    } else {
        const ProgramSteps::Allocation taken = m_steps.allocate(record);
        m_navigationFree = true;
        if (!taken.complete) {
            // The old command's steps are free and the new one got none:
            // the command is gone from the installation, so from the tree.
            QString parentKey;
            SupprimerNoeudEnfant(commandKey, false, false, nullptr);
            if (Node parent = m_tree.parent(node))
                parentKey = m_tree.key(parent);
            // Sessions on the removed command are orphaned, and the selection and lock both move
            // to the parent key.
            forgetNodes({commandKey});
            m_tree.remove(node);
            renameSelection(commandKey, parentKey);
            m_lockedNodeKey.clear();
            return;
        }
        newKey += QStringLiteral("-000-000") + taken.keySuffix();
    }
    // The node keeps its place; only its key, text and picture change. The condition node is
    // rebuilt because its old children were removed above.
    m_tree.setKey(node, newKey);
    renameSelection(commandKey, newKey);
    const NodeAppearance::Look look =
        NodeAppearance::command(kind, a, g, record.Nom, [this](int n) { return messageText(n); });
    m_tree.setText(node, withKey(look.text, newKey));
    m_tree.setPicture(node, look.picture);
    m_lockedNodeKey = newKey;
    if (NodeAppearance::showsConditionNode(kind, a))
        addConditionNode(node, a, Relation::Child, nullptr);
}

// The node key is not changed here. Text and picture are redrawn only for the four kinds listed,
// and a pending record is updated only when one is already kept.
void StructureEditing::changeCommandParameters(const QString &commandKey, int a, int g,
                                               const TypeCommandeEnCours &record)
{
    Node node = m_tree.node(commandKey);
    const std::optional<CommandKind> kind = record.Remarques.kind();
    if (kind == CommandKind::TelerupteurMultiRelais || kind == CommandKind::ActiveCondition
        || kind == CommandKind::EteindGroupe || kind == CommandKind::RetourClavier) {
        // A RetourClavier shows the keypad text its steps now hold.
        const NodeAppearance::Look look =
            NodeAppearance::command(kind, a, g, record.Nom, [this](int n) { return messageText(n); });
        m_tree.setText(node, withKey(look.text, commandKey));
        m_tree.setPicture(node, look.picture);
    }
    if (m_commandsWithoutSteps.contains(commandKey))
        m_commandsWithoutSteps.insert(commandKey, record);
    // These two kinds leave their condition node as it is.
    if (kind == CommandKind::RetourClavier || kind == CommandKind::ActiveCondition)
        return;
    Node first = m_tree.firstChild(node);
    const bool firstIsCondition = first && NodeKey::kind(m_tree.key(first)) == NodeKey::KindCondition;
    // A condition value of 4 or less shows no condition node, so an existing one is removed. For
    // example, a = 3 with a condition child removes that child.
    if (a <= 4) {
        if (firstIsCondition)
            m_tree.remove(first);
        return;
    }
    if (firstIsCondition) {
        const NodeAppearance::Look look = NodeAppearance::condition(a, [this](int n) { return messageText(n); });
        m_tree.setText(first, withKey(look.text, m_tree.key(first)));
        return;
    }
    const QString key = NodeKey::condition(commandKey);
    const NodeAppearance::Look look = NodeAppearance::condition(a, [this](int n) { return messageText(n); });
    // Inserted before the first child, so a condition node is always first, as selectionOf and
    // RetourSortie expect.
    m_tree.add(first ? first : node, first ? Relation::Previous : Relation::Child, key, withKey(look.text, key),
               look.picture);
}

// --- Deleting ----------------------------------------------------------------------

void StructureEditing::SupprimerNoeudEnfant(const QString &startKey, bool aussiLeNoeud, bool garderLeNoeud,
                                            QString *parentKey)
{
    // aussiLeNoeud also frees the start node's own steps. Without garderLeNoeud the start node is
    // removed too, and parentKey, when given, receives its parent's key.
    StructureTrap::guard("SupprimerNoeudEnfant", Wording::ApplicatiOn, [&] {
        Node start = m_tree.node(startKey);
        QList<qint16> steps;
        QList<Node> below;
        // Post-order: each node's descendants are listed before the node itself.
        std::function<void(Node)> gather = [&](Node n) {
            for (Node child : m_tree.children(n)) {
                gather(child);
                below << child;
            }
        };
        gather(start);
        QStringList removed;
        for (Node n : std::as_const(below)) {
            const QString key = m_tree.key(n);
            removed << key;
            appendUnique(steps, NodeKey::steps(key));
            m_commandsWithoutSteps.remove(key);
            // A removed node cannot stay the highlighted button.
            if (key == cleBoutonEnEvidence)
                cleBoutonEnEvidence.clear();
        }
        for (Node child : m_tree.children(start))
            m_tree.remove(child);
        if (aussiLeNoeud)
            appendUnique(steps, NodeKey::steps(startKey));
        // Each step is freed once, thanks to appendUnique.
        for (qint16 step : std::as_const(steps))
            m_steps.SupprimerPasDeProgramme(step);
        if (aussiLeNoeud && !garderLeNoeud)
            removed << startKey;
        // Sessions on removed nodes are orphaned, so a later result from their editor is refused.
        forgetNodes(removed);
        if (aussiLeNoeud && !garderLeNoeud) {
            if (parentKey)
                *parentKey = m_tree.key(m_tree.parent(start));
            if (startKey == cleBoutonEnEvidence)
                cleBoutonEnEvidence.clear();
            m_commandsWithoutSteps.remove(startKey);
            m_tree.remove(start);
        }
    });
}

// Keeps the selected node and removes only what lies below it, freeing their steps.
void StructureEditing::MnuSupprimerBorne_Click()
{
    StructureTrap::guard("MnuSupprimerBorne_Click", Wording::Standard, [&] {
        if (!confirmDelete())
            return;
        SupprimerNoeudEnfant(CleNoeudSelectionne, false, false, nullptr);
        releaseLock();
        ResetCommandeEnCours();
    });
}

void StructureEditing::MnuSupprimerBouton_Click()
{
    StructureTrap::guard("MnuSupprimerBouton_Click", Wording::Standard, [&] {
        if (!confirmDelete())
            return;
        // parentKey starts as the button's own key and is overwritten with the parent's key when
        // the node is removed.
        const QString buttonKey = CleNoeudSelectionne;
        QString parentKey = CleNoeudSelectionne;
        SupprimerNoeudEnfant(buttonKey, true, false, &parentKey);
        selectParentOfRemoved(parentKey);
        // A pending identifier for this button number is dropped with the button.
        if (TorvikState::IdentifiantEnAttente.button == NodeKey::zone(buttonKey))
            TorvikState::IdentifiantEnAttente = TorvikState::PendingIdentifier();
        releaseLock();
        ResetCommandeEnCours();
    });
}

void StructureEditing::MnuSupprimerCommande_Click()
{
    StructureTrap::guard("MnuSupprimerCommande_Click", Wording::Standard, [&] {
        if (!confirmDelete())
            return;
        const QString commandKey = CleNoeudSelectionne;
        const bool onButton = NodeKey::section(commandKey) == int(NodeKey::Section::PushButtons);
        QString parentKey = commandKey;
        SupprimerNoeudEnfant(commandKey, true, false, &parentKey);
        selectParentOfRemoved(parentKey);
        // When the removed command was the button's last stepped one, the lock moves onto the
        // button itself.
        if (onButton && m_steps.NbPasSurBouton(parentKey) == 0) {
            // A button without steps is not kept: the tree stays on it
            // until it gets a command or is deleted.
            lockOn(parentKey);
            ResetCommandeEnCours();
            return;
        }
        releaseLock();
        ResetCommandeEnCours();
    });
}

// --- Outputs -------------------------------------------------------------------------

namespace {

// The relays a command's module nodes show connected, as 64 characters.
QString selectionOf(const StructureTree &tree, Node command, qint16 *lastStep)
{
    // Builds 8 modules of 8 characters each. A number missing from the children gives "00000000";
    // the condition node, which is always first, is skipped. For example, with module nodes 2 and
    // 5 only, places 1, 3, 4, 6, 7 and 8 are all zeros.
    QString selection;
    QList<Node> modules = tree.children(command);
    if (!modules.isEmpty() && NodeKey::kind(tree.key(modules.first())) == NodeKey::KindCondition)
        modules.removeFirst();
    qsizetype next = 0;
    for (int m = 1; m <= 8; ++m) {
        // The module children are read in ascending number order. A child whose number does not
        // match m leaves that place at zeros.
        if (next < modules.size() && NodeKey::moduleNumber(tree.key(modules[next])) == m) {
            for (Node output : tree.children(modules[next])) {
                const QString key = tree.key(output);
                const bool connected = key.size() > 30;
                selection += connected ? QLatin1Char('1') : QLatin1Char('0');
                // Ends up holding the first step of the last connected output found, or 0 when
                // there is none.
                if (connected && lastStep)
                    *lastStep = NodeKey::steps(key).value(0);
            }
            ++next;
        } else {
            selection += QStringLiteral("00000000");
        }
    }
    while (selection.size() < 64)
        selection += QLatin1Char('0');
    return selection.left(64);
}

} // namespace

TypeCommandeEnCours StructureEditing::commandOf(const QString &commandKey, qint16 connectedStep,
                                                TypeCommandeEnCours known)
{
    // The command's own values: from a connected output's step, or as the
    // editor confirmed it; else what was known of it (its input).
    TypeCommandeEnCours &record = known;
    // Precedence: the stored row of a connected output comes first, then a pending record, and
    // otherwise the known record.
    if (connectedStep != 0)
        m_steps.loadCommand(connectedStep, record);
    else if (m_commandsWithoutSteps.contains(commandKey))
        record = m_commandsWithoutSteps.value(commandKey);
    return record;
}

void StructureEditing::MnuAjoutSortie_Click()
{
    StructureTrap::guard("MnuAjoutSortie_Click", Wording::ApplicatiOn, [&] {
        Node command = m_tree.node(CleNoeudSelectionne);
        qint16 step = 0;
        // Shows the editor the outputs as the tree has them now. The flag passed with it is true
        // only for a single-relay remote-switch command.
        SortieActiveeEnCours = selectionOf(m_tree, command, &step);
        const TypeCommandeEnCours record = commandOf(CleNoeudSelectionne, step, CommandeEnCours);
        if (EditorLauncher *launcher = EditorLaunchers::current()) {
            const int session = openSession(EditorKind::Outputs, CleNoeudSelectionne, {}, record);
            launcher->openOutputEditor({SortieActiveeEnCours, CleNoeudSelectionne,
                                        record.Remarques == CommandKind::Telerupteur1Relais, session},
                                       this);
        }
    });
}

// Returns an empty list when the allocation is incomplete, and the tree then stays locked.
QList<qint16> StructureEditing::takeOutputSteps(const QString &outputKey, TypeCommandeEnCours &record)
{
    // Both pairs name the output: the allocation keeps the pair the
    // command's condition flags select.
    record.JourSortieQel = record.NuitSortieQel = qint16(NodeKey::moduleNumber(outputKey));
    record.JourSortieZoneQel = record.NuitSortieZoneQel = qint16(NodeKey::outputNumber(outputKey));
    const ProgramSteps::Allocation taken = m_steps.allocate(record);
    if (!taken.complete)
        return {};
    m_navigationFree = true;
    return taken.steps;
}

// Adds all 8 output nodes to a new module; character o-1 of the slice turns output o on. An output
// that is on but gets no steps is shown as free.
void StructureEditing::ConfigureSortie(const QString &moduleKey, const QString &slice, TypeCommandeEnCours &record)
{
    StructureTrap::guard("ConfigureSortie", Wording::ApplicatiOn, [&] {
        Node module = m_tree.node(moduleKey);
        for (int o = 1; o <= 8; ++o) {
            QString key = NodeKey::output(moduleKey, o);
            const bool on = slice.at(o - 1) == QLatin1Char('1');
            Node output = m_tree.add(module, Relation::Child, key, withKey(m_builder.outputText(key), key),
                                     on ? Img::OutputUsed : Img::OutputFree);
            m_tree.ensureVisible(output);
            if (!on)
                continue;
            const QList<qint16> steps = takeOutputSteps(key, record);
            if (steps.isEmpty()) {
                m_tree.setPicture(output, Img::OutputFree); // nothing connects it
                continue;
            }
            // The node's key and text now carry the allocated steps.
            key += NodeKey::stepSuffix(steps);
            m_tree.setKey(output, key);
            m_tree.setText(output, withKey(m_builder.outputText(key), key));
        }
    });
}

// Works on at most the first 8 children. Outputs already connected and still on keep their steps.
// An output switched on gets steps, and one switched off has its steps freed and its key stripped.
void StructureEditing::ModifieSortie(const QString &moduleKey, const QString &slice, TypeCommandeEnCours &record)
{
    StructureTrap::guard("ModifieSortie", Wording::ApplicatiOn, [&] {
        const QList<Node> outputs = m_tree.children(m_tree.node(moduleKey));
        for (int o = 1; o <= 8 && o <= outputs.size(); ++o) {
            Node output = outputs[o - 1];
            QString key = m_tree.key(output);
            if (slice.at(o - 1) == QLatin1Char('1')) {
                m_tree.setPicture(output, Img::OutputUsed);
                // A key shorter than 32 characters carries no steps yet.
                if (key.size() < 32) {
                    const QList<qint16> steps = takeOutputSteps(key, record);
                    if (steps.isEmpty()) {
                        m_tree.setPicture(output, Img::OutputFree);
                    } else {
                        key += NodeKey::stepSuffix(steps);
                        m_tree.setKey(output, key);
                    }
                }
            } else {
                m_tree.setPicture(output, Img::OutputFree);
                if (key.size() > 30) {
                    for (qint16 step : NodeKey::steps(key))
                        m_steps.SupprimerPasDeProgramme(step);
                    key = NodeKey::withoutSteps(key);
                    m_tree.setKey(output, key);
                }
            }
            m_tree.setText(output, withKey(m_builder.outputText(key), key));
        }
    });
}

// Only modules whose wanted 8 characters differ from what the tree shows are touched. An all-zero
// slice removes the module and frees its steps, an existing module is updated, and a missing one
// is created and filled.
void StructureEditing::RetourSortie(const RelaySelectionResult &handback)
{
    StructureTrap::guard("RetourSortie (Let)", Wording::ApplicatiOn, [&] {
        // Refusal shows NoLongerOwned. Nothing below calls sessions(), so the pointer stays valid
        // through this handler.
        const EditingSession *session = sessionToApply(handback.session);
        if (!session)
            return;
        Node command = m_tree.find(handback.P_CleNoeud);
        const QString &wanted = handback.selection;
        if (!command || wanted.size() != 64)
            return;
        // What the command has now, from the tree (the editor may have
        // been open while other edits went on), and its own values.
        qint16 step = 0;
        const QString shown = selectionOf(m_tree, command, &step);
        TypeCommandeEnCours record = commandOf(handback.P_CleNoeud, step, session->command);
        // The outputs are written with the wiring type the input has now.
        if (const Node input = m_tree.parent(command))
            takeWiringType(m_tree.key(input), record);

        Node first = m_tree.firstChild(command);
        const bool conditionPresente = first && NodeKey::kind(m_tree.key(first)) == NodeKey::KindCondition;
        for (int m = 1; m <= 8; ++m) {
            const QString slice = wanted.mid(8 * (m - 1), 8);
            if (slice == shown.mid(8 * (m - 1), 8))
                continue;
            const QString moduleKey = NodeKey::module(handback.P_CleNoeud, m);
            if (slice == QLatin1String("00000000")) {
                Node module = m_tree.node(moduleKey);
                for (Node output : m_tree.children(module)) {
                    for (qint16 s : NodeKey::steps(m_tree.key(output)))
                        m_steps.SupprimerPasDeProgramme(s);
                }
                m_tree.remove(module);
                continue;
            }
            if (m_tree.find(moduleKey)) {
                ModifieSortie(moduleKey, slice, record);
                continue;
            }
            // A new module node, in module order after the condition node.
            Node before = nullptr;
            for (Node child : m_tree.children(command)) {
                const QString childKey = m_tree.key(child);
                if (NodeKey::kind(childKey) != NodeKey::KindCondition && NodeKey::moduleNumber(childKey) > m) {
                    before = child;
                    break;
                }
            }
            const NodeAppearance::Look look = NodeAppearance::module(m, [this](int n) { return messageText(n); });
            m_tree.add(before ? before : command, before ? Relation::Previous : Relation::Child, moduleKey,
                       withKey(look.text, moduleKey), look.picture);
            ConfigureSortie(moduleKey, slice, record);
        }
        // When the condition node is all that is left, the command has no outputs, so the
        // condition node is removed too.
        if (conditionPresente && m_tree.childCount(command) == 1)
            m_tree.remove(m_tree.firstChild(command));
        // The pending record is updated so that a later output edit starts from these values.
        if (NodeAppearance::hasOutputs(record.Remarques.kind()))
            m_commandsWithoutSteps.insert(handback.P_CleNoeud, record);
    });
}

// --- Push-buttons ----------------------------------------------------------------------

void StructureEditing::MnuAjouterBouton_Click()
{
    // Takes the first gap in the button numbers, read in child order. Children 1, 2 and 4 give 3,
    // inserted before 4; children 1, 2 and 3 give 4, appended; no children gives 1.
    StructureTrap::guard("MnuAjouterBouton_Click", Wording::Standard, [&] {
        Node root = m_tree.node(NodeKey::root(NodeKey::Section::PushButtons));
        int number = 1;
        Node before = nullptr;
        for (Node child : m_tree.children(root)) {
            const int used = NodeKey::zone(m_tree.key(child));
            if (number < used) {
                before = child;
                break;
            }
            number = used + 1;
        }
        if (number > HighestButton) {
            Prompter::show(TexteTraduction(EditingMessage::NoButtonNumberLeft), Sebrin, Prompter::Ok, Prompter::Icon::Information);
            return;
        }
        const QString key = NodeKey::pushButton(number);
        const NodeAppearance::Look look =
            NodeAppearance::pushButton(number, false, false, [this](int n) { return messageText(n); });
        Node node = m_tree.add(before ? before : root, before ? Relation::Previous : Relation::Child, key,
                               withKey(look.text, key), look.picture);
        m_tree.ensureVisible(node);
    });
}

// A button that already has steps gets the identifier written now. Otherwise the identifier waits
// in IdentifiantEnAttente, and a button with no children locks navigation until it gets a command.
void StructureEditing::applyIdentification(const QString &buttonKey, const QString &identifier)
{
    Node node = m_tree.find(buttonKey);
    if (!node)
        return;
    const int button = NodeKey::zone(buttonKey);
    CommandeEnCours.Nom = identifier;
    if (m_steps.NbPasSurBouton(buttonKey) > 0) {
        StructureTrap::guard("InscritIDTouchDansBase", Wording::Standard,
                             [&] { m_steps.writeButtonIdentifier(button, identifier); });
    } else {
        TorvikState::IdentifiantEnAttente = {button, identifier};
        if (m_tree.childCount(node) == 0)
            m_navigationFree = false;
    }
    m_tree.setPicture(node, Img::PushButtonIdentified);
    m_lockedNodeKey = buttonKey;
}

// Returns false and keeps the previous highlight when the identifier is unknown or its button has
// no node. Otherwise the previously found button goes back to the identified picture.
bool StructureEditing::MettreEnEvidenceBouton(const QString &identifierHex)
{
    const std::optional<int> button = m_steps.findButtonByIdentifier(identifierHex);
    if (!button)
        return false;
    const QString key = NodeKey::pushButton(*button);
    Node node = m_tree.find(key);
    if (!node)
        return false;
    if (Node previous = m_tree.find(cleBoutonEnEvidence))
        m_tree.setPicture(previous, Img::PushButtonIdentified);
    m_tree.setPicture(node, Img::PushButtonFound);
    cleBoutonEnEvidence = key;
    return true;
}
