#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Access to the program's database files (customer file, template,
// translation and release-note databases), all SQLite files under their
// historic names. Every value goes in as a bound parameter.
//
// A DbConnection is what one procedure opens, uses and closes. Failures
// raise AppError for the caller's trap, the way the provider's errors did.
class DbConnection
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens an existing file; a missing file raises AppError (SQLite would
    // otherwise create an empty one).
    explicit DbConnection(const QString &path, Mode mode = Mode::ReadWrite);
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    QSqlDatabase &db() { return m_db; }
    const QString &path() const { return m_path; }

    // Prepares, binds positionally and runs one statement.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Table names of the file, case as stored.
    QStringList tables();
    bool hasTable(const QString &name); // case-blind

    void transaction();
    void commit();
    void rollback();

    // Runs body inside one transaction: committed when it returns, rolled
    // back when it throws.
    template<typename Body>
    void inTransaction(Body &&body)
    {
        transaction();
        try {
            body();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

private:
    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
};

namespace Database {

// True when the file exists and holds a table of that name (case-blind).
// A file that cannot be read is reported through the trap and answers false.
bool TestPresenceTable(const QString &path, const QString &table);

// VersionReference of the file's Password table; AppError when missing.
qint16 readVersionReference(const QString &path);

// SQL as the classic engine wrote it, in SQLite terms: "DELETE * FROM" loses
// its star and "SELECT TOP n" becomes a LIMIT clause.
QString fromJetSql(const QString &sql);

// A table or column name quoted for SQL ([N°] and [index] included).
QString quoteName(const QString &name);

// Drops the named connections Qt may still keep to a file, so that it can
// be renamed or deleted (a DbConnection drops its own when destroyed).
void releaseFile(const QString &path);

} // namespace Database
