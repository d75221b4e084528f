#include "app/groupnames.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace {

// Entry 0 of each list is never filled; entry k holds the k-th row's name.
void loadNames(QStringList &list, qsizetype entries, const QString &routine, const QString &sql, int above)
{
    list = QStringList(entries);
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), routine}, [&] {
        DbConnection connection(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
        QSqlQuery rows = connection.exec(sql, {above});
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

} // namespace

void InitialiseNomGroupeCondition()
{
    loadNames(Variables::NomGroupeCondition, 9, QStringLiteral("InitialiseNomGroupeCondition"),
              QStringLiteral("SELECT [Nom] FROM [Parts] WHERE [Parts] > ? ORDER BY [Parts]"), 1);
}

void InitialiseNomGroupeTelerupteur()
{
    loadNames(Variables::NomGroupeTelerupteur, 4, QStringLiteral("InitialiseNomGroupeTelerupteur"),
              QStringLiteral("SELECT [Nom] FROM [GroupeConfig] WHERE [N°] > ? ORDER BY [N°]"), 7);
}
