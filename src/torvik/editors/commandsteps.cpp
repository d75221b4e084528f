#include "torvik/editors/commandsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace CommandSteps {

namespace {

QVariant field(const QSqlQuery &q, const char *name)
{
    const int at = q.record().indexOf(QLatin1String(name));
    if (at < 0)
        throw AppError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                            "name or ordinal. (%1)")
                                 .arg(QLatin1String(name)),
                       QStringLiteral("Quarnel database"));
    return q.value(at);
}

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
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [Boucles] WHERE Boucle = ?"), {step});
    if (!q.next())
        throw AppError::noCurrentRecord();
    using StepRow::toInt16;
    using StepRow::toInt32;
    r.Remarques = CommandKindWord::fromText(StepRow::toText(field(q, "Remarques")));
    r.Nom = StepRow::toText(field(q, "Nom"));
    r.Fonction = toInt16(field(q, "Fonction"));
    r.Delai = toInt32(field(q, "Delai"));
    r.Domotique = toInt16(field(q, "Domotique"));
    r.JourSortieDuree = toInt32(field(q, "JourSortieDuree"));
    r.NuitSortieDuree = toInt32(field(q, "NuitSortieDuree"));
    r.JourSireneExt = toInt16(field(q, "JourSireneExt"));
    r.NuitSireneExt = toInt16(field(q, "NuitSireneExt"));
    r.JourFlash = toInt16(field(q, "JourFlash"));
    r.NuitFlash = toInt16(field(q, "NuitFlash"));
    r.JourSireneInt = toInt16(field(q, "JourSireneInt"));
    r.NuitSireneInt = toInt16(field(q, "NuitSireneInt"));
    for (int k = 1; k <= 8; ++k)
        r.ActivePart[k] = toInt16(field(q, QByteArray("ActivePart" + QByteArray::number(k)).constData()));
}

QList<qint16> rewriteMainSteps(DbConnection &db, const QList<qint16> &steps, const TypeCommandeEnCours &r,
                               bool swapOutputs)
{
    QList<qint16> written;
    for (qint16 step : steps) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.JourSortieQel, Boucles.NuitSortieQel, "
                                             "Boucles.JourSortieZoneQel, Boucles.NuitSortieZoneQel, "
                                             "BoucleNumCmdTorvik.NumCommande FROM [Boucles] LEFT JOIN "
                                             "[BoucleNumCmdTorvik] ON BoucleNumCmdTorvik.NumBoucle = Boucles.Boucle "
                                             "WHERE Boucles.Boucle = ?"),
                              {step});
        if (!q.next())
            throw AppError::noCurrentRecord();
        if (!q.value(4).isNull() && q.value(4).toLongLong() == CommandNumber::SecondStep)
            continue;
        QString sql = QStringLiteral(
            "UPDATE [Boucles] SET Remarques = ?, Nom = ?, Fonction = ?, Delai = ?, Domotique = ?, JourSireneExt = ?, "
            "JourFlash = ?, JourSireneInt = ?, NuitSireneExt = ?, NuitFlash = ?, NuitSireneInt = ?, "
            "JourSortieDuree = ?, NuitSortieDuree = ?, ActivePart1 = ?, ActivePart2 = ?, ActivePart3 = ?, "
            "ActivePart4 = ?, ActivePart5 = ?, ActivePart6 = ?, ActivePart7 = ?, ActivePart8 = ?, Twr = 1");
        QVariantList values{r.Remarques.text(), r.Nom,           r.Fonction,      r.Delai,
                            r.Domotique,        r.JourSireneExt, r.JourFlash,     r.JourSireneInt,
                            r.NuitSireneExt,    r.NuitFlash,     r.NuitSireneInt, r.JourSortieDuree,
                            r.NuitSortieDuree};
        for (int k = 1; k <= 8; ++k)
            values << r.ActivePart[k];
        if (swapOutputs) {
            sql += QStringLiteral(", JourSortieQel = ?, NuitSortieQel = ?, JourSortieZoneQel = ?, NuitSortieZoneQel = ?");
            values << q.value(1) << q.value(0) << q.value(3) << q.value(2);
        }
        sql += QStringLiteral(" WHERE Boucle = ?");
        values << step;
        db.exec(sql, values);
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
