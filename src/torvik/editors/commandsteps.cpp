#include "torvik/editors/commandsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

namespace CommandSteps {

namespace {

// Keys of the rows a name list walks, in order.
QList<qint64> keys(DbConnection &db, const QString &sql)
{
    QList<qint64> found;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        found.append(q.value(0).toLongLong());
    return found;
}

template<std::size_t N>
void writeNames(DbConnection &db, const std::array<QString, N> &names, const QString &keySql, const QString &updateSql)
{
    bool any = false;
    for (std::size_t i = 1; i < N; ++i)
        any = any || !names[i].isEmpty();
    if (!any)
        return;
    const QList<qint64> rows = keys(db, keySql);
    for (std::size_t i = 1; i < N; ++i) {
        if (names[i].isEmpty())
            continue;
        if (qsizetype(i) > rows.size())
            throw AppError::noCurrentRecord();
        db.exec(updateSql, {names[i], rows[qsizetype(i) - 1]});
    }
}

} // namespace

void readFirstStep(DbConnection &db, qint16 step, TypeCommandeEnCours &r)
{
    StepRow::readCommandParameters(db, step, r);
}

QList<qint16> rewriteMainSteps(DbConnection &db, const QList<qint16> &steps, const TypeCommandeEnCours &r,
                               bool swapOutputs)
{
    QList<qint16> written;
    for (qint16 step : steps) {
        const std::optional<StepRow::Outputs> stored = StepRow::outputs(db, step);
        if (!stored)
            throw AppError::noCurrentRecord();
        if (stored->numCommande == CommandNumber::SecondStep)
            continue;
        // The day and night module and relay change places.
        const StepRow::Outputs swapped{stored->nuitSortieQel, stored->jourSortieQel, stored->nuitSortieZoneQel,
                                       stored->jourSortieZoneQel, stored->numCommande};
        StepRow::writeParameters(db, step, r, swapOutputs ? &swapped : nullptr);
        written.append(step);
    }
    return written;
}

void writeConditionNames(DbConnection &db, const ConditionNames &names)
{
    writeNames(db, names, QStringLiteral("SELECT [Parts] FROM [Parts] WHERE [Parts] > 1 ORDER BY [Parts]"),
               QStringLiteral("UPDATE [Parts] SET Nom = ?, Twr = 1 WHERE [Parts] = ?"));
}

void writeRemoteSwitchNames(DbConnection &db, const RemoteSwitchNames &names)
{
    writeNames(db, names, QStringLiteral("SELECT [N°] FROM [GroupeConfig] WHERE [N°] > 7 ORDER BY [N°]"),
               QStringLiteral("UPDATE [GroupeConfig] SET Nom = ?, Twr = 1 WHERE [N°] = ?"));
}

} // namespace CommandSteps
