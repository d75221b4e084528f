/*
 * Fills two global name lists from the open customer file: condition group names from the Parts
 * table and remote-switch group names from GroupeConfig. Each list has its own entry point with
 * its own lazily opened read-only connection, while loadGroupNames loads both, through a caller's
 * connection or one lazy connection that both loads share. ErrorTrap reports a failure under the
 * routine's name.
 */
#include "app/groupnames.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/nametext.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace {

// The given connection, else the open customer file's, made on first use:
// both lists share one connection when they are loaded together.
DbConnection &connectionFor(DbConnection *given, LazyDbConnection &own)
{
    return given ? *given : own.connection();
}

// The open customer file, connected on first use.
struct CustomerFileConnection : LazyDbConnection
{
    CustomerFileConnection()
        : LazyDbConnection(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly)
    {
    }
};

// Entry 0 of each list is never filled; entry k holds the k-th row's name.
void loadNames(DbConnection *given, LazyDbConnection &own, QStringList &list, qsizetype entries, const QString &routine,
               const QString &sql, int above)
{
    // Reset to empty strings first, so a slot without a row stays empty, and a failed load keeps
    // the names read before the failure.
    list = QStringList(entries);
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), routine}, [&] {
        QSqlQuery rows = connectionFor(given, own).exec(sql, {above});
        qsizetype k = 1;
        while (rows.next()) {
            // Entry 0 stays unused, so rows fill entries 1 to entries-1: with 9 entries the ninth
            // row throws, and the guard reports it.
            if (k >= entries)
                throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            const QVariant name = rows.value(0);
            if (name.isNull())
                throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
            list[k++] = NameText::bounded(name.toString());
        }
    });
}

void loadConditionNames(DbConnection *given, LazyDbConnection &own)
{
    loadNames(given, own, Variables::NomGroupeCondition, 9, QStringLiteral("InitialiseNomGroupeCondition"),
              QStringLiteral("SELECT [Nom] FROM [Parts] WHERE [Parts] > ? ORDER BY [Parts]"), 1);
}

void loadRemoteSwitchNames(DbConnection *given, LazyDbConnection &own)
{
    // Four entries: at most three rows, those numbered above 7.
    loadNames(given, own, Variables::NomGroupeTelerupteur, 4, QStringLiteral("InitialiseNomGroupeTelerupteur"),
              QStringLiteral("SELECT [Nom] FROM [GroupeConfig] WHERE [N°] > ? ORDER BY [N°]"), 7);
}

} // namespace

void InitialiseNomGroupeCondition()
{
    CustomerFileConnection own;
    loadConditionNames(nullptr, own);
}

void InitialiseNomGroupeTelerupteur()
{
    CustomerFileConnection own;
    loadRemoteSwitchNames(nullptr, own);
}

void loadGroupNames(DbConnection *connection)
{
    // With a connection given, own is never connected.
    CustomerFileConnection own;
    loadConditionNames(connection, own);
    loadRemoteSwitchNames(connection, own);
}
