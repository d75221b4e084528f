#pragma once

#include "torvik/groups/relaygroupkind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

// A relay group editor without its window: the names of the groups of one
// kind and, for each group, the relays of QEL modules 1 to 8 that belong to
// it (characters 1 to 64 of the group's 128-character relay string; the
// other 64 are kept as they are).
//
// A group's relay string is read from its row whenever the group is
// selected; a changed selection is written, with the to-write flag, when
// another group is selected and on Ok. Names are written on Ok only, all of
// them with the to-write flag once any changed. Every step that fails is
// reported through its routine's trap and leaves the editor usable.
class RelayGroupEditor
{
public:
    static constexpr int Modules = 8;
    static constexpr int RelaysPerModule = 8;
    static constexpr int ShownLength = Modules * RelaysPerModule; // characters the editor shows
    static constexpr int RelayNameSlots = ShownLength + 1;        // the last one is never shown

    enum class GroupSelector { NameBox, Image };

    RelayGroupEditor(RelayGroupKind kind, QString databasePath);

    RelayGroupKind kind() const { return m_kind; }
    int groupCount() const { return RelayGroups::groupCount(m_kind); }

    // The load. commandListPosition is the position chosen in the command
    // editor's list of this kind when the command editor is open (-1 when
    // nothing is chosen), nullopt when it is not.
    void load(std::optional<int> commandListPosition);

    // State.
    const QStringList &names() const { return m_names; }
    int group() const { return m_group; }   // 0-based
    int module() const { return m_module; } // 0-based, the module the list shows
    const QString &relayString() const { return m_working; }
    bool ticked(int relay) const;           // relay 0..7 of the shown module
    bool moduleMarked(int module) const;    // at least one relay of the module belongs to the group
    QString relayItem(int relay) const;     // "Relais n (name)" of the shown module
    bool namesChanged() const { return m_namesChanged; }
    bool relaysChanged() const { return m_relaysChanged; }

    // The user's actions.
    bool typeName(int box, const QString &text); // false (nothing kept) when the name does not fit
    void selectGroup(int group, GroupSelector by);
    void selectModule(int module);
    void markRelaysChanged();                    // a mouse press in the relay list
    void setTick(int relay, bool ticked);        // a relay ticked or cleared, by mouse or keyboard
    void selectAll();
    void selectNone();

    // Ok: writes what changed; then, when given, rebuilds the command
    // editor's list with the names of the shared list. True when the
    // window may close; false after a failure (reported).
    using ListRebuild = std::function<void(const QStringList &names)>;
    bool ok(const ListRebuild &rebuildCommandList = {});

private:
    void readRelayNames();
    QString readRelayString(int group);
    void writeRelayString();
    void setModuleTicks(bool ticked);

    RelayGroupKind m_kind;
    QString m_path;
    QString m_relayWord;
    QStringList m_relayNames;
    QList<QVariant> m_rowKeys; // GroupeConfig N° of group 0, 1, ...
    QStringList m_names;
    int m_group = 0;
    int m_module = 0;
    QString m_working;
    bool m_namesChanged = false;
    bool m_relaysChanged = false;
};
