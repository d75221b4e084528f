#include "qelaudio/qelaudiotables.h"

#include "common/database.h"
#include "common/tablebackup.h"
#include "common/variables.h"

namespace QelAudioTables {

QStringList backedUp()
{
    return {Commands, Modules, Names};
}

void makeBackups()
{
    for (const QString &table : backedUp()) {
        SupprimeTableTempo(table);
        CreeTableTempo(table);
    }
}

void keepChanges()
{
    for (const QString &table : backedUp())
        SupprimeTableTempo(table);
}

void undoChanges()
{
    for (const QString &table : backedUp())
        TransfertTableTempo(table);
    // A table whose row count changed keeps its rows; its backup would only
    // mislead a later opening.
    keepChanges();
}

bool backupsExist()
{
    for (const QString &table : backedUp()) {
        if (Database::TestPresenceTable(Variables::CheminFichierClient, TableBackup::backupName(table)))
            return true;
    }
    return false;
}

} // namespace QelAudioTables
