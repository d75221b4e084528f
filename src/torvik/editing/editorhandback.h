#pragma once

#include "torvik/structure/typecommandeencours.h"

#include <QString>

// What the command, input-type and output editors hand back to the
// structure tree, and what the tree hands them when it opens them. Each
// opening of an editor is an editing session that the structure editing
// numbers: every handback carries its session and the key of the node the
// editor was opened for, so that the result lands on that node and never
// on whatever is selected when the editor confirms; a result for a session
// whose node or steps are no longer its own is dropped.

// The command editor's result: "mode;a;g" as the editor builds it
// ("Création", "ModificationCommande" or "ModificationParamètre"; a the
// condition or switch-off group 0..8; g the remote-switch group 0..3). The
// editor has put the command into CommandeEnCours before it hands back.
struct RetourFonction
{
    QString nodeKey; // the input node (creation) or the command node (change)
    QString value;
    TypeCommandeEnCours command; // the confirmed command
    int session = 0;
};

// The input-type dialog's result: the terminal's new wiring type 0..4. The
// dialog has already written the steps and the terminal row.
struct RetourTypeZone
{
    QString nodeKey; // the terminal's type node
    int type = 0;
    int session = 0;
};

// The output editor's result: 64 characters "0"/"1", one per relay of the
// eight QEL modules (character 8 * (module - 1) + relay).
struct RetourSortie
{
    QString nodeKey; // the command node
    QString selection;
    int session = 0;
};

// What the structure tree passes to the editors it opens.
struct CommandEditorRequest
{
    QString nodeKey;
    QString Fonction;   // "Création" or "Modification"
    QString PasAssocie; // step list, three digits per step (main steps only)
    int session = 0;
    TypeCommandeEnCours command; // the node's input (and a button's identifier)
};

struct InputTypeEditorRequest
{
    QString nodeKey;
    int TypeZone = -1; // 0..4, -1 when the key names no type
    QString PasAssocie;
    int Zone = 0;
    int DebouceTime = 0;
    int session = 0;
};

struct OutputEditorRequest
{
    QString nodeKey;
    QString InputSortieActivee; // 64 characters
    bool singleRelay = false;   // Telerupteur1Relais: at most one relay
    int session = 0;
};

class EditorHandbackReceiver;

// Opens the editors of the command and input dialogs. The editors' library
// fills it; until it does, the structure editing opens nothing. Each
// editor hands its result back through the receiver it was given, and
// does so as the last act of its OK.
class EditorLauncher
{
public:
    virtual ~EditorLauncher() = default;
    virtual void openCommandEditor(const CommandEditorRequest &request, EditorHandbackReceiver *receiver) = 0;
    virtual void openInputTypeEditor(const InputTypeEditorRequest &request, EditorHandbackReceiver *receiver) = 0;
    virtual void openOutputEditor(const OutputEditorRequest &request, EditorHandbackReceiver *receiver) = 0;
    // The structure window is closing: close every editor it opened,
    // handing nothing back.
    virtual void closeEditors() = 0;
    // Whether the editor opened for this session is still open.
    virtual bool isOpen(int session) const = 0;
};

// The structure tree's side of the handbacks.
class EditorHandbackReceiver
{
public:
    virtual ~EditorHandbackReceiver() = default;
    virtual void applyRetourFonction(const RetourFonction &handback) = 0;
    virtual void applyRetourTypeZone(const RetourTypeZone &handback) = 0;
    virtual void applyRetourSortie(const RetourSortie &handback) = 0;
    // Whether the session's node and steps are still the ones its editor
    // was opened for (an editor asks before it writes step rows itself).
    virtual bool ownsSession(int session) = 0;
};

namespace EditorLaunchers {
// The launcher the structure window uses (nullptr: no editor opens).
EditorLauncher *current();
void install(EditorLauncher *launcher); // not owned; nullptr uninstalls
} // namespace EditorLaunchers
