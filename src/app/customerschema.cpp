#include "app/customerschema.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/filestamp.h"

#include <QAtomicInteger>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// This is the key of every hash of a Structure and of each lookup into them, so "Clients" and
// "CLIENTS" meet under "clients".
QString keyOf(const QString &name)
{
    return name.toLower();
}

// Prepares sql, binds the values in order to its ? marks and runs it, throwing AppError with the
// driver's text on either failure; it is forward-only, as the callers here read the rows once.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AppError::database(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw AppError::database(q.lastError().text());
    return q;
}

// A declared type or a default as SQLite keeps it, without the layout: the
// blanks outside quotes dropped and the rest in upper case, quoted texts
// kept as they are.
QString compact(const QString &text)
{
    QString out;
    QChar quote;
    // For example, varchar( 10 ) becomes VARCHAR(10) and 'a b' stays 'a b'; a doubled quote inside
    // a text closes and reopens it, which copies the same characters.
    for (const QChar c : text) {
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (!c.isSpace()) {
            out += c.toUpper();
        }
    }
    return out;
}

// True when the CREATE TABLE statement holds a CHECK constraint: the
// keyword outside comments, texts and quoted names (a bare CHECK is always
// the keyword, SQLite does not take it as a name).
bool hasCheckConstraint(const QString &sql)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Skips line comments, block comments and quoted parts and compares whole words, so a column
    // named check_date is not taken for the keyword; an unclosed comment or quote ends the scan.
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            i = end < 0 ? n : end + 1; // a doubled quote reads as two quoted parts: same result
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const qsizetype start = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_') || sql.at(i) == QLatin1Char('$')))
                ++i;
            if (QStringView(sql).mid(start, i - start).compare(QLatin1String("check"), Qt::CaseInsensitive) == 0)
                return true;
        } else {
            ++i;
        }
    }
    return false;
}

bool isVirtual(const QString &sql)
{
    // SQLite keeps the statement's first keywords in upper case, one blank apart.
    return sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive);
}

void readTable(QSqlDatabase &db, CustomerSchema::Structure &s, const QString &name, const QString &sql)
{
    if (isVirtual(sql)) {
        s.runningCode << name;
        return;
    }
    // A table with CHECK is listed and still read in full, so its structure is compared as well.
    if (hasCheckConstraint(sql))
        s.runningCode << name;
    CustomerSchema::Table table;
    table.name = name;
    QSqlQuery columns = run(
        db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)"), {name});
    while (columns.next()) {
        const int hidden = columns.value(5).toInt();
        if (hidden != 0) {
            // A generated column (2 virtual, 3 stored), computed on reads or writes.
            s.runningCode << name + QLatin1Char('.') + columns.value(0).toString();
            continue;
        }
        CustomerSchema::Column column;
        column.name = columns.value(0).toString();
        column.type = compact(columns.value(1).toString());
        column.notNull = columns.value(2).toInt() != 0;
        // dflt_value is NULL when no default is declared; its compacted text is what sameColumn
        // compares.
        column.hasDefault = !columns.value(3).isNull();
        column.defaultValue = compact(columns.value(3).toString());
        column.keyPosition = columns.value(4).toInt();
        column.collation = Database::columnCollation(db, name, column.name);
        table.columns << column;
    }
    QSqlQuery kind = run(db, QStringLiteral("SELECT wr, strict FROM pragma_table_list(?)"), {name});
    // With no row, both flags stay false.
    if (kind.next()) {
        table.withoutRowid = kind.value(0).toInt() != 0;
        table.strict = kind.value(1).toInt() != 0;
    }
    QSqlQuery indexes =
        run(db, QStringLiteral("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)"), {name});
    while (indexes.next()) {
        CustomerSchema::Index index;
        index.name = indexes.value(0).toString();
        index.table = name;
        index.unique = indexes.value(1).toInt() != 0;
        index.origin = indexes.value(2).toString();
        if (indexes.value(3).toInt() != 0)
            s.runningCode << index.name; // its WHERE clause runs on every write
        // key = 1 keeps the columns of the index's key and leaves out the row columns SQLite
        // appends to every index.
        QSqlQuery key = run(db, QStringLiteral("SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 "
                                               "ORDER BY seqno"),
                            {index.name});
        while (key.next()) {
            if (key.value(0).toInt() == -2) {
                s.runningCode << index.name; // an expression, computed for every row
                continue;
            }
            // Each entry reads like "code DESC COLLATE NOCASE", so order and collation take part
            // in sameIndex.
            index.key << keyOf(key.value(1).toString()) + (key.value(2).toInt() ? QStringLiteral(" DESC") : QString())
                             + QStringLiteral(" COLLATE ") + key.value(3).toString().toUpper();
        }
        // An index on an expression is still stored, with only its column parts in key.
        s.indexes.insert(keyOf(index.name), index);
    }
    s.tables.insert(keyOf(name), table);
}

bool sameColumn(const CustomerSchema::Column &a, const CustomerSchema::Column &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.type == b.type && a.notNull == b.notNull
           && a.hasDefault == b.hasDefault && a.defaultValue == b.defaultValue && a.keyPosition == b.keyPosition
           && a.collation == b.collation;
}

bool sameTable(const CustomerSchema::Table &a, const CustomerSchema::Table &b)
{
    // Columns are compared position by position, so the same columns in another order make a
    // different table; table names are not compared, as the hash keys already paired them.
    if (a.withoutRowid != b.withoutRowid || a.strict != b.strict || a.columns.size() != b.columns.size())
        return false;
    for (qsizetype i = 0; i < a.columns.size(); ++i) {
        if (!sameColumn(a.columns.at(i), b.columns.at(i)))
            return false;
    }
    return true;
}

bool sameIndex(const CustomerSchema::Index &a, const CustomerSchema::Index &b)
{
    // The index name is left out for the same reason, and key lists must agree in order.
    return a.table.compare(b.table, Qt::CaseInsensitive) == 0 && a.unique == b.unique && a.origin == b.origin
           && a.key == b.key;
}

// Names such as sqlite_sequence belong to SQLite, which refuses to create tables under them, so
// backupsOf skips them.
bool isInternal(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The tables SQLite makes for "CREATE TABLE <name>_Tempo AS SELECT * FROM
// <name>" on each of the template's tables: made in a database in memory
// from the template's own statements.
QHash<QString, CustomerSchema::Table> backupsOf(QSqlDatabase &templateDb, const CustomerSchema::Structure &required)
{
    // Each call gets a new connection name, since Qt keeps connections by name and addDatabase
    // under a name in use would replace that connection.
    static QAtomicInteger<quint64> counter;
    const QString name = QStringLiteral("quarnel-schema-%1").arg(++counter);
    QHash<QString, CustomerSchema::Table> backups;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw AppError::database(db.lastError().text());
        {
            // The template's own CREATE TABLE statements rebuild its tables, empty, in memory;
            // SQLite's internal tables are left out, as their statements cannot be run.
            QSqlQuery statements =
                run(templateDb, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
            QStringList made;
            while (statements.next())
                made << statements.value(0).toString();
            for (const QString &sql : made)
                run(db, sql);
            for (const CustomerSchema::Table &t : required.tables) {
                if (isInternal(t.name))
                    continue;
                // For example, a template table Clients gives Clients_Tempo, whose columns are the
                // ones SQLite itself makes for CREATE TABLE AS, which is why they are read back
                // rather than copied from the template.
                run(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                            .arg(Database::quoteName(t.name + QStringLiteral("_Tempo")), Database::quoteName(t.name)));
            }
            const CustomerSchema::Structure all = CustomerSchema::read(db);
            // Each table in memory that is not a template table is one of the copies, under a key
            // such as clients_tempo.
            for (auto it = all.tables.begin(); it != all.tables.end(); ++it) {
                if (!required.tables.contains(it.key()))
                    backups.insert(it.key(), it.value());
            }
        }
        // The database and query objects end within these scopes before removeDatabase, which
        // expects the connection to be out of use.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return backups;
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
    // A path that is not a file is read again at every call; otherwise only a change of path or of
    // its FileStamp causes a new read.
    if (!stamp.isFile() || path != last.path || stamp != last.stamp) {
        // Built apart and moved in only at the end: when reading throws AppError, last keeps the
        // schema read before.
        Read now{path, stamp, {}};
        {
            DbConnection connection(path, DbConnection::Mode::ReadOnly);
            now.schema.m_required = read(connection);
            now.schema.m_backups = backupsOf(connection.db(), now.schema.m_required);
        }
        Database::releaseFile(path);
        last = std::move(now);
    }
    // Every call returns the same static object, so a read for another path changes what an
    // earlier returned reference shows.
    return last.schema;
}

CustomerSchema::Structure CustomerSchema::read(DbConnection &connection)
{
    return read(connection.db());
}

CustomerSchema::Structure CustomerSchema::read(QSqlDatabase &db)
{
    Structure s;
    QSqlQuery objects = run(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
    QList<std::pair<QString, QString>> tables;
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        if (type == QLatin1String("table"))
            tables.append({name, objects.value(2).toString()});
        else if (type == QLatin1String("view") || type == QLatin1String("trigger"))
            s.runningCode << name;
    }
    // Ends the query over sqlite_master before readTable runs its own queries on the same
    // connection.
    objects = QSqlQuery();
    for (const auto &[name, sql] : tables)
        readTable(db, s, name, sql);
    return s;
}

bool CustomerSchema::matches(const Structure &file) const
{
    // Each file table must be a template table or a backup copy with the same structure; copies
    // may be missing, template tables may not.
    for (auto it = file.tables.begin(); it != file.tables.end(); ++it) {
        const auto required = m_required.tables.constFind(it.key());
        if (required != m_required.tables.constEnd()) {
            if (!sameTable(*required, it.value()))
                return false;
            continue;
        }
        const auto backup = m_backups.constFind(it.key());
        if (backup == m_backups.constEnd() || !sameTable(*backup, it.value()))
            return false;
    }
    for (auto it = m_required.tables.begin(); it != m_required.tables.end(); ++it) {
        if (!file.tables.contains(it.key()))
            return false;
    }
    // Indexes have no backup case, so an index on a _Tempo copy fails the match.
    for (auto it = file.indexes.begin(); it != file.indexes.end(); ++it) {
        const auto required = m_required.indexes.constFind(it.key());
        if (required == m_required.indexes.constEnd() || !sameIndex(*required, it.value()))
            return false;
    }
    for (auto it = m_required.indexes.begin(); it != m_required.indexes.end(); ++it) {
        if (!file.indexes.contains(it.key()))
            return false;
    }
    return true;
}

const CustomerSchema::Table *CustomerSchema::table(const QString &name) const
{
    // Only m_required is searched, so a backup copy's name gives nullptr.
    const auto it = m_required.tables.constFind(keyOf(name));
    return it == m_required.tables.constEnd() ? nullptr : &*it;
}
