#pragma once

#include "torvik/editing/editorhandback.h"
#include "torvik/editors/editorhandback.h"

#include <QHash>
#include <QPointer>

class FrmTorvikEditionCommande;
class FrmTorvikEditionSortie;
class FrmTorvikTypeZone;
class QWidget;

// Opens the command editor, the input-type dialog and the relay selection
// for the structure window, and hands their results back to the structure
// editing that asked for them, tagged with the session and the node each
// was opened for.
class StructureEditorLauncher : public EditorLauncher, private EditorHandback
{
public:
    ~StructureEditorLauncher() override;

    // EditorLauncher
    void openCommandEditor(const CommandEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void openInputTypeEditor(const InputTypeEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void openOutputEditor(const OutputEditorRequest &request, EditorHandbackReceiver *receiver) override;
    void closeEditors() override;
    bool isOpen(int session) const override;

    // The dialogs opened last (null when closed).
    FrmTorvikEditionCommande *commandEditor() const;
    FrmTorvikTypeZone *inputTypeEditor() const;
    FrmTorvikEditionSortie *relaySelection() const;

    // Makes the structure windows open these editors from now on.
    static void install();

private:
    // EditorHandback
    bool stillOwns(int session) override;
    void RetourFonction(const CommandEditorResult &result) override;
    void RetourTypeZone(const InputTypeResult &result) override;
    void RetourSortie(const RelaySelectionResult &result) override;

    struct Opened
    {
        QPointer<QWidget> window;
        EditorHandbackReceiver *receiver = nullptr;
    };
    EditorHandbackReceiver *receiverOf(int session) const;
    void opened(int session, QWidget *window, EditorHandbackReceiver *receiver);

    QHash<int, Opened> m_sessions;
    QPointer<FrmTorvikEditionCommande> m_command;
    QPointer<FrmTorvikTypeZone> m_inputType;
    int m_inputTypeSession = 0; // the one dialog shows one terminal at a time
    QPointer<FrmTorvikEditionSortie> m_relays;
};
