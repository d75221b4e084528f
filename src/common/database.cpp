/*
 * Wraps SQLite files opened through Qt's QSQLITE driver. Each DbConnection owns a uniquely named
 * Qt connection and opens it with a 5 s busy timeout, read-only if asked. It checks that the file
 * really is a database and turns every failure into an AppError with the provider number. An
 * optional time limit is enforced through SQLite's progress handler, using the raw handle.
 * LazyDbConnection puts off opening until first use. The Database helpers check files, read the
 * data version, rewrite Jet-style SQL for SQLite, quote names and close connections to a path.
 */
#include "common/database.h"

#include "common/apperror.h"
#include "common/errortrap.h"

#include <QAtomicInteger>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace {

QString nextConnectionName()
{
    // Atomic and ever increasing, so every connection gets its own Qt name; reusing a name would
    // make addDatabase replace the connection already registered under it.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quarnel-db-%1").arg(++counter);
}

[[noreturn]] void raise(const QSqlError &error, const QString &context)
{
    // An empty driver text gets a generic one, and the context is appended: "no such table: X
    // (SELECT * FROM X)".
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw AppError::database(text);
}

} // namespace

struct DbConnection::Deadline
{
    QElapsedTimer started;
    qint64 limit = 0;
    bool expired = false;

    // Called by SQLite during a statement; a nonzero return interrupts it. Once set, expired stays
    // true, so every later statement on this connection is interrupted at once.
    static int check(void *state)
    {
        auto *d = static_cast<Deadline *>(state);
        if (d->started.elapsed() > d->limit)
            d->expired = true;
        return d->expired ? 1 : 0;
    }
};

namespace {

sqlite3 *handleOf(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // Only the SQLite driver yields a usable handle. With any other driver this gives nullptr, and
    // the time limit and collation lookups quietly do nothing.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

LazyDbConnection::LazyDbConnection(QString path, DbConnection::Mode mode)
    : m_path(std::move(path))
    , m_mode(mode)
{
}

DbConnection &LazyDbConnection::connection()
{
    // Opened on the first call. If the open throws, m_connection stays empty and the next call
    // tries again.
    if (!m_connection)
        m_connection = std::make_unique<DbConnection>(m_path, m_mode);
    return *m_connection;
}

DbConnection::DbConnection(const QString &path, Mode mode)
    : m_path(path)
    , m_name(nextConnectionName())
{
    // Checked before opening, since a read-write SQLite open would otherwise create an empty file
    // at a missing path.
    if (!QFileInfo(path).isFile())
        throw AppError(ErrorNumber::DatabaseProvider, QStringLiteral("Could not find file '%1'.").arg(path),
                       QStringLiteral("Quarnel database"));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        // The handle is dropped before removeDatabase, because Qt warns when a connection is
        // removed while a handle to it is still held.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(error, path);
    }
    // A file that is not a database opens fine and fails on first use: find out now.
    QSqlQuery probe(m_db);
    // sqlite_master is read once so that a file that is not a database fails here, with the path
    // as context, rather than on first use.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError error = probe.lastError();
        // The probe is released before closing so that no query is left on the connection being
        // removed.
        probe = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(error, path);
    }
}

void DbConnection::setTimeLimit(int milliseconds)
{
    sqlite3 *handle = handleOf(m_db);
    if (!handle)
        return;
    // Zero or a negative value removes the handler and the deadline, so timeLimitReached() goes
    // back to false.
    if (milliseconds <= 0) {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        m_deadline.reset();
        return;
    }
    // The clock starts at this call, not per statement: one limit covers everything run afterwards
    // until it is reset.
    m_deadline = std::make_unique<Deadline>();
    m_deadline->limit = milliseconds;
    m_deadline->started.start();
    // Called every few thousand virtual-machine steps.
    sqlite3_progress_handler(handle, 4000, &Deadline::check, m_deadline.get());
}

bool DbConnection::timeLimitReached() const
{
    return m_deadline && m_deadline->expired;
}

DbConnection::~DbConnection()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlQuery DbConnection::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    // Rows can be read only once, in order, which spares the driver from keeping them.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        raise(query.lastError(), sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        // An interrupted statement is reported as too slow, naming the file and the SQL, instead
        // of with SQLite's own interruption text.
        if (m_deadline && m_deadline->expired)
            throw AppError::database(QStringLiteral("The database %1 took too long to answer (%2)").arg(m_path, sql));
        raise(query.lastError(), sql);
    }
    return query;
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
    // No row gives a null QVariant, not an error.
    if (!query.next())
        return QVariant();
    return query.value(0);
}

QStringList DbConnection::tables()
{
    QStringList names;
    QSqlQuery query = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (query.next())
        names << query.value(0).toString();
    return names;
}

bool DbConnection::hasTable(const QString &name)
{
    // Compared in upper case, so "parts" finds a table named "Parts".
    const QString wanted = name.toUpper();
    for (const QString &table : tables()) {
        if (table.toUpper() == wanted)
            return true;
    }
    return false;
}

void DbConnection::transaction()
{
    if (!m_db.transaction())
        raise(m_db.lastError(), QStringLiteral("BEGIN"));
}

void DbConnection::commit()
{
    if (!m_db.commit())
        raise(m_db.lastError(), QStringLiteral("COMMIT"));
}

void DbConnection::rollback()
{
    // Failure is ignored, so this can run during cleanup after another error without raising a
    // second one.
    m_db.rollback();
}

namespace Database {

bool TestPresenceTable(const QString &path, const QString &table)
{
    bool found = false;
    // A missing file gives false with no report. A file that cannot be opened as a database is
    // reported by the trap and also gives false.
    if (!QFileInfo(path).isFile())
        return false;
    ErrorTrap::guard({ErrorTrap::Style::Bracketed, QStringLiteral("GestionDb"), QStringLiteral("TestPresenceTable")},
                     [&] {
                         DbConnection connection(path, DbConnection::Mode::ReadOnly);
                         found = connection.hasTable(table);
                     });
    return found;
}

qint16 readVersionReference(const QString &path)
{
    // The read-only connection is closed when it goes out of scope on return, and also when an
    // error is thrown.
    DbConnection connection(path, DbConnection::Mode::ReadOnly);
    return readVersionReference(connection);
}

qint16 readVersionReference(DbConnection &connection)
{
    // typeof tells a null, an integer, text and a blob apart; only the first row of Password is
    // read, and no row raises 3021.
    QSqlQuery q = connection.exec(QStringLiteral("SELECT typeof([VersionReference]), [VersionReference] FROM [Password]"));
    if (!q.next())
        throw AppError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."),
                       QStringLiteral("Quarnel database"));
    const QString type = q.value(0).toString();
    const QVariant value = q.value(1);
    if (type == QLatin1String("null"))
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    bool whole = false;
    const qlonglong number = value.toLongLong(&whole);
    // Only integer storage in 0..32767 fits qint16. Text "12", the real 12.5 and the integer 40000
    // are all rejected. The message shows up to 40 characters of the value, or "data" for a blob.
    if (type != QLatin1String("integer") || !whole || number < 0 || number > 32767)
        throw AppError(ErrorNumber::TypeMismatch,
                       QStringLiteral("%1 holds no valid data version (VersionReference is %2 %3)")
                           .arg(QDir::toNativeSeparators(connection.path()), type,
                                type == QLatin1String("blob") ? QStringLiteral("data") : value.toString().left(40)),
                       QStringLiteral("Quarnel database"));
    return qint16(number);
}

QStringList sideFiles(const QString &path)
{
    // The rollback journal, write-ahead log and shared-memory names SQLite places beside a
    // database.
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool hasJournal(const QString &path)
{
    // A missing side file has size 0, so only a journal or log file that exists with content
    // counts.
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0 || QFileInfo(path + QStringLiteral("-wal")).size() > 0;
}

QString fromJetSql(const QString &sql)
{
    QString out = sql;
    // Jet's "DELETE * FROM" becomes "DELETE FROM"; the word boundaries keep it from matching
    // inside other identifiers.
    static const QRegularExpression deleteStar(QStringLiteral("\\bDELETE\\s+\\*\\s+FROM\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    out.replace(deleteStar, QStringLiteral("DELETE FROM"));
    static const QRegularExpression top(QStringLiteral("^\\s*SELECT\\s+TOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Only a TOP at the very start is rewritten. "SELECT TOP 5 a FROM t;" becomes "SELECT a FROM t
    // LIMIT 5", with trailing semicolons and spaces removed first so the LIMIT lands inside the
    // statement.
    const QRegularExpressionMatch m = top.match(out);
    if (m.hasMatch()) {
        const QString n = m.captured(1);
        out = QStringLiteral("SELECT ") + out.mid(m.capturedEnd());
        while (out.endsWith(QLatin1Char(';')) || out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        out += QStringLiteral(" LIMIT ") + n;
    }
    return out;
}

QString quoteName(const QString &name)
{
    QString escaped = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString columnCollation(QSqlDatabase &db, const QString &table, const QString &column)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return {};
    const char *collation = nullptr;
    // Gives the column's declared collation in upper case, such as "NOCASE". An unknown table or
    // column, a failed lookup or a non-SQLite driver all give an empty string.
    if (sqlite3_table_column_metadata(handle, "main", table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || !collation)
        return {};
    return QString::fromUtf8(collation).toUpper();
}

void releaseFile(const QString &path)
{
    // Every Qt connection whose file has the same absolute path is closed but stays registered, so
    // its name remains valid.
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Passing false keeps database() from reopening a connection that is closed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (QFileInfo(db.databaseName()).absoluteFilePath() == canonical) {
            db.close();
        }
    }
}

} // namespace Database
