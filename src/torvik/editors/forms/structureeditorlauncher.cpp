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

void StructureEditorLauncher::openCommandEditor(const CommandEditorRequest &request,
                                                EditorHandbackReceiver *receiver)
{
    CommandEditorInput input;
    input.Fonction = request.Fonction == QLatin1String("Modification") ? CommandEditorMode::Modification
                                                                       : CommandEditorMode::Creation;
    input.PasAssocie = request.PasAssocie;
    input.P_CleNoeud = request.nodeKey;
    m_commandReceiver = receiver;
    m_command = FrmTorvikEditionCommande::openWindow(nullptr, input, this);
    TransferLock::track(m_command);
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
    m_inputTypeReceiver = receiver;
    m_inputType = FrmTorvikTypeZone::openWindow(nullptr, input, this);
    TransferLock::track(m_inputType);
}

void StructureEditorLauncher::openOutputEditor(const OutputEditorRequest &request,
                                               EditorHandbackReceiver *receiver)
{
    RelaySelectionInput input;
    input.InputSortieActivee = request.InputSortieActivee;
    input.P_CleNoeud = request.nodeKey;
    input.singleRelay = request.singleRelay;
    m_relaysReceiver = receiver;
    m_relays = FrmTorvikEditionSortie::openWindow(nullptr, input, this);
    TransferLock::track(m_relays);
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

void StructureEditorLauncher::closeEditors()
{
    // The receivers go with the structure window: nothing is handed back.
    m_commandReceiver = m_inputTypeReceiver = m_relaysReceiver = nullptr;
    if (m_command)
        m_command->unload();
    if (m_inputType)
        m_inputType->close();
    if (m_relays)
        m_relays->close();
}

void StructureEditorLauncher::RetourFonction(const CommandEditorResult &result)
{
    if (m_commandReceiver)
        m_commandReceiver->applyRetourFonction({result.P_CleNoeud, result.text()});
}

void StructureEditorLauncher::RetourTypeZone(const InputTypeResult &result)
{
    if (m_inputTypeReceiver)
        m_inputTypeReceiver->applyRetourTypeZone({result.P_CleNoeud, result.type});
}

void StructureEditorLauncher::RetourSortie(const RelaySelectionResult &result)
{
    if (m_relaysReceiver)
        m_relaysReceiver->applyRetourSortie({result.P_CleNoeud, result.selection});
}

void StructureEditorLauncher::install()
{
    static StructureEditorLauncher launcher;
    EditorLaunchers::install(&launcher);
}
