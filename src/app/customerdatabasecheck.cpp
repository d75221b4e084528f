#include "app/customerdatabasecheck.h"

#include "app/customerschema.h"
#include "common/apperror.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QDir>

namespace CustomerDatabaseCheck {

namespace {

enum Message : int {
    NotACustomerFile = 1807,
    InvalidVersion = 1808,
    Damaged = 1809,
    CheckTooLong = 1810,
    NewerVersion = 1811,
};

[[noreturn]] void refuse(int message, const QString &path, qint32 number = ErrorNumber::DatabaseProvider)
{
    throw AppError(number, TexteTraduction(message) + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                   QStringLiteral("Quarnel database"));
}

// A file whose schema is not the template's is foreign. When at least its
// data version table is the template's, that version may tell why: a file
// of a newer program.
[[noreturn]] void refuseForeign(DbConnection &connection, bool passwordTableSame, const QString &shown)
{
    bool newer = false;
    if (passwordTableSame) {
        try {
            newer = Database::readVersionReference(connection) > Variables::VersionReference;
        } catch (const AppError &) {
        }
    }
    refuse(newer ? NewerVersion : NotACustomerFile, shown);
}

// SQLite's own verdict on pages it cannot read, said in the installer's terms.
void refuseUnreadable(const AppError &error, const QString &shown)
{
    if (error.description().contains(QLatin1String("not a database"), Qt::CaseInsensitive))
        refuse(NotACustomerFile, shown);
    if (error.description().contains(QLatin1String("malformed"), Qt::CaseInsensitive))
        refuse(Damaged, shown);
}

qint16 checkOn(DbConnection &connection, const QString &shown, Depth depth)
{
    const CustomerSchema &expected = CustomerSchema::ofTemplate(ProgramFolder::shippedFile(QStringLiteral("Reference.min")));
    connection.setTimeLimit(TimeLimitMs);
    try {
        // The schema first: the integrity check and every read below would
        // run what a foreign definition holds.
        const auto schema = CustomerSchema::read(connection);
        if (!expected.matches(schema))
            refuseForeign(connection, expected.sameTable(schema, QStringLiteral("Password")), shown);
        const QString integrity = depth == Depth::Full ? QStringLiteral("PRAGMA integrity_check(1)")
                                                       : QStringLiteral("PRAGMA quick_check(1)");
        if (connection.scalar(integrity).toString() != QLatin1String("ok"))
            refuse(Damaged, shown);
        const qint16 version = Database::readVersionReference(connection);
        if (version > Variables::VersionReference)
            refuse(NewerVersion, shown);
        if (connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"),
                                                                                           Qt::CaseInsensitive)
            == 0)
            connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        return version;
    } catch (const AppError &error) {
        if (connection.timeLimitReached())
            refuse(CheckTooLong, shown);
        if (error.number() == ErrorNumber::TypeMismatch)
            refuse(InvalidVersion, shown, ErrorNumber::TypeMismatch);
        refuseUnreadable(error, shown);
        throw;
    }
}

} // namespace

qint16 check(const QString &path, Depth depth, const QString &shownPath)
{
    qint16 version = 0;
    open(path, depth, shownPath, &version);
    return version;
}

std::unique_ptr<DbConnection> open(const QString &path, Depth depth, const QString &shownPath, qint16 *version)
{
    const QString shown = shownPath.isEmpty() ? path : shownPath;
    std::unique_ptr<DbConnection> connection;
    try {
        connection = std::make_unique<DbConnection>(path);
    } catch (const AppError &error) {
        refuseUnreadable(error, shown);
        throw;
    }
    *version = checkOn(*connection, shown, depth);
    return connection;
}

} // namespace CustomerDatabaseCheck
