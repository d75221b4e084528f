/*
 * Writes what the command editor and the input-type dialog confirmed into the database on the
 * caller's connection. It also copies the typed group names into the program's shared name lists.
 * A command result rewrites its main steps first, then the condition-group names on Parts rows
 * above 1, then the remote-switch names on GroupeConfig rows above 7. Each name list is matched to
 * its rows by position in key order. A missing row throws AppError::noCurrentRecord.
 */
#include "torvik/editing/editorresults.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

namespace EditorResults {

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
    // Entry 0 of a name array is never used, and the rows are queried only when some entry from 1
    // on is non-empty.
    bool any = false;
    for (std::size_t i = 1; i < N; ++i)
        any = any || !names[i].isEmpty();
    if (!any)
        return;
    const QList<qint64> rows = keys(db, keySql);
    for (std::size_t i = 1; i < N; ++i) {
        if (names[i].isEmpty())
            continue;
        // Entry i goes to the i-th key found: with Parts keys 2, 3 and 5, entry 3 updates Parts 5.
        // An entry beyond the rows found throws, after the earlier entries were already updated.
        if (qsizetype(i) > rows.size())
            throw AppError::noCurrentRecord();
        db.exec(updateSql, {names[i], rows[qsizetype(i) - 1]});
    }
}

void setSharedName(QStringList &names, int number, const QString &text, int size)
{
    // Grows the shared list so the index fits; sizes 9 and 4 hold indexes 1..8 and 1..3, and index
    // 0 is left as it was.
    if (names.size() < size)
        names.resize(size);
    names[number] = text;
}

} // namespace

QList<qint16> write(DbConnection &db, const CommandEditorResult &result)
{
    // Steps are written before the names, and the returned list holds only the steps actually
    // rewritten.
    const QList<qint16> written = rewriteMainSteps(db, result.steps, result.command, result.swapOutputs);
    writeConditionNames(db, result.conditionNames);
    writeRemoteSwitchNames(db, result.remoteSwitchNames);
    return written;
}

void write(DbConnection &db, const InputTypeResult &result)
{
    if (result.typeChanged) {
        for (qint16 step : result.steps) {
            // Each step must match exactly one row; any other count throws, with the earlier steps
            // already written.
            if (StepRow::writeType(db, step, result.type) != 1)
                throw AppError::noCurrentRecord();
        }
    }
    if (result.debounceChanged) {
        // The zone's ZoneSurPCB row must be updated exactly once, with Twr set to 1 along with
        // Debounce.
        if (db.exec(QStringLiteral("UPDATE [ZoneSurPCB] SET Debounce = ?, Twr = 1 WHERE [Zone] = ?"),
                    {result.debounce, result.zone})
                .numRowsAffected()
            != 1)
            throw AppError::noCurrentRecord();
    }
}

void shareNames(const CommandEditorResult &result)
{
    // Only non-empty names replace list entries, so an empty entry keeps the name the list already
    // had.
    for (int k = 1; k <= 8; ++k) {
        if (!result.conditionNames[k].isEmpty())
            setSharedName(Variables::NomGroupeCondition, k, result.conditionNames[k], 9);
    }
    for (int k = 1; k <= 3; ++k) {
        if (!result.remoteSwitchNames[k].isEmpty())
            setSharedName(Variables::NomGroupeTelerupteur, k, result.remoteSwitchNames[k], 4);
    }
}

QList<qint16> rewriteMainSteps(DbConnection &db, const QList<qint16> &steps, const TypeCommandeEnCours &r,
                               bool swapOutputs)
{
    QList<qint16> written;
    for (qint16 step : steps) {
        const std::optional<StepRow::Outputs> stored = StepRow::outputs(db, step);
        if (!stored)
            throw AppError::noCurrentRecord();
        // Second steps are skipped and left out of the returned list, so they keep their stored
        // values.
        if (stored->numCommande == CommandNumber::SecondStep)
            continue;
        // The day and night module and relay change places.
        const StepRow::Outputs swapped{stored->nuitSortieQel, stored->jourSortieQel, stored->nuitSortieZoneQel,
                                       stored->jourSortieZoneQel, stored->numCommande};
        // Without swapOutputs, writeParameters gets nullptr instead of the crossed outputs.
        StepRow::writeParameters(db, step, r, swapOutputs ? &swapped : nullptr);
        written.append(step);
    }
    return written;
}

void writeConditionNames(DbConnection &db, const ConditionGroupNames &names)
{
    // The Parts rows above 1, in key order, take entries 1..8.
    writeNames(db, names, QStringLiteral("SELECT [Parts] FROM [Parts] WHERE [Parts] > 1 ORDER BY [Parts]"),
               QStringLiteral("UPDATE [Parts] SET Nom = ?, Twr = 1 WHERE [Parts] = ?"));
}

void writeRemoteSwitchNames(DbConnection &db, const RemoteSwitchGroupNames &names)
{
    // The GroupeConfig rows above 7, in key order, take entries 1..3.
    writeNames(db, names, QStringLiteral("SELECT [N°] FROM [GroupeConfig] WHERE [N°] > 7 ORDER BY [N°]"),
               QStringLiteral("UPDATE [GroupeConfig] SET Nom = ?, Twr = 1 WHERE [N°] = ?"));
}

} // namespace EditorResults
