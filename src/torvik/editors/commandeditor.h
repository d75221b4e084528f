#pragma once

#include "torvik/editors/commandencoding.h"
#include "torvik/editors/commandkinds.h"
#include "torvik/editors/commandsteps.h"
#include "torvik/editing/editorhandback.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// One entry of an editor list: the name shown and the number the editor
// knows it by (0 for the none entry).
struct ListEntry
{
    QString text;
    int itemData = 0;
};

// An editable list of the command editor.
struct EditorListState
{
    QList<ListEntry> entries;
    int selected = 0;     // position; -1 while typing has cleared the selection
    int beforeTyping = 0; // the position typing cleared
    QString editText;     // the text in the box
    bool enabled = false;

    int selectedItemData() const;
    int positionOf(int itemData) const; // -1 when no entry has it
};

// The command editor without its window: the state of every control, the
// handlers of the user's actions, loading a command from its first step and
// confirming it. The window shows this state and forwards the user's
// actions; tests drive it directly.
//
// It works on its own copy of the command record that the opener describes
// the node with, and hands its result to an EditorHandback: the command,
// the steps that take its new parameters and the typed group names. It
// writes nothing.
class CommandEditor
{
public:
    explicit CommandEditor(QString databasePath);

    // The opener's properties and the window's load: fills the four lists
    // and loads the command (or clears the record for a new one).
    void open(const CommandEditorInput &input);

    // State of the controls.
    const EditorListState &list(EditorList which) const { return m_lists[index(which)]; }
    std::optional<CommandKind> selectedKind() const { return m_kind; } // the shown selection frame
    bool kindEnabled(CommandKind kind) const { return m_kindEnabled[index(kind)]; }
    bool notAvailableShown(CommandKind kind) const { return m_notAvailable[index(kind)]; }
    const QString &durationText() const { return m_tempoText; }
    bool durationEnabled() const { return m_tempoEnabled; }
    const QString &keypadText() const { return m_retourText; }
    bool keypadEnabled() const { return m_retourEnabled; }
    GroupEditor groupEditorEnabled() const { return m_groupEditor; }
    bool controlEnabled(EditorControl control) const;
    // The control the editor last gave the focus to; the window moves the
    // focus there and clears the request.
    EditorControl takeFocusRequest();
    EditorControl lastFocus() const { return m_lastFocus; }

    // The user's actions.
    void clickKind(CommandKind kind);                            // a kind picture
    void chooseEntry(EditorList which, int position);     // a list's click (user or code)
    void focusList(EditorList which);                     // a list gets the focus
    void typeInList(EditorList which, const QString &text); // the list's text changed
    void leaveList(EditorList which);                     // a list loses the focus
    static QString durationDigits(const QString &typed);  // the duration box's key filter
    void typeDuration(const QString &text);
    void leaveDuration();                                 // the 65000 limit
    void typeKeypadText(const QString &text);             // at most 16 characters

    // True when the selected kind has its parameter; else the focus goes to
    // the control that lacks it.
    bool TestDeSortie();
    // OK: checks and hands the result back. True when the editor is done
    // and closes; false when it stays open (a missing parameter or an
    // error, both told to the user).
    bool confirm(EditorHandback *handback);
    // The command as the editor holds it (the opener's record, then the
    // loaded and the confirmed command).
    const TypeCommandeEnCours &command() const { return m_command; }

    // Cancel and the close box hand back no result: they tell the opener
    // that the editor closed (the structure editing frees its selection).
    void cancel(EditorHandback *handback);
    void closedByCloseBox(EditorHandback *handback);

    // The group editors rename the groups of a list: the none entry, then
    // one entry per name, each keeping the number its position had, on the
    // same position. AppError when the list holds more groups than names.
    void rebuildGroupList(EditorList which, const QStringList &names);

    // The window's own state, under the names the installer's support
    // staff know.
    QString ModeFonction;
    QString PasAssocie;
    qint32 DureeAction = 0;
    bool ConditionTrouvee = false;
    CommandKindWord TypeCommandeChargee;
    CommandSteps::ConditionNames NouveauNomGroupeCondition;
    CommandSteps::RemoteSwitchNames NouveauNomGroupeTelerupteur;
    int IndexGroupeEnCours = 0;
    bool FocusGroupe = false;
    QString P_CleNoeud;

    static constexpr int NameLength = 16;
    static constexpr qint32 LongestDuration = 65000;

private:
    static int index(EditorList which) { return int(which); }
    static int index(CommandKind kind) { return int(kind); }
    EditorListState &mut(EditorList which) { return m_lists[index(which)]; }

    void fillLists();
    void InitialiseAffichage();
    void applyKindState(CommandKind kind);
    void selectItemData(EditorList which, int itemData);
    bool entryIsCurrentFor(EditorList which) const;
    void requestFocus(EditorControl control);
    CommandChoice choice() const;
    void store(const CommandChoice &choice, EditorHandback *handback);

    QString m_path;
    TypeCommandeEnCours m_command;
    int m_session = 0;
    CommandEditorMode m_opening = CommandEditorMode::Creation;
    std::array<EditorListState, ListCount> m_lists;
    std::optional<CommandKind> m_kind;
    std::array<bool, KindCount> m_kindEnabled{true, true, true, true, true, true};
    std::array<bool, KindCount> m_notAvailable{};
    QString m_tempoText;
    bool m_tempoEnabled = false;
    QString m_retourText;
    bool m_retourEnabled = false;
    GroupEditor m_groupEditor = GroupEditor::None;
    EditorControl m_focusRequest = EditorControl::None;
    EditorControl m_lastFocus = EditorControl::None;
    std::optional<EditorList> m_indexList; // the list IndexGroupeEnCours was taken from
};
