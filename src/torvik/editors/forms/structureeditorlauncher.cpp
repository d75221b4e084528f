/*
 * Routes the three structure editors between the structure window and whoever opened them. Each
 * open call shows its dialog with the launcher itself as the hand-back, then records the session,
 * the window and the real opener in m_sessions. Results come back through the private
 * EditorHandback overrides, which look up the opener by the session carried in each result. isOpen
 * and closeEditors work from the same records, and install registers one static launcher with
 * EditorLaunchers.
 */
#include "torvik/editors/forms/structureeditorlauncher.h"

#include "common/forms/transferlock.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"

StructureEditorLauncher::~StructureEditorLauncher()
{
    // Unregisters only while it is still the installed launcher, so a launcher installed later
    // stays in place.
    if (EditorLaunchers::current() == this)
        EditorLaunchers::install(nullptr);
    closeEditors();
}

void StructureEditorLauncher::opened(int session, QWidget *window, EditorHandback *opener)
{
    // Sessions whose window went are forgotten as new ones come.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        // A QPointer clears itself when its window is deleted, so records are pruned here rather
        // than on close.
        if (!it->window)
            it = m_sessions.erase(it);
        else
            ++it;
    }
    // An opener that is not a QObject cannot be watched, so openerIsObject records whether a null
    // openerObject means the opener is gone.
    auto *object = dynamic_cast<QObject *>(opener);
    // insert replaces any record of the same session, so reopening a session keeps only the latest
    // opener.
    m_sessions.insert(session, Opened{window, opener, object, object != nullptr});
    // No input while a transfer reads and sends the rows it would write.
    TransferLock::track(window);
}

void StructureEditorLauncher::openCommandEditor(const CommandEditorInput &input, EditorHandback *handback)
{
    // The window gets the launcher, not the opener, so each result passes through openerOf.
    m_command = FrmTorvikEditionCommande::openWindow(nullptr, input, this);
    opened(input.session, m_command, handback);
}

void StructureEditorLauncher::openInputTypeEditor(const InputTypeInput &input, EditorHandback *handback)
{
    m_inputType = FrmTorvikTypeZone::openWindow(nullptr, input, this);
    // Remembered because the one input-type dialog is reused, and an earlier session's record
    // still points at the same window.
    m_inputTypeSession = input.session;
    opened(input.session, m_inputType, handback);
}

void StructureEditorLauncher::openOutputEditor(const RelaySelectionInput &input, EditorHandback *handback)
{
    m_relays = FrmTorvikEditionSortie::openWindow(nullptr, input, this);
    opened(input.session, m_relays, handback);
}

FrmTorvikEditionCommande *StructureEditorLauncher::commandEditor() const
{
    return m_command;
}

FrmTorvikTypeZone *StructureEditorLauncher::inputTypeEditor() const
{
    return m_inputType;
}

FrmTorvikEditionSortie *StructureEditorLauncher::relaySelection() const
{
    return m_relays;
}

bool StructureEditorLauncher::isOpen(int session) const
{
    const auto it = m_sessions.constFind(session);
    // A missing, deleted or hidden window counts as closed.
    if (it == m_sessions.cend() || !it->window || !it->window->isVisible())
        return false;
    // A command editor can be unloaded while its window still exists.
    if (auto *command = qobject_cast<FrmTorvikEditionCommande *>(it->window.data()); command && command->isUnloaded())
        return false;
    // The input-type dialog is one window that each opening fills anew.
    if (it->window == m_inputType && session != m_inputTypeSession)
        return false;
    return true;
}

void StructureEditorLauncher::closeEditors()
{
    // The openers go with the structure window: nothing is handed back.
    const QHash<int, Opened> sessions = std::exchange(m_sessions, {});
    // m_sessions is emptied before any window closes, so a hand-back sent while closing finds no
    // opener in openerOf.
    for (const Opened &open : sessions) {
        if (!open.window)
            continue;
        if (auto *command = qobject_cast<FrmTorvikEditionCommande *>(open.window.data()))
            command->unload();
        else
            open.window->close();
    }
}

EditorHandback *StructureEditorLauncher::openerOf(int session) const
{
    const auto it = m_sessions.constFind(session);
    // A watched opener that was deleted gives null; an unwatched one is returned as stored.
    if (it == m_sessions.cend() || (it->openerIsObject && !it->openerObject))
        return nullptr;
    return it->opener;
}

void StructureEditorLauncher::RetourFonction(const CommandEditorResult &result)
{
    // Results for an unknown session, or one whose opener is gone, are dropped.
    if (EditorHandback *opener = openerOf(result.session))
        opener->RetourFonction(result);
}

void StructureEditorLauncher::RetourTypeZone(const InputTypeResult &result)
{
    if (EditorHandback *opener = openerOf(result.session))
        opener->RetourTypeZone(result);
}

void StructureEditorLauncher::RetourSortie(const RelaySelectionResult &result)
{
    if (EditorHandback *opener = openerOf(result.session))
        opener->RetourSortie(result);
}

void StructureEditorLauncher::commandEditorClosed(int session)
{
    if (EditorHandback *opener = openerOf(session))
        opener->commandEditorClosed(session);
}

void StructureEditorLauncher::install()
{
    // One launcher for the whole run, built on the first install.
    static StructureEditorLauncher launcher;
    EditorLaunchers::install(&launcher);
}
