#pragma once

#include "torvik/editing/editorhandback.h"

#include <QSet>
#include <QString>
#include <QStringList>

class ProgramSteps;

// Plays the command, input-type and output editors for the tests: records
// what the structure tree opens them with and confirms them the way the
// editors do (the record filled, the rows of a same-kind change rewritten,
// then the handback to the node the editor was opened for).
class EditorStandIn : public EditorLauncher
{
public:
    EditorStandIn();
    ~EditorStandIn() override;

    void openCommandEditor(const CommandEditorInput &input, EditorHandback *handback) override;
    void openInputTypeEditor(const InputTypeInput &input, EditorHandback *handback) override;
    void openOutputEditor(const RelaySelectionInput &input, EditorHandback *handback) override;
    void closeEditors() override;
    bool isOpen(int session) const override { return m_open.contains(session); }

    // The command editor's OK, encoded as the editor encodes it: kind word,
    // condition or group a, remote-switch group g.
    void confirmCommand(ProgramSteps &steps, const QString &kindWord, int a, int g, const QString &keypad = {});
    void cancelCommand();
    void confirmType(ProgramSteps &steps, int type);
    void confirmOutputs(const QString &selection);

    CommandEditorInput command;
    InputTypeInput inputType;
    RelaySelectionInput output;
    EditorHandback *receiver = nullptr;
    QStringList opened; // "command", "type", "output" in order
    int closeAllCount = 0;

private:
    EditorHandback *handTo(int session); // the receiver, once; the editor closes after
    QSet<int> m_open;
};
