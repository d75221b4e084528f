/*
 * Decides whether a database may become a customer's working database, and refuses it with a
 * translated AppError naming the file as the installer knows it. open measures the file, connects,
 * and hands the connection to checkOn, which reads the schema, checks integrity, reads the data
 * version and compares the file with the template, all under a time limit. Every verdict is thrown
 * as Refusal, so the broader AppError handler in checkOn passes it on without turning it into
 * another verdict.
 */
#include "app/customerdatabasecheck.h"

#include "app/customerschema.h"
#include "common/apperror.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "common/translation.h"
#include "common/upgrade.h"
#include "common/variables.h"

#include <QDir>
#include <QFileInfo>

namespace CustomerDatabaseCheck {

namespace {

enum Message : int {
    TooLarge = 1806,
    NotACustomerFile = 1807,
    InvalidVersion = 1808,
    Damaged = 1809,
    CheckTooLong = 1810,
    NewerVersion = 1811,
    NoVersionRow = 1814,
};

// The check's own verdict, which no later step reinterprets.
struct Refusal : AppError
{
    using AppError::AppError;
};

// The error number defaults to DatabaseProvider; the text is the translated message, a line break,
// then the path with native separators.
[[noreturn]] void refuse(int message, const QString &path, qint32 number = ErrorNumber::DatabaseProvider)
{
    throw Refusal(number, TexteTraduction(message) + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                  QStringLiteral("Quarnel database"));
}

// SQLite's own verdict on pages it cannot read, said in the installer's terms.
void refuseUnreadable(const AppError &error, const QString &shown)
{
    // Only these two SQLite texts become verdicts; for any other error this returns, and the
    // caller rethrows the original.
    if (error.description().contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        refuse(NotACustomerFile, shown);
    if (error.description().contains(QLatin1String("malformed"), Qt::CaseInsensitive))
        refuse(Damaged, shown);
}

void refuseWhenTooLarge(const QString &path, const QString &shown)
{
    // Reads the size on disk, so it runs before connecting and again once a settled journal has
    // changed the file.
    if (QFileInfo(path).size() > MaxSize)
        refuseTooLarge(shown);
}

void checkIntegrity(DbConnection &connection, const QString &shown)
{
    // The full integrity check runs only when the quick one passed; the first result other than
    // "ok" refuses the file.
    for (const char *pragma : {"PRAGMA quick_check(1)", "PRAGMA integrity_check(1)"}) {
        if (connection.scalar(QString::fromLatin1(pragma)).toString() != QLatin1String("ok"))
            refuse(Damaged, shown);
    }
}

qint16 readVersion(DbConnection &connection, const QString &shown)
{
    try {
        return Database::readVersionReference(connection);
    } catch (const AppError &error) {
        // A timeout is rethrown untouched, so checkOn reports CheckTooLong rather than a verdict
        // on the version.
        if (connection.timeLimitReached())
            throw;
        if (error.number() == ErrorNumber::NoCurrentRecord)
            refuse(NoVersionRow, shown, ErrorNumber::NoCurrentRecord);
        if (error.number() == ErrorNumber::TypeMismatch || error.number() == ErrorNumber::InvalidUseOfNull)
            refuse(InvalidVersion, shown, ErrorNumber::TypeMismatch);
        // No Password table, or none with the version's column.
        refuse(NotACustomerFile, shown);
    }
}

// What the upgrade reads of an older file, besides its version: the rows of
// the QEL Audio tables, through the columns they share with the template's.
void checkCarriedTables(const CustomerSchema &expected, const CustomerSchema::Structure &file, const QString &shown)
{
    for (const QString &name : Upgrade::carriedTables()) {
        const auto present = file.tables.constFind(name.toLower());
        const CustomerSchema::Table *wanted = expected.table(name);
        // A carried table missing from the file or from the template is not checked.
        if (present == file.tables.constEnd() || !wanted)
            continue; // the template's rows stay
        QStringList templateColumns, oldColumns;
        for (const CustomerSchema::Column &c : wanted->columns)
            templateColumns << c.name;
        for (const CustomerSchema::Column &c : present->columns)
            oldColumns << c.name;
        // Refused only when the old table shares no column with the template's, so no row could be
        // carried.
        if (Upgrade::carriedColumns(templateColumns, oldColumns).isEmpty())
            refuse(NotACustomerFile, shown);
    }
}

qint16 checkOn(DbConnection &connection, const QString &path, const QString &shown)
{
    const CustomerSchema &expected = CustomerSchema::ofTemplate(ProgramFolder::shippedFile(QStringLiteral("Reference.min")));
    connection.setTimeLimit(TimeLimitMs);
    try {
        // The schema first, from what SQLite keeps of it: the integrity
        // check and every read below would run what a hostile definition holds.
        const CustomerSchema::Structure schema = CustomerSchema::read(connection);
        // The first read settled a journal: the size is the file's own now.
        refuseWhenTooLarge(path, shown);
        if (!schema.runningCode.isEmpty())
            refuse(NotACustomerFile, shown);
        checkIntegrity(connection, shown);
        const qint16 version = readVersion(connection, shown);
        // With a template version of 5: a file at 3 has only its carried tables checked, and a
        // file at 5 must match the template. A file at 7 that does not match is refused as
        // NewerVersion; one that matches passes.
        if (version < Variables::VersionReference)
            checkCarriedTables(expected, schema, shown);
        else if (!expected.matches(schema))
            refuse(version > Variables::VersionReference ? NewerVersion : NotACustomerFile, shown);
        // The mode is read first, so a file already in another journal mode is not written to.
        if (connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"),
                                                                                           Qt::CaseInsensitive)
            == 0)
            connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        return version;
    } catch (const Refusal &) {
        throw;
    } catch (const AppError &error) {
        if (connection.timeLimitReached())
            refuse(CheckTooLong, shown);
        // A timeout becomes CheckTooLong; otherwise an unreadable-page text may become a verdict,
        // and any other error is rethrown as it came.
        refuseUnreadable(error, shown);
        throw;
    }
}

} // namespace

void refuseTooLarge(const QString &shownPath)
{
    refuse(TooLarge, shownPath);
}

qint16 check(const QString &path, const QString &shownPath)
{
    // open either fills version or throws, so the zero is never returned.
    qint16 version = 0;
    open(path, shownPath, &version);
    return version;
}

std::unique_ptr<DbConnection> open(const QString &path, const QString &shownPath, qint16 *version)
{
    // An empty shownPath names the file by its own path in every refusal.
    const QString shown = shownPath.isEmpty() ? path : shownPath;
    refuseWhenTooLarge(path, shown);
    std::unique_ptr<DbConnection> connection;
    try {
        connection = std::make_unique<DbConnection>(path);
    } catch (const AppError &error) {
        refuseUnreadable(error, shown);
        throw;
    }
    *version = checkOn(*connection, path, shown);
    return connection;
}

} // namespace CustomerDatabaseCheck
