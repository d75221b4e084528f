// Builds a database file from reviewable text sources:
//   quarnel_mkdb OUT [--sql FILE]... [--tsv FILE TABLE]...
// SQL files run statement by statement; a TSV file's first line names the
// columns, each further line is one row (escapes \t \n \r \\, \N for NULL,
// lines starting with # are comments). The file is written under a scratch
// name and renamed, so a failed run never leaves a half-built database.

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

namespace {

// Prints the message with the tool's prefix and exits with status 1; as this happens before commit
// and rename, a failure leaves only the scratch file, never OUT.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "quarnel_mkdb: %s\n", qPrintable(message));
    std::exit(1);
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Splits on semicolons outside quotes, brackets and comments.
QStringList splitStatements(const QString &sql)
{
    QStringList statements;
    QString current;
    QChar quote;
    // While quote holds a closing character, every character is copied verbatim and semicolons do
    // not split; e.g. "INSERT INTO t VALUES ('a;b'); SELECT 1" yields two statements with 'a;b'
    // intact.
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                // A doubled quote, as in 'it''s', is an escaped quote: both characters are copied
                // and the string stays open. For bracketed names the first ] always closes.
                if (i + 1 < sql.size() && sql.at(i + 1) == quote && quote != QLatin1Char(']')) {
                    current += sql.at(++i);
                } else {
                    quote = QChar();
                }
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops on the newline without consuming it; the loop's ++i then skips it, and the
            // appended newline keeps the tokens on either side of the comment apart.
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QVariant unescape(const QString &field)
{
    // Only a whole field of \N means NULL, bound through a null string-typed QVariant; inside
    // longer text, as in "x\Ny", it decodes to a plain N.
    if (field == QLatin1String("\\N"))
        return QVariant(QMetaType::fromType<QString>());
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar n = field.at(++i);
            if (n == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (n == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (n == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else
                out += n;
        } else {
            out += c;
        }
    }
    return out;
}

void runSql(QSqlDatabase &db, const QString &path)
{
    for (const QString &statement : splitStatements(readText(path))) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            fail(QStringLiteral("%1: %2\n  in: %3").arg(path, query.lastError().text(), statement.left(200)));
    }
}

void importTsv(QSqlDatabase &db, const QString &path, const QString &table)
{
    const QStringList lines = readText(path).split(QLatin1Char('\n'));
    QStringList columns;
    QSqlQuery insert(db);
    // Counts every physical line, skipped ones included, so error messages name the real line in
    // the file.
    int lineNumber = 0;
    for (QString line : lines) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The first line that is neither blank nor a comment is the header; its names are
        // double-quoted and the INSERT is prepared once, then reused for every row with positional
        // bindings.
        if (columns.isEmpty()) {
            columns = fields;
            QStringList quoted, marks;
            for (const QString &c : columns) {
                quoted << QLatin1Char('"') + c + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            if (!insert.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
                fail(QStringLiteral("%1: %2").arg(path, insert.lastError().text()));
            continue;
        }
        // E.g. a header "id\tname" with a row "7" fails with "1 fields, expected 2".
        if (fields.size() != columns.size())
            fail(QStringLiteral("%1:%2: %3 fields, expected %4").arg(path).arg(lineNumber).arg(fields.size()).arg(columns.size()));
        for (int i = 0; i < fields.size(); ++i)
            insert.bindValue(i, unescape(fields.at(i)));
        if (!insert.exec())
            fail(QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(insert.lastError().text()));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        fail(QStringLiteral("usage: quarnel_mkdb OUT [--sql FILE]... [--tsv FILE TABLE]..."));
    const QString out = args.first();
    const QString scratch = out + QStringLiteral(".part");
    // Clears a scratch file left by an earlier failed run, which SQLite would otherwise reopen
    // with its old tables.
    QFile::remove(scratch);
    {
        // The block destroys db before removeDatabase, which needs the connection no longer in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mkdb"));
        db.setDatabaseName(scratch);
        if (!db.open())
            fail(db.lastError().text());
        db.transaction();
        for (int i = 1; i < args.size(); ++i) {
            // --sql takes one following argument and --tsv two; a flag lacking them, or any other
            // word, reaches the error branch.
            if (args.at(i) == QLatin1String("--sql") && i + 1 < args.size()) {
                runSql(db, args.at(++i));
            } else if (args.at(i) == QLatin1String("--tsv") && i + 2 < args.size()) {
                importTsv(db, args.at(i + 1), args.at(i + 2));
                i += 2;
            } else {
                fail(QStringLiteral("unexpected argument %1").arg(args.at(i)));
            }
        }
        if (!db.commit())
            fail(db.lastError().text());
        // Runs after the commit because SQLite refuses VACUUM inside a transaction; its result is
        // not checked.
        QSqlQuery(db).exec(QStringLiteral("VACUUM"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
    // The old output goes first because QFile::rename does not overwrite an existing file.
    QFile::remove(out);
    if (!QFile::rename(scratch, out))
        fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}
