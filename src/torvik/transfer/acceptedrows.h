#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

class DbConnection;

// The rows of one table that the controller accepted during a programming
// step, as they were read and sent. Their to-write flags (Twr) are cleared
// together once the step's sending is over, in one short transaction that
// no window event can enter. A flag is cleared only where the row still
// holds every value it held when it was read: a row changed meanwhile (an
// edit that ran while the step let window events run) keeps its flag, so
// that the next changed-only transfer sends what is stored now.
class AcceptedRows
{
public:
    // keyField: the record's field that holds the row's key, when it is
    // not keyColumn itself (an alias of rowid, say); it is not compared.
    AcceptedRows(QString table, QString keyColumn, QString keyField = {});

    void add(const QSqlRecord &row) { m_rows.append(row); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Clears the flags of the unchanged rows and forgets every row.
    void clearFlags(DbConnection &db);

private:
    QString m_table;
    QString m_keyColumn;
    QString m_keyField;
    QList<QSqlRecord> m_rows;
};
