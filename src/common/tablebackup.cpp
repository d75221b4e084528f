/*
 * Keeps, restores and drops a copy named T_Tempo of a table T in the customer file at
 * Variables::CheminFichierClient. Each routine runs inside ErrorTrap::guard, so a failure is
 * reported under GestionDb and the routine returns. CreeTableTempo copies the rows with CREATE
 * TABLE AS. TransfertTableTempo later puts them back only when the row counts match, in one
 * transaction. SupprimeTableTempo drops the copy.
 */
#include "common/tablebackup.h"
#include "common/commonmessages.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace TableBackup {
QString backupName(const QString &table)
{
    return table + QStringLiteral("_Tempo");
}
} // namespace TableBackup

namespace {

ErrorTrap::Where where(const char *routine)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("GestionDb"), QString::fromLatin1(routine)};
}

qint64 countRows(DbConnection &connection, const QString &table)
{
    return connection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Database::quoteName(table))).toLongLong();
}

void warnCountChanged()
{
    Prompter::show(TexteTraduction(CommonMessage::RowCountChangedKeptForGood), TexteTraduction(CommonMessage::WarningTitle), Prompter::Ok, Prompter::Icon::Warning);
}

} // namespace

void CreeTableTempo(const QString &table)
{
    ErrorTrap::guard(where("CreeTableTempo"), [&] {
        const QString backup = TableBackup::backupName(table);
        // An existing backup is kept as it is, so a second call does not overwrite the rows saved
        // by the first.
        if (Database::TestPresenceTable(Variables::CheminFichierClient, backup))
            return;
        DbConnection connection(Variables::CheminFichierClient);
        connection.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                            .arg(Database::quoteName(backup), Database::quoteName(table)));
    });
}

void TransfertTableTempo(const QString &table)
{
    ErrorTrap::guard(where("TransfertTableTempo"), [&] {
        const QString backup = TableBackup::backupName(table);
        if (!Database::TestPresenceTable(Variables::CheminFichierClient, backup))
            return;
        DbConnection connection(Variables::CheminFichierClient);
        const qint64 count = countRows(connection, table);
        // Rows were added or removed since the backup was made, so both tables are kept and the
        // user is warned.
        if (countRows(connection, backup) != count) {
            warnCountChanged();
            return;
        }
        // Rows go back into the table itself, so that its keys and indexes
        // stay; all of it or nothing.
        connection.transaction();
        try {
            QStringList columns;
            QSqlQuery q = connection.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoteName(backup)));
            while (q.next())
                columns << Database::quoteName(q.value(1).toString());
            q = QSqlQuery();
            const QString list = columns.join(QStringLiteral(", "));
            connection.exec(QStringLiteral("DELETE FROM %1").arg(Database::quoteName(table)));
            connection.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                                .arg(Database::quoteName(table), list, Database::quoteName(backup)));
            // The refill must bring back exactly the number of rows counted at the start, or the
            // whole transaction is undone.
            if (countRows(connection, table) != count) {
                connection.rollback(); // nothing lost: the table and its backup stay as they were
                warnCountChanged();
                return;
            }
            connection.exec(QStringLiteral("DROP TABLE %1").arg(Database::quoteName(backup)));
            connection.commit();
        } catch (...) {
            // Any exception undoes a partial delete or insert, then goes on to ErrorTrap::guard to
            // be reported.
            connection.rollback();
            throw;
        }
    });
}

void SupprimeTableTempo(const QString &table)
{
    ErrorTrap::guard(where("SupprimeTableTempo"), [&] {
        const QString backup = TableBackup::backupName(table);
        if (!Database::TestPresenceTable(Variables::CheminFichierClient, backup))
            return;
        DbConnection connection(Variables::CheminFichierClient);
        connection.exec(QStringLiteral("DROP TABLE %1").arg(Database::quoteName(backup)));
    });
}
