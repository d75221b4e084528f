#pragma once

#include <QString>
#include <exception>

// An error raised by a procedure and caught by the error trap of the
// procedure that handles it (see errortrap.h). The numbers are those the
// error reports have always shown, so that reports read as installers know
// them.
class AppError : public std::exception
{
public:
    AppError(qint32 number, QString description, QString source = QStringLiteral("Quarnel"));

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

    // Frequent ones.
    static AppError typeMismatch();       // 13
    static AppError overflow();           // 6
    static AppError invalidCall();        // 5
    static AppError fileNotFound(const QString &path); // 53
    static AppError database(const QString &description); // provider error
    static AppError noCurrentRecord();    // 3021, a row that is not there

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

namespace ErrorNumber {
constexpr qint32 InvalidProcedureCall = 5;
constexpr qint32 Overflow = 6;
constexpr qint32 SubscriptOutOfRange = 9;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 FileNotFound = 53;
constexpr qint32 PermissionDenied = 70;
constexpr qint32 PathNotFound = 76;
constexpr qint32 InvalidUseOfNull = 94;
constexpr qint32 NoCurrentRecord = 3021;
// What the database provider reports for most of its failures (0x80004005).
constexpr qint32 DatabaseProvider = -2147467259;
} // namespace ErrorNumber
