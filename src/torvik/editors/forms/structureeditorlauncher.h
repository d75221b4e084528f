#pragma once

#include "torvik/editing/editorhandback.h"

#include <QHash>
#include <QPointer>

class FrmTorvikEditionCommande;
class FrmTorvikEditionSortie;
class FrmTorvikTypeZone;
class QWidget;

// Opens the command editor, the input-type dialog and the relay selection
// for the structure window, and hands their results back to the structure
// editing that opened them, by the session each was opened for.
class StructureEditorLauncher : public EditorLauncher, private EditorHandback
{
public:
    ~StructureEditorLauncher() override;

    // EditorLauncher
    void openCommandEditor(const CommandEditorInput &input, EditorHandback *handback) override;
    void openInputTypeEditor(const InputTypeInput &input, EditorHandback *handback) override;
    void openOutputEditor(const RelaySelectionInput &input, EditorHandback *handback) override;
    void closeEditors() override;
    bool isOpen(int session) const override;

    // The dialogs opened last (null when closed).
    FrmTorvikEditionCommande *commandEditor() const;
    FrmTorvikTypeZone *inputTypeEditor() const;
    FrmTorvikEditionSortie *relaySelection() const;

    // Makes the structure windows open these editors from now on.
    static void install();

private:
    // EditorHandback: from the windows to the opener of their session.
    void RetourFonction(const CommandEditorResult &result) override;
    void RetourTypeZone(const InputTypeResult &result) override;
    void RetourSortie(const RelaySelectionResult &result) override;
    void commandEditorClosed(int session) override;

    struct Opened
    {
        QPointer<QWidget> window;
        EditorHandback *opener = nullptr;
        // Set when the opener is an object: once it is gone (its structure
        // window went without closing its editors), nothing reaches it.
        QPointer<QObject> openerObject;
        bool openerIsObject = false;
    };
    EditorHandback *openerOf(int session) const;
    void opened(int session, QWidget *window, EditorHandback *opener);

    QHash<int, Opened> m_sessions;
    QPointer<FrmTorvikEditionCommande> m_command;
    QPointer<FrmTorvikTypeZone> m_inputType;
    int m_inputTypeSession = 0; // the one dialog shows one terminal at a time
    QPointer<FrmTorvikEditionSortie> m_relays;
};
