#include "torvik/editors/forms/structureeditorlauncher.h"

#include "common/forms/transferlock.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/editors/forms/frmtorvikeditionsortie.h"
#include "torvik/editors/forms/frmtorviktypezone.h"

StructureEditorLauncher::~StructureEditorLauncher()
{
    if (EditorLaunchers::current() == this)
        EditorLaunchers::install(nullptr);
    closeEditors();
}

void StructureEditorLauncher::opened(int session, QWidget *window, EditorHandbackReceiver *receiver)
{
    // Sessions whose window went are forgotten as new ones come.
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (!it->window)
            it = m_sessions.erase(it);
        else
            ++it;
    }
    m_sessions.insert(session, Opened{window, receiver});
    // No input while a transfer reads and sends the rows it would write.
    TransferLock::track(window);
}

void StructureEditorLauncher::openCommandEditor(const CommandEditorRequest &request,
                                                EditorHandbackReceiver *receiver)
{
    CommandEditorInput input;
    input.Fonction = request.Fonction == QLatin1String("Modification") ? CommandEditorMode::Modification
                                                                       : CommandEditorMode::Creation;
    input.PasAssocie = request.PasAssocie;
    input.P_CleNoeud = request.nodeKey;
    input.session = request.session;
    input.command = request.command;
    m_command = FrmTorvikEditionCommande::openWindow(nullptr, input, this);
    opened(request.session, m_command, receiver);
}

void StructureEditorLauncher::openInputTypeEditor(const InputTypeEditorRequest &request,
                                                  EditorHandbackReceiver *receiver)
{
    InputTypeInput input;
    if (request.TypeZone >= 0)
        input.TypeZone = qint16(request.TypeZone);
    input.PasAssocie = request.PasAssocie;
    input.Zone = qint16(request.Zone);
    input.DebouceTime = qint16(request.DebouceTime);
    input.P_CleNoeud = request.nodeKey;
    input.session = request.session;
    m_inputType = FrmTorvikTypeZone::openWindow(nullptr, input, this);
    m_inputTypeSession = request.session;
    opened(request.session, m_inputType, receiver);
}

void StructureEditorLauncher::openOutputEditor(const OutputEditorRequest &request,
                                               EditorHandbackReceiver *receiver)
{
    RelaySelectionInput input;
    input.InputSortieActivee = request.InputSortieActivee;
    input.P_CleNoeud = request.nodeKey;
    input.singleRelay = request.singleRelay;
    input.session = request.session;
    m_relays = FrmTorvikEditionSortie::openWindow(nullptr, input, this);
    opened(request.session, m_relays, receiver);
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
    if (it == m_sessions.cend() || !it->window || !it->window->isVisible())
        return false;
    if (auto *command = qobject_cast<FrmTorvikEditionCommande *>(it->window.data()); command && command->isUnloaded())
        return false;
    // The input-type dialog is one window that each opening fills anew.
    if (it->window == m_inputType && session != m_inputTypeSession)
        return false;
    return true;
}

void StructureEditorLauncher::closeEditors()
{
    // The receivers go with the structure window: nothing is handed back.
    const QHash<int, Opened> sessions = std::exchange(m_sessions, {});
    for (const Opened &open : sessions) {
        if (!open.window)
            continue;
        if (auto *command = qobject_cast<FrmTorvikEditionCommande *>(open.window.data()))
            command->unload();
        else
            open.window->close();
    }
}

EditorHandbackReceiver *StructureEditorLauncher::receiverOf(int session) const
{
    const auto it = m_sessions.constFind(session);
    return it == m_sessions.cend() ? nullptr : it->receiver;
}

bool StructureEditorLauncher::stillOwns(int session)
{
    EditorHandbackReceiver *receiver = receiverOf(session);
    return receiver && receiver->ownsSession(session);
}

void StructureEditorLauncher::RetourFonction(const CommandEditorResult &result)
{
    if (EditorHandbackReceiver *receiver = receiverOf(result.session))
        receiver->applyRetourFonction({result.P_CleNoeud, result.text(), result.command, result.session});
}

void StructureEditorLauncher::RetourTypeZone(const InputTypeResult &result)
{
    if (EditorHandbackReceiver *receiver = receiverOf(result.session))
        receiver->applyRetourTypeZone({result.P_CleNoeud, result.type, result.session});
}

void StructureEditorLauncher::RetourSortie(const RelaySelectionResult &result)
{
    if (EditorHandbackReceiver *receiver = receiverOf(result.session))
        receiver->applyRetourSortie({result.P_CleNoeud, result.selection, result.session});
}

void StructureEditorLauncher::install()
{
    static StructureEditorLauncher launcher;
    EditorLaunchers::install(&launcher);
}
