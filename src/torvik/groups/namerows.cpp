/*
 * Reads and writes the Nom column of one table, row by row in the order of its key column. The
 * constructor keeps the keys in that order, so slot k of a names list pairs with the k-th key when
 * writeRow writes it back.
 */
#include "torvik/groups/namerows.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/nametext.h"
#include "torvik/structure/steprow.h"

#include <QSqlQuery>

NameRows::NameRows(DbConnection &db, QString table, QString keyColumn)
    : m_db(db)
    , m_table(std::move(table))
    , m_keyColumn(std::move(keyColumn))
{
    // Keys are read once, here; writeRow uses this snapshot.
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1")
                                   .arg(Database::quoteName(m_keyColumn), Database::quoteName(m_table)));
    while (rows.next())
        m_keys.append(rows.value(0));
}

void NameRows::read(QStringList &names, QList<bool> *read) const
{
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT [Nom] FROM %2 ORDER BY %1")
                                   .arg(Database::quoteName(m_keyColumn), Database::quoteName(m_table)));
    qsizetype k = 0;
    while (rows.next()) {
        // The caller sizes names; one row more than the list has slots throws instead of growing
        // the list.
        if (k >= names.size())
            throwBeyondSlots(k);
        names[k] = NameText::bounded(StepRow::toText(rows.value(0)));
        // Read flags are optional: a null pointer skips them, and rows beyond its size are not
        // flagged.
        if (read && k < read->size())
            (*read)[k] = true;
        ++k;
    }
}

void NameRows::throwBeyondSlots(qsizetype row) const
{
    // The message names the table and the first row index that has no slot.
    throw AppError(ErrorNumber::SubscriptOutOfRange,
                   QStringLiteral("Subscript out of range: %1 holds more than %2 rows").arg(m_table).arg(row));
}

void NameRows::writeRow(qsizetype row, const QString &name)
{
    // Name and key are passed as bound parameters; row must be a valid index into m_keys.
    m_db.exec(QStringLiteral("UPDATE %1 SET [Nom] = ? WHERE %2 = ?")
                  .arg(Database::quoteName(m_table), Database::quoteName(m_keyColumn)),
              {name, m_keys[row]});
}
