#pragma once

#include "torvik/editing/editorhandback.h"
#include "torvik/structure/torvikstate.h"

#include <QList>

// Stands in for the structure window: keeps every result it receives.
class RecordingHandback : public EditorHandback
{
public:
    bool stillOwns(int) override { return ownsSteps; }
    void RetourFonction(const CommandEditorResult &result) override { commands.append(result); }
    void RetourTypeZone(const InputTypeResult &result) override { types.append(result); }
    void RetourSortie(const RelaySelectionResult &result) override { relays.append(result); }

    int calls() const { return int(commands.size() + types.size() + relays.size()); }

    QList<CommandEditorResult> commands;
    QList<InputTypeResult> types;
    QList<RelaySelectionResult> relays;
    bool ownsSteps = true; // what the structure window answers before an editor writes
};

// Puts CommandeEnCours on an input, as the structure window does before it
// opens an editor: "T<t>", "R<g>.<r>" or "B<b>" (a button gets an identifier).
void pointAt(const QString &input);
