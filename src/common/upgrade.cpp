/*
 * Rebuilds a customer file on the current template. The template is copied to a scratch file
 * beside the customer file, and the old file is attached to it as the schema old. The rows of the
 * carried tables are then copied across by their common columns, and the data version is stamped.
 * Only then is the old file copied aside under a dated name and the scratch file put in its place.
 * Any failure on the way removes the scratch file and that copy and rethrows, so the customer file
 * stays as it was.
 */
#include "common/upgrade.h"
#include "common/commonmessages.h"

#include "common/waitpointer.h"
#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/programfolder.h"
#include "common/prompter.h"
#include "common/safefile.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <memory>

namespace {
// "The customer file has been updated ... kept as:" followed by the path.
constexpr int UpgradeCopyKept = 1805;
} // namespace

namespace Upgrade {

namespace {

QStringList columnsOf(DbConnection &connection, const QString &schema, const QString &table)
{
    QStringList columns;
    QSqlQuery q = connection.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, Database::quoteName(table)));
    while (q.next())
        columns << q.value(1).toString();
    return columns;
}

// The old file's own spelling of a table name, matched case-blind as table
// names are everywhere in the customer database.
QString tableIn(DbConnection &connection, const QString &schema, const QString &table)
{
    // Both sides go through upper(), so QelAu_Nom in the template finds QELAU_NOM in the old file.
    // An empty string means the old file has no such table.
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND upper(name) = upper(?)").arg(schema),
        {table});
    return q.next() ? q.value(0).toString() : QString();
}

// Replaces the template's rows of one carried table with the old file's rows. Only columns both
// tables have are copied, in the template's spelling. Template columns the old table lacks are
// left out of the INSERT, so they take their defaults in each copied row.
void carry(DbConnection &connection, const QString &table)
{
    const QString oldName = tableIn(connection, QStringLiteral("old"), table);
    if (oldName.isEmpty())
        return; // the template's rows stay
    QStringList common = carriedColumns(columnsOf(connection, QStringLiteral("main"), table),
                                        columnsOf(connection, QStringLiteral("old"), oldName));
    for (QString &column : common)
        column = Database::quoteName(column);
    if (common.isEmpty())
        throw AppError(ErrorNumber::DatabaseProvider,
                       QStringLiteral("The table %1 of the old file has none of the template's columns").arg(table));
    const QString list = common.join(QStringLiteral(", "));
    // The template's own rows go first, so the table ends up holding only what the old file had.
    connection.exec(QStringLiteral("DELETE FROM main.%1").arg(Database::quoteName(table)));
    connection.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%3")
                        .arg(Database::quoteName(table), list, Database::quoteName(oldName)));
}

} // namespace

// Keeps the template's order and spelling: template {Id, Nom, Code} against old {NOM, ID} gives
// {Id, Nom}.
QStringList carriedColumns(const QStringList &templateColumns, const QStringList &oldColumns)
{
    QStringList common;
    for (const QString &column : templateColumns) {
        if (oldColumns.contains(column, Qt::CaseInsensitive))
            common << column;
    }
    return common;
}

// Built once on the first call; rebuild compares these names with the template's table names
// case-sensitively.
const QStringList &carriedTables()
{
    static const QStringList names = {QStringLiteral("QelAu_CommandeAudio"), QStringLiteral("QelAu_Qel"),
                                      QStringLiteral("QelAu_Nom")};
    return names;
}

QString rebuild(const QString &templatePath, const QString &customerPath, const ReadProgress &progress)
{
    if (!QFileInfo(customerPath).isFile())
        throw AppError::fileNotFound(customerPath);
    // Nothing may keep the old file open while it is replaced.
    Database::releaseFile(customerPath);

    const QString folder = QFileInfo(customerPath).absolutePath();
    const QString scratch = folder + QLatin1Char('/') + ScratchName;
    QFile::remove(scratch);
    QString why;
    if (!SafeFile::copyOver(templatePath, scratch, &why))
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Could not copy the template: %1").arg(why));
    SafeFile::clearReadOnly(scratch);

    QString kept;
    try {
        {
            DbConnection connection(scratch);
            connection.exec(QStringLiteral("ATTACH DATABASE ? AS old"), {QFileInfo(customerPath).absoluteFilePath()});
            const QStringList tables = connection.tables();
            connection.inTransaction([&] {
                const int n = int(tables.size());
                int k = 0;
                for (const QString &table : tables) {
                    if (carriedTables().contains(table))
                        carry(connection, table);
                    ++k;
                    // Percent of tables done, reported only when even. With three tables, k = 1
                    // gives 33 (skipped), k = 2 gives 66 and k = 3 gives 100.
                    const int p = n ? k * 100 / n : 100;
                    if (p % 2 == 0)
                        progress.step(p, QString::number(p) + QLatin1Char('%'));
                }
                // Every row of the template's Password table gets the version this program uses.
                connection.exec(QStringLiteral("UPDATE main.[Password] SET [VersionReference] = ?"),
                                {int(Variables::VersionReference)});
            });
            connection.exec(QStringLiteral("DETACH DATABASE old"));
        }
        if (!SafeFile::flush(scratch))
            throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("Could not write %1 to the disk").arg(scratch));
        // The file as it was stays beside the new one: groups, steps and
        // messages are not carried, and the installer may need them.
        kept = SafeFile::datedCopyPath(customerPath);
        if (!SafeFile::copyOver(customerPath, kept, &why))
            throw AppError(ErrorNumber::PermissionDenied,
                           QStringLiteral("Could not keep a copy of %1: %2").arg(customerPath, why));
        // Last step: until here the customer file is untouched, so every throw above leaves it as
        // it was.
        if (!SafeFile::replace(scratch, customerPath, &why))
            throw AppError(ErrorNumber::PermissionDenied,
                           QStringLiteral("Could not replace %1: %2").arg(customerPath, why));
    } catch (...) {
        // The scratch file's connections are released before it is removed. The dated copy is
        // removed only if it was already made, and the error then goes on to the caller.
        Database::releaseFile(scratch);
        QFile::remove(scratch);
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw;
    }
    return kept;
}

} // namespace Upgrade

// progress.begin runs inside the guard, so shown records whether the window needs closing. kept
// stays empty when rebuild threw, and then no message is shown.
void MiseAJourDb(const QString &templateName, const QString &customerPath, const ReadProgress &progress)
{
    bool shown = false;
    QString kept;
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("GestionDb"), QStringLiteral("MiseAJourDb")}, [&] {
        progress.begin(TexteTraduction(CommonMessage::UpdatingCustomerFile));
        shown = true;
        kept = Upgrade::rebuild(ProgramFolder::shippedFile(templateName), customerPath, progress);
    });
    if (shown)
        progress.end();
    if (!kept.isEmpty())
        Prompter::show(TexteTraduction(UpgradeCopyKept) + QLatin1Char('\n') + QDir::toNativeSeparators(kept),
                       TexteTraduction(CommonMessage::Information), Prompter::Ok, Prompter::Icon::Information);
    WaitPointer::restoreNormal();
}
