#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class DbConnection;

// The structure of a customer database as SQLite reports it: its tables
// with their columns (name, declared type, not-null, default, place in the
// key, collation) and their indexes (columns, order, collation, uniqueness). Two files
// whose statements differ only in layout or comments have the same
// structure.
//
// Reading it also lists what a file must never hold, at any data version:
// views, triggers, virtual tables, generated columns, CHECK constraints,
// indexes on expressions and partial indexes. SQLite runs such definitions
// on reads, writes or its integrity check, beyond what any time limit can
// stop in time.
class CustomerSchema
{
public:
    struct Column
    {
        QString name;
        QString type;
        bool notNull = false;
        bool hasDefault = false;
        QString defaultValue;
        int keyPosition = 0; // 0: not in the primary key
        QString collation;
    };

    struct Table
    {
        QString name;
        QList<Column> columns;
        bool withoutRowid = false;
        bool strict = false;
    };

    struct Index
    {
        QString name;
        QString table;
        bool unique = false;
        QString origin; // "c" CREATE INDEX, "u" UNIQUE constraint, "pk" primary key
        QStringList key; // per key column: name, order and collation
    };

    struct Structure
    {
        QHash<QString, Table> tables;  // by lower-case name
        QHash<QString, Index> indexes; // by lower-case name
        // The objects that run code or cost unbounded time when read.
        QStringList runningCode;
    };

    // The schema of the template at path, read once and again only when
    // the file changes. AppError when the template cannot be read.
    static const CustomerSchema &ofTemplate(const QString &path);

    // What the database holds. Reads only what SQLite keeps of the schema,
    // which runs none of the definitions. AppError when the file cannot be
    // read.
    static Structure read(DbConnection &connection);
    static Structure read(QSqlDatabase &db);

    // True when every table and index of the file is the template's, or
    // the backup copy the audio windows make of a template table (name +
    // "_Tempo"), and every table and index of the template is there.
    bool matches(const Structure &file) const;

    // The template's table of that name, case-blind; nullptr when it has none.
    const Table *table(const QString &name) const;

private:
    Structure m_required;
    QHash<QString, Table> m_backups; // by lower-case name
};
