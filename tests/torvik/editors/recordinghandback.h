#pragma once

#include "torvik/editing/editorhandback.h"
#include "torvik/structure/torvikstate.h"

#include <QList>

// Stands in for the structure window: keeps every result it receives and,
// unless told not to, writes it into the open customer file as the window
// does once it has found the steps still the editor's (without the tree).
class RecordingHandback : public EditorHandback
{
public:
    void RetourFonction(const CommandEditorResult &result) override;
    void RetourTypeZone(const InputTypeResult &result) override;
    void RetourSortie(const RelaySelectionResult &result) override { relays.append(result); }
    // The structure window frees its selection lock on this.
    void commandEditorClosed(int session) override { closedSessions.append(session); }

    // The results handed back (a closing without a result is none).
    int calls() const { return int(commands.size() + types.size() + relays.size()); }

    QList<CommandEditorResult> commands;
    QList<InputTypeResult> types;
    QList<RelaySelectionResult> relays;
    QList<int> closedSessions; // the command editors closed without a result
    bool writes = true;
};

// Puts CommandeEnCours on an input, as the structure window does before it
// opens an editor: "T<t>", "R<g>.<r>" or "B<b>" (a button gets an identifier).
void pointAt(const QString &input);
