#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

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

    // Every statement from now on stops with AppError once the connection
    // has worked this long in total (a damaged or hostile file must not
    // hang the program); 0 lifts the limit.
    void setTimeLimit(int milliseconds);
    bool timeLimitReached() const;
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
    struct Deadline;
    QString m_path;
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<Deadline> m_deadline;
};

// A connection made at its first use and kept while the object lives, for
// the routines of one step that share it. A connection that cannot be made
// raises AppError at each use, so that every routine still reports its own
// failure.
class LazyDbConnection
{
public:
    explicit LazyDbConnection(QString path, DbConnection::Mode mode = DbConnection::Mode::ReadWrite);
    LazyDbConnection(const LazyDbConnection &) = delete;
    LazyDbConnection &operator=(const LazyDbConnection &) = delete;

    DbConnection &connection();

private:
    QString m_path;
    DbConnection::Mode m_mode;
    std::unique_ptr<DbConnection> m_connection;
};

namespace Database {

// True when the file exists and holds a table of that name (case-blind).
// A file that cannot be read is reported through the trap and answers false.
bool TestPresenceTable(const QString &path, const QString &table);

// VersionReference of the file's Password table. AppError when it is
// missing, Null, or not a whole number from 0 to 32767 (text, a blob or a
// value out of range is damage, never an old version).
qint16 readVersionReference(const QString &path);
qint16 readVersionReference(DbConnection &connection);

// The side files SQLite keeps beside a database while it writes to it:
// path + "-journal", "-wal", "-shm".
QStringList sideFiles(const QString &path);
// True when a rollback journal or a write-ahead log lies beside the file:
// its last transaction has to be settled by a read-write open.
bool hasJournal(const QString &path);

// The program's SQL texts in SQLite terms: "DELETE * FROM" loses its star
// and "SELECT TOP n" becomes a LIMIT clause.
QString fromJetSql(const QString &sql);

// A table or column name quoted for SQL ([N°] and [index] included).
QString quoteName(const QString &name);

// The collating sequence SQLite gives a column of a table of db's main
// database, in upper case ("BINARY" when none is declared); "" when SQLite
// cannot tell.
QString columnCollation(QSqlDatabase &db, const QString &table, const QString &column);

// Drops the named connections Qt may still keep to a file, so that it can
// be renamed or deleted (a DbConnection drops its own when destroyed).
void releaseFile(const QString &path);

} // namespace Database
