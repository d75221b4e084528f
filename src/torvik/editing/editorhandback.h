#pragma once

#include "torvik/structure/typecommandeencours.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// What the structure window gives the command, input-type and relay
// editors when it opens them, and what they hand back. Every opening is an
// editing session of its own: the result carries the session and the key
// of the node the editor was opened for, so that the structure window
// applies it to that node whatever is selected when it arrives, and never
// when the node or its steps have become another command's meanwhile.
// The editors write nothing: their results carry the new values, which the
// structure window writes.

// The command editor's modes.
enum class CommandEditorMode {
    Creation,              // "Création": a new command on the node
    Modification,          // "Modification": opened on an existing command
    ModificationCommande,  // confirmed with another kind: the steps are to be replaced
    ModificationParametre, // confirmed with the same kind: the steps get the new parameters
};

// Names typed into the command editor's lists: entry k (1..8) names Parts
// row k + 1, entry k (1..3) of the remote-switch groups the k-th
// GroupeConfig row above 7. "" leaves a name alone.
using ConditionGroupNames = std::array<QString, 9>;
using RemoteSwitchGroupNames = std::array<QString, 4>;
// The mode word as the result text spells it.
QString modeWord(CommandEditorMode mode);

// Opening the command editor: Fonction, PasAssocie, the node key and the
// command record of that node (its input: Type, ZoneType, AdrEx, ZoneEx
// and, for a push-button, Nom). The editor works on its own copy of the
// record: nothing another window does to the shared record reaches it.
struct CommandEditorInput
{
    CommandEditorMode Fonction = CommandEditorMode::Creation; // Creation or Modification
    QString PasAssocie;                                        // three digits per step, "" for a new command
    QString P_CleNoeud;                                        // the node it opens on
    int session = 0;                                           // the opening, as the opener counts them
    TypeCommandeEnCours command;                               // the node's record
};

// RetourFonction: the mode, the condition part and the group part, with
// the confirmed command.
struct CommandEditorResult
{
    CommandEditorMode mode = CommandEditorMode::Creation;
    int condition = 0; // c: condition 5..8, switch-off group 1..4, or 0
    int group = 0;     // g: remote-switch group 1..3, or 0
    QString P_CleNoeud;
    TypeCommandeEnCours command;
    int session = 0;
    // The command's new parameters go into these main steps (the steps the
    // editor was opened with, when it keeps the command's kind); with
    // swapOutputs their day and night outputs change places.
    QList<qint16> steps;
    bool swapOutputs = false;
    ConditionGroupNames conditionNames;
    RemoteSwitchGroupNames remoteSwitchNames;

    // "mode;c;g", as the structure window has always received it.
    QString text() const;
};

// Opening the input-type dialog of a board terminal.
struct InputTypeInput
{
    std::optional<qint16> TypeZone; // the node key's kind field when it is 0..4
    QString PasAssocie;             // the terminal's steps, three digits each
    qint16 Zone = 0;                // terminal 1..14
    qint16 DebouceTime = 0;         // its ZoneSurPCB Debounce
    QString P_CleNoeud;
    int session = 0;
};

// RetourTypeZone: the chosen wiring type 0..4, and what changes with it:
// Type on the terminal's steps, Debounce on its ZoneSurPCB row.
struct InputTypeResult
{
    qint16 type = 0;
    QString P_CleNoeud;
    int session = 0;
    QList<qint16> steps; // the terminal's steps the dialog was opened with
    bool typeChanged = false;
    qint16 zone = 0;
    qint16 debounce = 0;
    bool debounceChanged = false;
};

// Opening the relay selection of a command node.
struct RelaySelectionInput
{
    QString InputSortieActivee; // 64 characters "0"/"1", 8 per QEL module
    QString P_CleNoeud;
    // A remote switch for one relay keeps one relay. Unset: the mode
    // follows CommandeEnCours.Remarques ("Telerupteur1Relais").
    std::optional<bool> singleRelay;
    int session = 0;
};

// RetourSortie: the 64-character selection.
struct RelaySelectionResult
{
    QString selection;
    QString P_CleNoeud;
    int session = 0;
};

// Implemented by the structure editing (and passed on by the launcher of
// the editors' windows). Each result is handed back within the editor's
// confirmation, before the editor closes; the editor hands back none on
// Cancel or its close box. A failure to write a result reaches the
// editor's own error trap, and the editor stays open.
class EditorHandback
{
public:
    virtual ~EditorHandback() = default;
    virtual void RetourFonction(const CommandEditorResult &result) = 0;
    virtual void RetourTypeZone(const InputTypeResult &result) = 0;
    virtual void RetourSortie(const RelaySelectionResult &result) = 0;
    // The command editor of this session was closed without a result: by
    // its Cancel, or by its close box (not when the program closes it).
    virtual void commandEditorClosed(int session) = 0;
};

// Opens the editors of the command and input dialogs. The editors' library
// fills it; until it does, the structure editing opens nothing. Each
// editor hands its result back to the handback it was given, and does so
// as the last act of its OK.
class EditorLauncher
{
public:
    virtual ~EditorLauncher() = default;
    virtual void openCommandEditor(const CommandEditorInput &input, EditorHandback *handback) = 0;
    virtual void openInputTypeEditor(const InputTypeInput &input, EditorHandback *handback) = 0;
    virtual void openOutputEditor(const RelaySelectionInput &input, EditorHandback *handback) = 0;
    // The structure window is closing: close every editor it opened,
    // handing nothing back.
    virtual void closeEditors() = 0;
    // Whether the editor opened for this session is still open.
    virtual bool isOpen(int session) const = 0;
};

namespace EditorLaunchers {
// The launcher the structure window uses (nullptr: no editor opens).
EditorLauncher *current();
void install(EditorLauncher *launcher); // not owned; nullptr uninstalls
} // namespace EditorLaunchers
