#pragma once

#include <QString>
#include <QStringList>

// The two kinds of relay groups a Torvik installation has: four switch-off
// groups (relays in the first four GroupeConfig rows, names in Parts rows 2
// to 5) and three remote-switch groups (relays and names in the GroupeConfig
// rows above 7).
enum class RelayGroupKind { SwitchOff, RemoteSwitch };

namespace RelayGroups {

int groupCount(RelayGroupKind kind);
// The window's name, as its error reports give it.
QString moduleName(RelayGroupKind kind);
// The GroupeConfig rows of the kind's groups, in group order (their N°).
QString relayRowsSql(RelayGroupKind kind);
// The rows that hold the groups' names: key and Nom, in group order.
QString nameRowsSql(RelayGroupKind kind);
// Writes one name row: Nom and the to-write flag, by key.
QString nameWriteSql(RelayGroupKind kind);
// The shared name list of the kind (entry k names group k).
QStringList &sharedNames(RelayGroupKind kind);

} // namespace RelayGroups
