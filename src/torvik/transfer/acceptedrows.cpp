/*
 * Collects the accepted rows and clears their Twr flags in one transaction. Each update matches
 * its row by key and by every other column as it was read, so a row edited since the read keeps
 * its flag.
 */
#include "torvik/transfer/acceptedrows.h"

#include "common/database.h"

#include <QSqlField>
#include <QStringList>
#include <QVariantList>
#include <utility>

AcceptedRows::AcceptedRows(QString table, QString keyColumn, QString keyField)
    : m_table(std::move(table))
    , m_keyColumn(std::move(keyColumn))
    , m_keyField(keyField.isEmpty() ? m_keyColumn : std::move(keyField))
{
}

void AcceptedRows::clearFlags(DbConnection &db)
{
    // The list is emptied before the transaction runs, so the rows are forgotten even when the
    // transaction throws.
    const QList<QSqlRecord> rows = std::exchange(m_rows, {});
    if (rows.isEmpty())
        return;
    db.inTransaction([&] {
        for (const QSqlRecord &row : rows) {
            // The row as it was read, column by column (IS: a Null equals
            // a Null); the flag itself and a key alias are not compared.
            QStringList conditions{QStringLiteral("%1 = ?").arg(Database::quoteName(m_keyColumn))};
            // The key value comes from keyField, which may be an alias, while the condition names
            // the real key column.
            QVariantList values{row.value(m_keyField)};
            for (int i = 0; i < row.count(); ++i) {
                const QString name = row.fieldName(i);
                if (name.compare(QLatin1String("Twr"), Qt::CaseInsensitive) == 0
                    || (m_keyField != m_keyColumn && name == m_keyField))
                    continue;
                conditions << QStringLiteral("%1 IS ?").arg(Database::quoteName(name));
                values << row.value(i);
            }
            // The values are bound by position, in the same order in which the conditions were
            // built.
            db.exec(QStringLiteral("UPDATE %1 SET [Twr] = 0 WHERE %2")
                        .arg(Database::quoteName(m_table), conditions.join(QLatin1String(" AND "))),
                    values);
        }
    });
}
