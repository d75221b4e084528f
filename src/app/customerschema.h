#pragma once

#include <QHash>
#include <QString>

class DbConnection;

// The schema a customer file holds: the template's tables and their
// indexes, each exactly as the template defines it, and the backup copy
// (name + "_Tempo") that the audio windows make of a table. Anything else
// (a view, a trigger, a virtual table, a generated column, a constraint or
// a column the template does not have, a missing table) makes the file a
// foreign or hostile one: SQLite would run such definitions on every read
// or write, beyond what any time limit can stop.
class CustomerSchema
{
public:
    // One object of a schema as sqlite_master lists it.
    struct Object
    {
        QString type;
        QString name;
        QString table;
        QString sql;
        bool hasSql = false;
    };

    // The schema of the template at path, read once and again only when
    // the file changes. AppError when the template cannot be read.
    static const CustomerSchema &ofTemplate(const QString &path);

    // What the database on connection holds; reads only sqlite_master,
    // which runs none of the definitions.
    static QHash<QString, Object> read(DbConnection &connection);

    // True when every object of file is one the template allows and every
    // object of the template is there.
    bool matches(const QHash<QString, Object> &file) const;
    // True when the file's table of that name is the template's.
    bool sameTable(const QHash<QString, Object> &file, const QString &table) const;

private:
    QHash<QString, Object> m_required; // by key(): the template's own objects
    QHash<QString, Object> m_backups;  // the backup copies the program may leave
};
