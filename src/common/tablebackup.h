#pragma once

#include <QString>

// Backup copies of a table inside the open customer file, kept while the QEL
// Audio window is open so that its Cancel can undo what it wrote field by
// field: the copy is made at load, put back on Cancel, dropped on OK.
// The backup of table T is the table T_Tempo. Each routine reports its own
// errors and returns.
namespace TableBackup {
QString backupName(const QString &table);
}

// Makes the backup unless one is left from an earlier use of the window.
void CreeTableTempo(const QString &table);
// Puts the backup's rows back into the table and drops the backup, when the
// table still has as many rows as the backup; otherwise warns (message 1392)
// and keeps both. The table keeps its own columns, keys and indexes.
void TransfertTableTempo(const QString &table);
// Drops the backup when there is one.
void SupprimeTableTempo(const QString &table);
