#include "common/database.h"

#include "common/apperror.h"
#include "common/errortrap.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quarnel-db-%1").arg(++counter);
}

[[noreturn]] void raise(const QSqlError &error, const QString &context)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    if (!context.isEmpty())
        text += QStringLiteral(" (") + context + QLatin1Char(')');
    throw AppError::database(text);
}

} // namespace

DbConnection::DbConnection(const QString &path, Mode mode)
    : m_path(path)
    , m_name(nextConnectionName())
{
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
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(error, path);
    }
    // A file that is not a database opens fine and fails on first use: find out now.
    QSqlQuery probe(m_db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QSqlError error = probe.lastError();
        probe = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(error, path);
    }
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
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        raise(query.lastError(), sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        raise(query.lastError(), sql);
    return query;
}

QVariant DbConnection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = exec(sql, values);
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
    m_db.rollback();
}

namespace Database {

bool TestPresenceTable(const QString &path, const QString &table)
{
    bool found = false;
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
    DbConnection connection(path, DbConnection::Mode::ReadOnly);
    const QVariant value = connection.scalar(QStringLiteral("SELECT [VersionReference] FROM [Password]"));
    if (!value.isValid())
        throw AppError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."),
                       QStringLiteral("Quarnel database"));
    if (value.isNull())
        throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return qint16(value.toInt());
}

QString fromJetSql(const QString &sql)
{
    QString out = sql;
    static const QRegularExpression deleteStar(QStringLiteral("\\bDELETE\\s+\\*\\s+FROM\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    out.replace(deleteStar, QStringLiteral("DELETE FROM"));
    static const QRegularExpression top(QStringLiteral("^\\s*SELECT\\s+TOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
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
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void releaseFile(const QString &path)
{
    const QString canonical = QFileInfo(path).absoluteFilePath();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (QFileInfo(db.databaseName()).absoluteFilePath() == canonical) {
            db.close();
        }
    }
}

} // namespace Database
