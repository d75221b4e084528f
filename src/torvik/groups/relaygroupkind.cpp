/*
 * Maps each relay group kind to its group count, window name, SQL texts and shared name list, so
 * that the relay group editor runs the same code for both kinds. Switch-off groups take their
 * names from Parts rows and remote-switch groups from GroupeConfig.
 */
#include "torvik/groups/relaygroupkind.h"

#include "common/variables.h"

namespace RelayGroups {

int groupCount(RelayGroupKind kind)
{
    // SwitchOff has four groups and any other kind three; this also sizes the editor's name list.
    return kind == RelayGroupKind::SwitchOff ? 4 : 3;
}

QString moduleName(RelayGroupKind kind)
{
    return kind == RelayGroupKind::SwitchOff ? QStringLiteral("FrmConfigGroupeExtinction")
                                             : QStringLiteral("FrmConfigGroupeTelerupteur");
}

QString relayRowsSql(RelayGroupKind kind)
{
    // Switch-off groups use the GroupeConfig rows from the lowest N° upwards, while remote-switch
    // groups begin above 7. In both cases group k uses the k-th row.
    return kind == RelayGroupKind::SwitchOff
               ? QStringLiteral("SELECT [N°] FROM [GroupeConfig] ORDER BY [N°]")
               : QStringLiteral("SELECT [N°] FROM [GroupeConfig] WHERE [N°] > 7 ORDER BY [N°]");
}

QString nameRowsSql(RelayGroupKind kind)
{
    // For switch-off only Parts 2 to 5 hold group names, which gives four rows for four boxes.
    return kind == RelayGroupKind::SwitchOff
               ? QStringLiteral("SELECT [Parts], [Nom] FROM [Parts] WHERE [Parts] > 1 AND [Parts] < 6 ORDER BY [Parts]")
               : QStringLiteral("SELECT [N°], [Nom] FROM [GroupeConfig] WHERE [N°] > 7 ORDER BY [N°]");
}

QString nameWriteSql(RelayGroupKind kind)
{
    return kind == RelayGroupKind::SwitchOff ? QStringLiteral("UPDATE [Parts] SET [Nom] = ?, [Twr] = 1 WHERE [Parts] = ?")
                                             : QStringLiteral("UPDATE [GroupeConfig] SET [Nom] = ?, [Twr] = 1 WHERE [N°] = ?");
}

QStringList &sharedNames(RelayGroupKind kind)
{
    // Returns a reference, so callers change the program-wide list itself.
    return kind == RelayGroupKind::SwitchOff ? Variables::NomGroupeCondition : Variables::NomGroupeTelerupteur;
}

} // namespace RelayGroups
