/*
 * Builds release-note database files for tests and reads values back from them, using its own
 * table layout rather than the program's. `write` swaps the file at a path for an empty one. It
 * then creates each table whose list in `Tables` is set and fills it, all in one transaction.
 * `note` and `Row` supply the rows to insert. `numbers` and `value` reopen the file read-only, so
 * a test can check what a merge or a toggle left behind.
 */
#pragma once

#include "common/database.h"

#include <QFile>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>

// Release-note files for tests, written with the column layout of the
// shipped file, independently of the program's own table creation.
namespace NotesFixture {

// One stored note. Only numero and fr must be given; every other field defaults to an unseen
// (Visible 1) public note of release 3.0-07, and PL stays NULL. A null QVariant is written as SQL
// NULL, which tests keep apart from an empty string.
struct Row
{
    qint64 numero;
    QVariant fr;
    QVariant en = QVariant();
    QVariant al = QVariant();
    QVariant nl = QVariant();
    QVariant visible = 1;
    QVariant usage = QStringLiteral("Public");
    QVariant pl = QVariant();
    QVariant release = QStringLiteral("3.0-07");
    QVariant date = QStringLiteral("14/12/2026");
};

// A note with the same text in every language, tagged by language.
inline Row note(qint64 numero, const QString &text, QVariant visible = 1,
                QVariant usage = QStringLiteral("Public"))
{
    // For example, note(3, "c") gives FR "FR c", EN "EN c", AL "AL c" and NL "NL c", leaving PL
    // null, so a test can tell which language column a value came from.
    Row r{numero, QStringLiteral("FR ") + text};
    r.en = QStringLiteral("EN ") + text;
    r.al = QStringLiteral("AL ") + text;
    r.nl = QStringLiteral("NL ") + text;
    r.visible = visible;
    r.usage = usage;
    return r;
}

inline void createTable(DbConnection &c, const QString &table)
{
    // N° is an autoincrement key, so rows are numbered in insertion order; Numero is the note's
    // own number and may repeat, skip values or be negative.
    c.exec(QStringLiteral("CREATE TABLE [%1] ([N°] INTEGER PRIMARY KEY AUTOINCREMENT, [Numero] INTEGER,"
                          " [Release] VARCHAR(255), [DateRelease] VARCHAR(255), [FR] LONGTEXT, [NL] LONGTEXT,"
                          " [EN] LONGTEXT, [AL] LONGTEXT, [PL] LONGTEXT, [Usage] VARCHAR(255), [Visible] TINYINT)")
               .arg(table));
}

inline void insert(DbConnection &c, const QString &table, const QList<Row> &rows)
{
    // Values are bound by position, so their order must follow the column list, where NL comes
    // before EN.
    for (const Row &r : rows)
        c.exec(QStringLiteral("INSERT INTO [%1] ([Numero], [Release], [DateRelease], [FR], [NL], [EN], [AL], [PL],"
                              " [Usage], [Visible]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(table),
               {r.numero, r.release, r.date, r.fr, r.nl, r.en, r.al, r.pl, r.usage, r.visible});
}

struct Tables
{
    // By default both tables are created empty; a nullopt member leaves that table out of the file
    // entirely.
    std::optional<QList<Row>> news = QList<Row>();
    std::optional<QList<Row>> bugs = QList<Row>(); // nullopt: the file lacks the table
};

inline void write(const QString &path, const Tables &tables)
{
    // Removing the old file first means neither table exists yet, so `createTable` never meets a
    // table left by an earlier write.
    QFile::remove(path);
    QFile f(path);
    f.open(QIODevice::WriteOnly); // an empty file is an empty database
    f.close();
    DbConnection c(path);
    // Both tables and all their rows go in together, so the file is only ever read once it is
    // complete.
    c.inTransaction([&] {
        if (tables.news) {
            createTable(c, QStringLiteral("SebrinEvoNew"));
            insert(c, QStringLiteral("SebrinEvoNew"), *tables.news);
        }
        if (tables.bugs) {
            createTable(c, QStringLiteral("SebrinEvoBug"));
            insert(c, QStringLiteral("SebrinEvoBug"), *tables.bugs);
        }
    });
}

// Numero of every row, in storage order.
inline QList<qint64> numbers(const QString &path, const QString &table)
{
    DbConnection c(path, DbConnection::Mode::ReadOnly);
    // Ordering by N° returns insertion order, so a test can see that merged notes were appended
    // after the rows already there.
    QSqlQuery q = c.exec(QStringLiteral("SELECT [Numero] FROM [%1] ORDER BY [N°]").arg(table));
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

inline QVariant value(const QString &path, const QString &table, qint64 numero, const QString &column)
{
    DbConnection c(path, DbConnection::Mode::ReadOnly);
    // Column and table are spliced in as identifiers, while the note number is bound as a
    // parameter.
    return c.scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE [Numero] = ?").arg(column, table), {numero});
}

} // namespace NotesFixture
