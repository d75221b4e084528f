#include "app/customerdatabasecheck.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/translation.h"

#include <QDir>

namespace CustomerDatabaseCheck {

namespace {

enum Message : int {
    NotACustomerFile = 1807,
    InvalidVersion = 1808,
    Damaged = 1809,
    CheckTooLong = 1810,
};

[[noreturn]] void refuse(int message, const QString &path, qint32 number = ErrorNumber::DatabaseProvider)
{
    throw AppError(number, TexteTraduction(message) + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                   QStringLiteral("Quarnel database"));
}

} // namespace

qint16 check(const QString &path, bool fullCheck)
{
    DbConnection connection(path);
    return check(connection, fullCheck);
}

qint16 check(DbConnection &connection, bool fullCheck)
{
    const QString &path = connection.path();
    connection.setTimeLimit(TimeLimitMs);
    try {
        if (connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('view', 'trigger')"))
                .toInt()
            != 0)
            refuse(NotACustomerFile, path);
        if (fullCheck
            && connection.scalar(QStringLiteral("PRAGMA integrity_check(1)")).toString() != QLatin1String("ok"))
            refuse(Damaged, path);
        if (connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"),
                                                                                           Qt::CaseInsensitive)
            == 0)
            connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        return Database::readVersionReference(connection);
    } catch (const AppError &error) {
        if (connection.timeLimitReached())
            refuse(CheckTooLong, path);
        if (error.number() == ErrorNumber::TypeMismatch)
            refuse(InvalidVersion, path, ErrorNumber::TypeMismatch);
        throw;
    }
}

} // namespace CustomerDatabaseCheck
