/*
 * Writes one audio command's row in QEL Audio's command table of the customer file, setting Twr to
 * 1 on every update; both public writers go through one shared UPDATE helper.
 */
#include "qelaudio/audiocommandrow.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/variables.h"

#include <QSqlQuery>

namespace {

// Builds one UPDATE keyed on the module address and command number. The caller's values fill the
// placeholders of the assignments, and the two key values are appended after them so they meet the
// two placeholders of the WHERE clause in order. No matched row means no current record.
void updateCommand(const QString &assignments, QVariantList values, int adresseQel, int numCommande)
{
    DbConnection db(Variables::CheminFichierClient);
    // The key values must come last because the WHERE placeholders follow every assignment
    // placeholder in the statement text.
    values << adresseQel << numCommande;
    if (db.exec(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET %1, [Twr] = 1 "
                               "WHERE [AdresseQel] = ? AND [NumCommande] = ?")
                    .arg(assignments),
                values)
            .numRowsAffected()
        < 1)
        throw AppError::noCurrentRecord();
}

} // namespace

namespace AudioCommandRow {

// Writes one integer column. The quoted name becomes an assignment such as "[Data2] = ?", with the
// value as its only placeholder.
void store(int adresseQel, int numCommande, const char *column, int value)
{
    // The column is one of the program's own names, never outside input.
    updateCommand(Database::quoteName(QString::fromLatin1(column)) + QStringLiteral(" = ?"), {value}, adresseQel,
                  numCommande);
}

void storeFunction(int adresseQel, int numCommande, int function, int data1, int data2, int output)
{
    // Writes the function and three of its columns in one statement, so they change together with
    // Twr. Data3 is not part of this update.
    updateCommand(QStringLiteral("[Function] = ?, [Data1] = ?, [Data2] = ?, [Output] = ?"),
                  {function, data1, data2, output}, adresseQel, numCommande);
}

} // namespace AudioCommandRow
