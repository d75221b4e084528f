#include "app/groupnames.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/variables.h"

#include <QSqlQuery>

#include <optional>

namespace {

// The given connection, else the open customer file connected on first
// use: both lists share one connection when they are loaded together.
class LazyConnection
{
public:
    explicit LazyConnection(DbConnection *given = nullptr)
        : m_given(given)
    {
    }
    DbConnection &get()
    {
        if (m_given)
            return *m_given;
        if (!m_connection)
            m_connection.emplace(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
        return *m_connection;
    }

private:
    DbConnection *m_given;
    std::optional<DbConnection> m_connection;
};

// Entry 0 of each list is never filled; entry k holds the k-th row's name.
void loadNames(LazyConnection &connection, QStringList &list, qsizetype entries, const QString &routine,
               const QString &sql, int above)
{
    list = QStringList(entries);
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), routine}, [&] {
        QSqlQuery rows = connection.get().exec(sql, {above});
        qsizetype k = 1;
        while (rows.next()) {
            if (k >= entries)
                throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            const QVariant name = rows.value(0);
            if (name.isNull())
                throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
            list[k++] = name.toString();
        }
    });
}

void loadConditionNames(LazyConnection &connection)
{
    loadNames(connection, Variables::NomGroupeCondition, 9, QStringLiteral("InitialiseNomGroupeCondition"),
              QStringLiteral("SELECT [Nom] FROM [Parts] WHERE [Parts] > ? ORDER BY [Parts]"), 1);
}

void loadRemoteSwitchNames(LazyConnection &connection)
{
    loadNames(connection, Variables::NomGroupeTelerupteur, 4, QStringLiteral("InitialiseNomGroupeTelerupteur"),
              QStringLiteral("SELECT [Nom] FROM [GroupeConfig] WHERE [N°] > ? ORDER BY [N°]"), 7);
}

} // namespace

void InitialiseNomGroupeCondition()
{
    LazyConnection connection;
    loadConditionNames(connection);
}

void InitialiseNomGroupeTelerupteur()
{
    LazyConnection connection;
    loadRemoteSwitchNames(connection);
}

void loadGroupNames(DbConnection *connection)
{
    LazyConnection names(connection);
    loadConditionNames(names);
    loadRemoteSwitchNames(names);
}
