#pragma once

#include "common/closerequest.h"
#include "torvik/editing/contextmenuentry.h"
#include "torvik/editing/editingsession.h"
#include "torvik/editing/editorhandback.h"
#include "torvik/structure/torvikstate.h"
#include "torvik/structure/structuretree.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <Qt>

#include <functional>

class DbConnection;
class ProgramSteps;
class StructureBuilder;

// The editing of the Torvik installation through its structure tree: the
// selection lock, the context menu's choice of entries, the menu handlers
// and the editors' handbacks. Works on the tree, the program steps and
// the current command record; windows (menus, dialogs) are the forms'.
//
// Every node is remembered by its key. Every editor opened from the tree is
// an editing session tied to its node and steps: one editor of a kind at a
// time, no entry that deletes, changes or adds on a node an editor holds
// (or above or below it), and every handback applies to the node its
// editor was opened for, only while that node and its steps are still the
// session's.
class StructureEditing : public QObject, public EditorHandback
{
    Q_OBJECT

public:
    StructureEditing(StructureTree &tree, ProgramSteps &steps, StructureBuilder &builder,
                     QObject *parent = nullptr);
    ~StructureEditing() override;

    // Window state.
    QString CleNoeudSelectionne;
    bool IgnorerMouseUp = false;
    bool ScanEnCours = false;
    bool FermetureDemandee = false;
    QString SortieActiveeEnCours;
    QString cleBoutonEnEvidence; // the push-button the scan shows found

    // --- Selection lock and closing ----------------------------------------

    // The selection lock: false while an edit is pending on the node whose
    // key lockedNodeKey() holds (empty: no node). Only this editing takes
    // and frees it; each structure window's editing starts with it free.
    bool navigationFree() const { return m_navigationFree; }
    const QString &lockedNodeKey() const { return m_lockedNodeKey; }

    void TrvStructure_NodeClick(StructureTree::Node node);
    // The close button: true when the window is to close now.
    bool CmdFermer_Click();
    // Before any close; false keeps the window.
    bool Form_QueryUnload(CloseRequest::Requester requester);
    // The window is closing: the editors it opened close with it.
    void Form_Unload();
    void MnuVoirProgrammation_Click();

    // --- Context menu ------------------------------------------------------

    // The entries to show for a mouse release; empty: no menu.
    QList<ContextMenuEntry> TrvStructure_MouseUp(Qt::MouseButton button);
    // Runs the handler of a chosen entry (identification and scan are the
    // forms': they need the bus and a dialog). An entry that is not offered
    // on the selected node now does nothing.
    void run(ContextMenuEntry entry);
    // Whether the menu offers the entry on the selected node now (the
    // editors open beside the tree hold their nodes).
    bool offeredNow(ContextMenuEntry entry);

    // A keyboard move of the tree's selection: through the lock as a
    // click, without a mouse release to follow.
    void keyboardMove(StructureTree::Node node);

    void MnuModifieTypeZone_Click();
    void MnuAjoutFonction_Click();
    void MnuModifFonction_Click();
    void MnuAjoutSortie_Click();
    void MnuSupprimerBorne_Click();
    void MnuSupprimerBouton_Click();
    void MnuSupprimerCommande_Click();
    void MnuAjouterBouton_Click();

    // --- Handbacks ---------------------------------------------------------

    void RetourFonction(const CommandEditorResult &result) override;
    void RetourTypeZone(const InputTypeResult &result) override;
    void RetourSortie(const RelaySelectionResult &result) override;
    void commandEditorClosed(int session) override;
    // Whether the session's node and steps are still, in the tree, the ones
    // its editor was opened for.
    bool stillOwns(int session);

    // The editors open now, by session (sessions whose editor closed are
    // dropped first).
    const QHash<int, EditingSession> &sessions();

    // --- Push-buttons ------------------------------------------------------

    // The identification dialog's OK for a button node.
    void applyIdentification(const QString &buttonKey, const QString &identifier);
    // Shows the button whose steps carry the identifier as found.
    bool MettreEnEvidenceBouton(const QString &identifierHex);

    // Step list handed to the input-type dialog and the command editor.
    QString terminalStepList(const QString &typeNodeKey) const;
    QString commandStepList(const QString &commandKey);

    // The node's text as the tree shows it (key behind when shown).
    QString withKey(const QString &text, const QString &key) const;

private:
    void lockOn(const QString &key);
    void releaseLock();
    int openSession(EditorKind kind, const QString &nodeKey, const QList<qint16> &steps,
                    const TypeCommandeEnCours &command);
    bool sessionOpen(EditorKind kind);
    bool heldByAnEditor(const QString &key);
    // The session a handback names, when its node is still its own; else
    // the user is told and nullptr comes back.
    const EditingSession *sessionToApply(int session);
    // Writes an editor's result in one transaction, after checking the
    // session's node in the tree and its steps (the ones the result names)
    // against the rows in that transaction; when they are no longer the
    // session's, nothing is written and the user is told.
    bool writeResult(int session, const QList<qint16> &steps, const std::function<void(DbConnection &)> &write);
    void forgetNodes(const QStringList &keys);
    bool acceptSelection(StructureTree::Node node);
    void selectLockedNode();
    // After a node went: its parent is selected, shown and acted on.
    void selectParentOfRemoved(const QString &parentKey);
    void refuse(int message);
    QString messageText(int number) const;
    void SupprimerNoeudEnfant(const QString &startKey, bool aussiLeNoeud, bool garderLeNoeud, QString *parentKey);
    void createCommand(const QString &inputKey, int a, int g, TypeCommandeEnCours record);
    void changeCommandKind(const QString &commandKey, int a, int g, TypeCommandeEnCours record);
    void changeCommandParameters(const QString &commandKey, int a, int g, const TypeCommandeEnCours &record);
    void addConditionNode(StructureTree::Node command, int a, StructureTree::Relation relation,
                          StructureTree::Node relative);
    void ConfigureSortie(const QString &moduleKey, const QString &slice, TypeCommandeEnCours &record);
    void ModifieSortie(const QString &moduleKey, const QString &slice, TypeCommandeEnCours &record);
    // The command a node with outputs stands for.
    TypeCommandeEnCours commandOf(const QString &commandKey, qint16 connectedStep, TypeCommandeEnCours known);
    QList<qint16> takeOutputSteps(const QString &outputKey, TypeCommandeEnCours &record);
    void renameSelection(const QString &oldKey, const QString &newKey);

    StructureTree &m_tree;
    ProgramSteps &m_steps;
    StructureBuilder &m_builder;
    // The command a command without steps stands for, by its node key:
    // outputs connected to it later are written from its own values.
    QHash<QString, TypeCommandeEnCours> m_commandsWithoutSteps;
    QHash<int, EditingSession> m_sessions;
    int m_lastSession = 0;
    // The selection lock, remembered by the node's key: removing nodes
    // shifts every position after them.
    bool m_navigationFree = true;
    QString m_lockedNodeKey;
};
