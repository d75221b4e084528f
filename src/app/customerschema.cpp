#include "app/customerschema.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/filestamp.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString keyOf(const QString &name)
{
    return name.toLower();
}

QHash<QString, CustomerSchema::Object> readObjects(QSqlQuery &&query)
{
    QHash<QString, CustomerSchema::Object> objects;
    while (query.next()) {
        CustomerSchema::Object o{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                 query.value(3).toString(), !query.value(3).isNull()};
        objects.insert(keyOf(o.name), o);
    }
    return objects;
}

const QString SchemaQuery = QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master");

bool isInternal(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The definitions SQLite writes for "CREATE TABLE <name>_Tempo AS SELECT *
// FROM <name>" on each of the template's tables: made in a database in
// memory, since the text is SQLite's own.
QHash<QString, CustomerSchema::Object> backupsOf(const QHash<QString, CustomerSchema::Object> &required)
{
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("quarnel-schema-%1").arg(++counter);
    QHash<QString, CustomerSchema::Object> backups;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw AppError::database(db.lastError().text());
        QSqlQuery q(db);
        for (const CustomerSchema::Object &o : required) {
            if (o.type == QLatin1String("table") && !isInternal(o.name) && !q.exec(o.sql))
                throw AppError::database(q.lastError().text());
        }
        for (const CustomerSchema::Object &o : required) {
            if (o.type != QLatin1String("table") || isInternal(o.name))
                continue;
            if (!q.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                            .arg(Database::quoteName(o.name + QStringLiteral("_Tempo")), Database::quoteName(o.name))))
                throw AppError::database(q.lastError().text());
        }
        QSqlQuery all(db);
        if (!all.exec(SchemaQuery))
            throw AppError::database(all.lastError().text());
        const QHash<QString, CustomerSchema::Object> made = readObjects(std::move(all));
        for (auto it = made.begin(); it != made.end(); ++it) {
            if (!required.contains(it.key()))
                backups.insert(it.key(), it.value());
        }
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return backups;
}

bool sameObject(const CustomerSchema::Object &a, const CustomerSchema::Object &b)
{
    return a.type == b.type && a.name.compare(b.name, Qt::CaseInsensitive) == 0
           && a.table.compare(b.table, Qt::CaseInsensitive) == 0 && a.hasSql == b.hasSql && a.sql == b.sql;
}

} // namespace

const CustomerSchema &CustomerSchema::ofTemplate(const QString &path)
{
    struct Read
    {
        QString path;
        FileStamp stamp;
        CustomerSchema schema;
    };
    static Read last;
    const FileStamp stamp = FileStamp::of(path);
    if (!stamp.isFile() || path != last.path || stamp != last.stamp) {
        Read now{path, stamp, {}};
        {
            DbConnection connection(path, DbConnection::Mode::ReadOnly);
            now.schema.m_required = read(connection);
        }
        Database::releaseFile(path);
        now.schema.m_backups = backupsOf(now.schema.m_required);
        last = std::move(now);
    }
    return last.schema;
}

QHash<QString, CustomerSchema::Object> CustomerSchema::read(DbConnection &connection)
{
    return readObjects(connection.exec(SchemaQuery));
}

bool CustomerSchema::matches(const QHash<QString, Object> &file) const
{
    for (auto it = file.begin(); it != file.end(); ++it) {
        const auto required = m_required.constFind(it.key());
        if (required != m_required.constEnd()) {
            if (!sameObject(*required, it.value()))
                return false;
            continue;
        }
        const auto backup = m_backups.constFind(it.key());
        if (backup == m_backups.constEnd() || !sameObject(*backup, it.value()))
            return false;
    }
    for (auto it = m_required.begin(); it != m_required.end(); ++it) {
        if (!file.contains(it.key()))
            return false;
    }
    return true;
}

bool CustomerSchema::sameTable(const QHash<QString, Object> &file, const QString &table) const
{
    const auto required = m_required.constFind(keyOf(table));
    const auto present = file.constFind(keyOf(table));
    return required != m_required.constEnd() && present != file.constEnd() && sameObject(*required, *present);
}
