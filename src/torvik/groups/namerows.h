#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DbConnection;

// A table whose rows are told apart by their position in key order (the
// relay names, the terminal names): row k belongs to slot k. Reads and
// writes never go past the slots the caller has.
class NameRows
{
public:
    // Reads the keys of the table in ascending order.
    NameRows(DbConnection &db, QString table, QString keyColumn);

    qsizetype count() const { return m_keys.size(); }

    // Reads the Nom of row 0, 1, ... into names[0], names[1], ... and, when
    // given, sets read[k] for each row read. A Null name, or a row beyond
    // the last slot, stops the reading with AppError; the names read before
    // stay in names.
    void read(QStringList &names, QList<bool> *read = nullptr) const;

    // Writes names[k] into the Nom of row k, for every k that write(k)
    // accepts, each row on its own. A row beyond the last slot stops the
    // writing with AppError; the rows written before keep their new names.
    template<typename Accept>
    void write(const QStringList &names, Accept &&accept)
    {
        for (qsizetype k = 0; k < m_keys.size(); ++k) {
            if (k >= names.size())
                throwBeyondSlots(k);
            if (accept(k))
                writeRow(k, names[k]);
        }
    }

private:
    [[noreturn]] void throwBeyondSlots(qsizetype row) const;
    void writeRow(qsizetype row, const QString &name);

    DbConnection &m_db;
    QString m_table;
    QString m_keyColumn;
    QList<QVariant> m_keys;
};
