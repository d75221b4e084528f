#include "customerfixture.h"

#include "common/database.h"
#include "testenvironment.h"
#include "common/zipfile.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace CustomerFixture {

namespace {

// What keeps the template at path from serving the tests ("" when usable).
QString templateProblem(const QString &path)
{
    if (!QFile::exists(path))
        return QStringLiteral("it does not exist");
    try {
        DbConnection c(path, DbConnection::Mode::ReadOnly);
        for (const char *t : {"Password", "Parts", "GroupeConfig", "QelAu_Qel", "QelAu_Nom", "QelAu_CommandeAudio"}) {
            if (!c.hasTable(QString::fromLatin1(t)))
                return QStringLiteral("table %1 is missing").arg(QString::fromLatin1(t));
        }
        return {};
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("it cannot be opened as a database");
    }
}

} // namespace

QString ensureTemplate(const TestEnvironment &env)
{
    const QString path = env.path("Reference.min");
    if (!QFile::exists(path))
        env.copyShipped("Reference.min");
    // A broken shipped template must fail the tests, never be replaced by a
    // stand-in that would hide it.
    const QString problem = templateProblem(path);
    if (!problem.isEmpty())
        qFatal("The shipped template Reference.min (from %s) cannot serve the tests: %s",
               qPrintable(TestEnvironment::shippedFolder()), qPrintable(problem));
    return path;
}

void setVersion(const QString &database, int version)
{
    DbConnection c(database);
    c.exec("UPDATE [Password] SET [VersionReference] = ?", {version});
}

int version(const QString &database)
{
    return Database::readVersionReference(database);
}

void addQelModule(const QString &database, int address, const QString &prefix)
{
    DbConnection c(database);
    c.inTransaction([&] {
        c.exec("INSERT INTO [QelAu_Qel] ([AdresseQel], [NomQel]) VALUES (?, ?)", {address, prefix});
        for (int i = 1; i <= 4; ++i) {
            c.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) VALUES (?, 'Input', ?, ?)",
                   {address, QString("%1 in %2").arg(prefix).arg(i), i});
            c.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) VALUES (?, 'Output', ?, ?)",
                   {address, QString("%1 out %2").arg(prefix).arg(i), i});
        }
        for (int n = 1; n <= 100; ++n)
            c.exec("INSERT INTO [QelAu_CommandeAudio] ([AdresseQel], [NumCommande], [NomCommande], [Twr]) "
                   "VALUES (?, ?, ?, 1)",
                   {address, n, QString("%1 cmd %2").arg(prefix).arg(n)});
    });
}

int rowCount(const QString &database, const QString &table)
{
    DbConnection c(database, DbConnection::Mode::ReadOnly);
    return c.scalar(QString("SELECT COUNT(*) FROM %1").arg(Database::quoteName(table))).toInt();
}

void mark(const QString &database, const QString &marker)
{
    DbConnection c(database);
    c.exec("UPDATE [Parts] SET [Nom] = ? WHERE [Parts] = 2", {marker});
}

QString markOf(const QString &database)
{
    try {
        DbConnection c(database, DbConnection::Mode::ReadOnly);
        return c.scalar("SELECT [Nom] FROM [Parts] WHERE [Parts] = 2").toString();
    } catch (...) {
        return QString();
    }
}

QString archiveMark(const QString &archive)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("x.mmi");
    if (!Zip::extractFirst(archive, out).ok())
        return QString();
    const QString marker = markOf(out);
    Database::releaseFile(out);
    return marker;
}

void crashDuringWrite(const QString &database)
{
    const QByteArray path = QFile::encodeName(database);
    const QString crashed = database + ".crashed";
    sqlite3 *db = nullptr;
    QVERIFY(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    auto run = [db](const char *sql) { QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK); };
    // A small page cache makes SQLite write changed pages into the file
    // before the commit, as it does for any large transaction.
    run("PRAGMA cache_size = 4");
    run("BEGIN IMMEDIATE");
    run("UPDATE [Parts] SET [Nom] = 'uncommitted' WHERE [Parts] = 2");
    run("CREATE TABLE [Bruit] ([Data] BLOB)");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO [Bruit] SELECT randomblob(400) FROM n");
    run("UPDATE [Parts] SET [Nom] = 'uncommitted' WHERE [Parts] = 2");
    // The state on disk at this moment is what a killed process leaves.
    QFile::remove(crashed);
    QFile::remove(crashed + "-journal");
    QVERIFY(QFile::exists(database + "-journal"));
    QVERIFY(QFile::copy(database, crashed));
    QVERIFY(QFile::copy(database + "-journal", crashed + "-journal"));
    run("ROLLBACK");
    sqlite3_close(db);
    QFile::remove(database);
    QVERIFY(QFile::rename(crashed, database));
    QVERIFY(QFile::rename(crashed + "-journal", database + "-journal"));
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void fillSteps(const QString &database)
{
    DbConnection c(database);
    QStringList columns;
    {
        QSqlQuery q = c.exec("PRAGMA table_info([Boucles])");
        while (q.next())
            columns << q.value(1).toString();
    }
    c.inTransaction([&] {
        for (int b = 1; b <= 254; ++b) {
            c.exec("UPDATE [Boucles] SET [Nom] = ?, [Fonction] = ?, [Remarques] = ?, [Twr] = 1 WHERE [Boucle] = ?",
                   {QString("%1").arg(quint64(0x1122334455660000ull) + quint64(b), 16, 16, QChar('0')).toUpper(),
                    b % 2 ? 8 : 16, QString("Commande %1").arg(b), b});
            for (const QString &column : columns) {
                if (column.startsWith("Jour") || column.startsWith("Nuit") || column.startsWith("ActivePart"))
                    c.exec(QString("UPDATE [Boucles] SET %1 = ? WHERE [Boucle] = ?").arg(Database::quoteName(column)),
                           {b % 7, b});
            }
        }
        if (c.hasTable("BoucleNumCmdTorvik")) {
            QSqlQuery q = c.exec("PRAGMA table_info([BoucleNumCmdTorvik])");
            QStringList cols;
            while (q.next())
                cols << q.value(1).toString();
            q = QSqlQuery();
            if (cols.contains("NumCommande") && cols.contains("NumBoucle"))
                c.exec("UPDATE [BoucleNumCmdTorvik] SET [NumCommande] = [NumBoucle]");
        }
    });
}

} // namespace CustomerFixture
