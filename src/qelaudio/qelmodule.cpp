/*
 * Reads and writes QEL Audio modules in the QelAu_Qel table of the open customer file, and creates
 * a new module together with its rows in QelAu_Nom and QelAu_CommandeAudio. Every function opens
 * its own DbConnection on Variables::CheminFichierClient, read-only for list, read and
 * nextAddress. add chooses the address and writes all its rows inside one transaction. The
 * single-row updates share updateOne, which throws when no row has the address.
 */
#include "qelaudio/qelmodule.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/nametext.h"
#include "common/variables.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/qelnames.h"

#include <QSet>
#include <QSqlQuery>

namespace QelModules {

namespace {

// Column order must match Select: address, name, MonoStereo, QelModifie; the name is bounded to
// NameText::TextBoxLength once more after the query.
QelModule fromQuery(const QSqlQuery &q)
{
    QelModule m;
    m.AdresseQel = q.value(0).toInt();
    m.NomQel = NameText::bounded(q.value(1).toString(), NameText::TextBoxLength);
    m.MonoStereo = q.value(2).toString();
    m.QelModifie = q.value(3).toInt();
    return m;
}

// Shared by list and read, which append their own ORDER BY or WHERE.
const QString Select = QStringLiteral("SELECT [AdresseQel], %1, [MonoStereo], [QelModifie] FROM [QelAu_Qel]")
                           .arg(NameText::selected(QStringLiteral("[NomQel]"), NameText::TextBoxLength));

std::optional<int> nextAddress(DbConnection &db)
{
    // MAX over an empty table is NULL, which the isNull test below turns into address 1.
    const QVariant highest = db.scalar(QStringLiteral("SELECT MAX([AdresseQel]) FROM [QelAu_Qel]"));
    // The stored address comes from the file: only one below the last
    // address is followed by the next one, anything else (up to the
    // largest number SQLite holds) leads to the lowest free address.
    bool whole = false;
    const qlonglong stored = highest.toLongLong(&whole);
    if (highest.isNull())
        return FirstAddress;
    // Stored 0 to 15 give 1 to 16 directly; with 16 stored the scan runs, so addresses 1, 2 and 16
    // in use give 3. A negative or non-whole MAX also goes to the scan.
    if (whole && stored >= FirstAddress - 1 && stored < LastAddress)
        return int(stored) + 1;
    // Past the last address, the lowest free one.
    QSqlQuery q = db.exec(QStringLiteral("SELECT [AdresseQel] FROM [QelAu_Qel] WHERE [AdresseQel] BETWEEN ? AND ?"),
                          {FirstAddress, LastAddress});
    // Only rows at addresses 1 to 16 count as used here.
    QSet<int> used;
    while (q.next())
        used.insert(q.value(0).toInt());
    for (int a = FirstAddress; a <= LastAddress; ++a) {
        if (!used.contains(a))
            return a;
    }
    // All 16 addresses are taken: no address, and add then writes nothing.
    return std::nullopt;
}

void updateOne(const QString &sql, const QVariantList &values)
{
    DbConnection db(Variables::CheminFichierClient);
    // No row changed means no module at that address, which throws noCurrentRecord.
    if (db.exec(sql, values).numRowsAffected() < 1)
        throw AppError::noCurrentRecord();
}

} // namespace

QelConfiguration configurationOf(const QString &monoStereo)
{
    return monoStereo == Stereo ? QelConfiguration::Stereo : QelConfiguration::Mono;
}

QString listEntry(const QelModule &module)
{
    return QStringLiteral("%1 (%2)").arg(module.NomQel).arg(module.AdresseQel);
}

QList<QelModule> list()
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    // Modules come back in ascending address.
    QSqlQuery q = db.exec(Select + QStringLiteral(" ORDER BY [AdresseQel]"));
    QList<QelModule> modules;
    while (q.next())
        modules << fromQuery(q);
    return modules;
}

QelModule read(int adresseQel)
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    QSqlQuery q = db.exec(Select + QStringLiteral(" WHERE [AdresseQel] = ?"), {adresseQel});
    // No row throws noCurrentRecord; only the first matching row is returned.
    if (!q.next())
        throw AppError::noCurrentRecord();
    return fromQuery(q);
}

std::optional<int> nextAddress()
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    return nextAddress(db);
}

std::optional<int> add()
{
    DbConnection db(Variables::CheminFichierClient);
    std::optional<int> address;
    db.inTransaction([&] {
        // The address is chosen inside the transaction that inserts the module.
        address = nextAddress(db);
        if (!address)
            return;
        const int a = *address;
        // A new module is named after its own address, e.g. "3", and starts stereo and unmodified.
        db.exec(QStringLiteral("INSERT INTO [QelAu_Qel] ([AdresseQel], [NomQel], [MonoStereo], [QelModifie]) "
                               "VALUES (?, ?, ?, 0)"),
                {a, QString::number(a), Stereo});
        // Names a crashed earlier add may have left under this address go.
        db.exec(QStringLiteral("DELETE FROM [QelAu_Nom] WHERE [AdresseQel] = ?"), {a});
        // Likewise any old commands, so the inserts below never meet rows already stored under the
        // same numbers.
        db.exec(QStringLiteral("DELETE FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = ?"), {a});
        // The default count: four inputs and four outputs, before any configuration is chosen.
        QelNames::insertDefaults(db, a);
        for (int n = 1; n <= AudioCommands::PerModule; ++n) {
            // Each command's columns come from AudioCommands::created for its number, 1 to
            // PerModule.
            const AudioCommandRecord r = AudioCommands::created(a, n);
            db.exec(QStringLiteral("INSERT INTO [QelAu_CommandeAudio] ([AdresseQel], [NumCommande], [NomCommande], "
                                   "[ByteSerialNumber], [Function], [Data1], [Data2], [Data3], [Output], [Twr]) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.AdresseQel, r.NumCommande, r.NomCommande, r.ByteSerialNumber, r.Function, r.Data1, r.Data2,
                     r.Data3, r.Output, r.Twr});
        }
    });
    return address;
}

void rename(int adresseQel, const QString &name)
{
    updateOne(QStringLiteral("UPDATE [QelAu_Qel] SET [NomQel] = ? WHERE [AdresseQel] = ?"), {name.trimmed(), adresseQel});
}

void markModified(int adresseQel)
{
    updateOne(QStringLiteral("UPDATE [QelAu_Qel] SET [QelModifie] = 1 WHERE [AdresseQel] = ?"), {adresseQel});
}

void setConfiguration(int adresseQel, const QString &monoStereo)
{
    // Only the module row changes; its names are left as they are.
    updateOne(QStringLiteral("UPDATE [QelAu_Qel] SET [MonoStereo] = ?, [QelModifie] = 0 WHERE [AdresseQel] = ?"),
              {monoStereo, adresseQel});
}

} // namespace QelModules
