#pragma once

#include "torvik/editing/editorhandback.h"
#include "torvik/editors/editorhandback.h"

#include <QPointer>

class FrmTorvikEditionCommande;
class FrmTorvikEditionSortie;
class FrmTorvikTypeZone;

// Opens the command editor, the input-type dialog and the relay selection
// for the structure window, and hands their results back to the structure
// editing that asked for them, tagged with the node each was opened for.
class StructureEditorLauncher : public EditorLauncher, private EditorHandback
{
public:
    ~StructureEditorLauncher() override;

    // EditorLauncher
    void openCommandEditor(const CommandEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void openInputTypeEditor(const InputTypeEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void openOutputEditor(const OutputEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void closeEditors() override;

    // The dialogs now open (null when closed).
    FrmTorvikEditionCommande *commandEditor() const;
    FrmTorvikTypeZone *inputTypeEditor() const;
    FrmTorvikEditionSortie *relaySelection() const;

    // Makes the structure windows open these editors from now on.
    static void install();

private:
    // EditorHandback
    void RetourFonction(const CommandEditorResult &result) override;
    void RetourTypeZone(const InputTypeResult &result) override;
    void RetourSortie(const RelaySelectionResult &result) override;

    QPointer<FrmTorvikEditionCommande> m_command;
    QPointer<FrmTorvikTypeZone> m_inputType;
    QPointer<FrmTorvikEditionSortie> m_relays;
    EditorHandbackReceiver *m_commandReceiver = nullptr;
    EditorHandbackReceiver *m_inputTypeReceiver = nullptr;
    EditorHandbackReceiver *m_relaysReceiver = nullptr;
};
