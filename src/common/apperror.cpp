/*
 * Builds the program's error values. Each factory fills in the number and description, and the
 * source defaults to "Quarnel". Database errors instead carry the provider number and the source
 * "Quarnel database", so reports can tell them apart.
 */
#include "common/apperror.h"

AppError::AppError(qint32 number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(QStringLiteral("Error %1: %2").arg(m_number).arg(m_description).toUtf8())
{
}

AppError AppError::typeMismatch()
{
    return AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
}

AppError AppError::overflow()
{
    return AppError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
}

AppError AppError::invalidCall()
{
    return AppError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

AppError AppError::fileNotFound(const QString &path)
{
    return AppError(ErrorNumber::FileNotFound, QStringLiteral("File not found: %1").arg(path));
}

AppError AppError::database(const QString &description)
{
    return AppError(ErrorNumber::DatabaseProvider, description, QStringLiteral("Quarnel database"));
}
