/*
 * Reads and updates rows of QelAu_CommandeAudio for one QEL address in the customer file. Reads
 * open a read-only connection and map each row through fromQuery. Each update goes through
 * updateOne, which throws when the WHERE matched no row. created() only builds a new record in
 * memory and writes nothing.
 */
#include "qelaudio/audiocommandrecord.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/nametext.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace AudioCommands {

namespace {

// The name is cut to what its box takes: a file with names of megabytes
// would otherwise freeze the command list.
const QString Columns = QStringLiteral("[AdresseQel], [NumCommande], %1, [ByteSerialNumber], [Function], "
                                       "[Data1], [Data2], [Data3], [Output], [Twr]")
                            .arg(NameText::selected(QStringLiteral("[NomCommande]"), NameText::TextBoxLength));

// Reads by position, so its indexes must follow the column order in Columns: 2 is the already
// shortened name, 9 is Twr.
AudioCommandRecord fromQuery(const QSqlQuery &q)
{
    AudioCommandRecord r;
    r.AdresseQel = q.value(0).toInt();
    r.NumCommande = q.value(1).toInt();
    r.NomCommande = NameText::bounded(q.value(2).toString(), NameText::TextBoxLength);
    r.ByteSerialNumber = q.value(3).toString();
    r.Function = q.value(4).toInt();
    r.Data1 = q.value(5).toInt();
    r.Data2 = q.value(6).toInt();
    r.Data3 = q.value(7).toInt();
    r.Output = q.value(8).toInt();
    r.Twr = q.value(9).toInt();
    return r;
}

// Runs an UPDATE of one command; a command that is not there is an error.
void updateOne(const QString &sql, const QVariantList &values)
{
    DbConnection db(Variables::CheminFichierClient);
    // Fewer than one affected row means no command with that address and number exists.
    if (db.exec(sql, values).numRowsAffected() < 1)
        throw AppError::noCurrentRecord();
}

} // namespace

AudioCommandRecord created(int adresseQel, int numCommande)
{
    AudioCommandRecord r;
    r.AdresseQel = adresseQel;
    r.NumCommande = numCommande;
    // A new command is named after its number, e.g. 12 gives "12", and gets ByteSerialNumber
    // NoPushButton; the numeric fields keep the struct's defaults.
    r.NomCommande = QString::number(numCommande);
    r.ByteSerialNumber = NoPushButton;
    return r;
}

QList<AudioCommandRecord> readAll(int adresseQel)
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = ? "
                                         "ORDER BY [NumCommande]")
                              .arg(Columns),
                          {adresseQel});
    QList<AudioCommandRecord> records;
    // Rows arrive ordered by NumCommande; a module with no command gives an empty list.
    while (q.next())
        records << fromQuery(q);
    return records;
}

AudioCommandRecord read(int adresseQel, int numCommande)
{
    DbConnection db(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = ? "
                                         "AND [NumCommande] = ?")
                              .arg(Columns),
                          {adresseQel, numCommande});
    if (!q.next())
        throw AppError::noCurrentRecord();
    return fromQuery(q);
}

void storeName(int adresseQel, int numCommande, const QString &name)
{
    // The name is stored trimmed, and Twr is set to 1 along with it.
    updateOne(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET [NomCommande] = ?, [Twr] = 1 "
                             "WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
              {name.trimmed(), adresseQel, numCommande});
}

void unlinkPushButton(int adresseQel, int numCommande)
{
    updateOne(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET [ByteSerialNumber] = ?, [Twr] = 1 "
                             "WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
              {NoPushButton, adresseQel, numCommande});
}

void storeFromModule(const AudioCommandRecord &r)
{
    // Writes only what the module reported: the name and Twr keep their stored values.
    updateOne(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET [ByteSerialNumber] = ?, [Function] = ?, "
                             "[Data1] = ?, [Data2] = ?, [Data3] = ?, [Output] = ? "
                             "WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
              {r.ByteSerialNumber, r.Function, r.Data1, r.Data2, r.Data3, r.Output, r.AdresseQel, r.NumCommande});
}

} // namespace AudioCommands
