#pragma once

#include <QString>
#include <QStringList>

// The three customer-file tables of the QEL Audio modules and their backup
// copies, which let the QEL Audio window undo what it wrote since it opened.
namespace QelAudioTables {

inline const QString Modules = QStringLiteral("QelAu_Qel");
inline const QString Names = QStringLiteral("QelAu_Nom");
inline const QString Commands = QStringLiteral("QelAu_CommandeAudio");

// In the order the window makes, keeps and restores their backups.
QStringList backedUp();

// Backups for a new opening of the window: whatever an earlier opening
// left behind (a crash, a Cancel that found a changed row count) is
// dropped first, so that a Cancel only ever undoes this opening.
void makeBackups();
// OK: the changes stay, the backups go.
void keepChanges();
// Cancel: each table whose row count is unchanged gets its backup's rows
// back (message 1392 for one whose count changed); then no backup is left.
void undoChanges();
// Whether the open customer file holds any of the three backups.
bool backupsExist();

} // namespace QelAudioTables
