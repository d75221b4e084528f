#include "helvan/helvanconfig.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/database.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace HelvanConfig {

namespace {

const char *const ColonnesAssociation[] = {"QelAssocie1", "RelaisAssocie1", "QelAssocie2",
                                           "RelaisAssocie2", "QelAssocie3", "RelaisAssocie3"};
const char *const ColonnesIndex[] = {"IdxButtonCT1", "IdxButtonCT2", "IdxButtonTmr1", "IdxButtonTmr2",
                                     "IdxButtonTmr3"};

[[noreturn]] void celluleInvalide(int module, int slot, const QString &colonne, const QVariant &valeur)
{
    const QString ou = slot >= 0 ? QStringLiteral("module %1, slot %2").arg(module).arg(slot)
                                 : QStringLiteral("module %1").arg(module);
    throw AppError(ErrorNumber::TypeMismatch,
                   QStringLiteral("Helvan data of %1: column %2 holds \"%3\", which cannot be sent.")
                       .arg(ou, colonne, valeur.isNull() ? QStringLiteral("Null") : valeur.toString()));
}

// A whole number 0..max, written as digits (a stored integer or its text).
int entier(const QSqlQuery &q, const char *colonne, int max, int module, int slot)
{
    const QVariant v = q.value(QString::fromLatin1(colonne));
    bool ok = false;
    const QString texte = v.toString().trimmed();
    const int n = texte.toInt(&ok);
    if (v.isNull() || !ok || n < 0 || n > max)
        celluleInvalide(module, slot, QString::fromLatin1(colonne), v);
    return n;
}

} // namespace

bool decodeIdentifiant(const QString &texte, QByteArray *octets)
{
    const QStringList pieces = texte.split(QLatin1Char(','));
    if (pieces.size() != 9 || !pieces.last().isEmpty())
        return false;
    QByteArray resultat;
    for (int i = 0; i < 8; ++i) {
        const QString &p = pieces.at(i);
        bool ok = false;
        const int code = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.trimmed() != p || code < 0 || code > 255)
            return false;
        resultat.append(static_cast<char>(code));
    }
    *octets = resultat;
    return true;
}

QList<int> clesSlots(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT [Slot] FROM [HelvanConfig1] WHERE [ZefCent] = ? ORDER BY [Slot]"),
                          {module});
    QList<int> cles;
    while (cles.size() < NbSlots && q.next())
        cles.append(q.value(0).toInt());
    if (cles.size() < NbSlots)
        throw AppError(3021, QStringLiteral("HelvanConfig1 holds %1 slot rows for module %2 instead of %3.")
                                 .arg(cles.size())
                                 .arg(module)
                                 .arg(NbSlots));
    return cles;
}

QList<SlotZef> litSlots(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [HelvanConfig1] WHERE [ZefCent] = ? ORDER BY [Slot]"), {module});
    QList<SlotZef> lignes;
    while (lignes.size() < NbSlots && q.next()) {
        const int j = int(lignes.size());
        SlotZef slot;
        const QVariant id = q.value(QStringLiteral("IdTouchValue"));
        if (id.isNull() || !decodeIdentifiant(id.toString(), &slot.identifiant))
            celluleInvalide(module, j, QStringLiteral("IdTouchValue"), id);
        for (const char *colonne : ColonnesAssociation)
            slot.associations.append(static_cast<char>(entier(q, colonne, 255, module, j)));
        lignes.append(slot);
    }
    if (lignes.size() < NbSlots)
        throw AppError(3021, QStringLiteral("HelvanConfig1 holds %1 slot rows for module %2 instead of %3.")
                                 .arg(lignes.size())
                                 .arg(module)
                                 .arg(NbSlots));
    return lignes;
}

ConfigModuleZef litConfig(DbConnection &db, int module)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM [HelvanConfig2] WHERE [ZefCent] = ?"), {module});
    if (!q.next())
        throw AppError(3021, QStringLiteral("HelvanConfig2 holds no row for module %1.").arg(module));
    ConfigModuleZef c;
    c.timers = {quint16(entier(q, "Timer1", 65535, module, -1)), quint16(entier(q, "Timer2", 65535, module, -1)),
                quint16(entier(q, "Timer3", 65535, module, -1))};
    c.config = quint8(entier(q, "Config", 255, module, -1));
    for (const char *colonne : ColonnesIndex)
        c.indexBoutons.append(static_cast<char>(entier(q, colonne, 255, module, -1)));
    return c;
}

void ecritSlot(DbConnection &db, int module, int cleSlot, const SlotZef &slot)
{
    QVariantList valeurs{Conversions::FncTxtAsc(slot.identifiant)};
    for (int i = 0; i < 6; ++i)
        valeurs.append(int(quint8(slot.associations.at(i))));
    valeurs << module << cleSlot;
    QSqlQuery q = db.exec(QStringLiteral("UPDATE [HelvanConfig1] SET [IdTouchValue] = ?, [QelAssocie1] = ?, "
                                         "[RelaisAssocie1] = ?, [QelAssocie2] = ?, [RelaisAssocie2] = ?, "
                                         "[QelAssocie3] = ?, [RelaisAssocie3] = ? WHERE [ZefCent] = ? AND [Slot] = ?"),
                          valeurs);
    if (q.numRowsAffected() != 1)
        throw AppError(3021, QStringLiteral("HelvanConfig1 has no slot %1 for module %2.").arg(cleSlot).arg(module));
}

void ecritConfig(DbConnection &db, int module, const ConfigModuleZef &config)
{
    QVariantList valeurs{int(config.timers[0]), int(config.timers[1]), int(config.timers[2]), int(config.config)};
    for (int i = 0; i < 5; ++i)
        valeurs.append(int(quint8(config.indexBoutons.at(i))));
    valeurs << module;
    QSqlQuery q = db.exec(QStringLiteral("UPDATE [HelvanConfig2] SET [Timer1] = ?, [Timer2] = ?, [Timer3] = ?, "
                                         "[Config] = ?, [IdxButtonCT1] = ?, [IdxButtonCT2] = ?, [IdxButtonTmr1] = ?, "
                                         "[IdxButtonTmr2] = ?, [IdxButtonTmr3] = ? WHERE [ZefCent] = ?"),
                          valeurs);
    if (q.numRowsAffected() < 1)
        throw AppError(3021, QStringLiteral("HelvanConfig2 holds no row for module %1.").arg(module));
}

} // namespace HelvanConfig
