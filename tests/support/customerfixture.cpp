/*
 * Builds and inspects customer databases for tests. ensureTemplate keeps a Reference.min in the
 * test's program folder only if it opens and holds the six checked tables, and otherwise writes a
 * small database in its place. Each other function opens its own connection on the path it is
 * given, so calls can come in any order on a file that holds the tables they use. addQelModule and
 * fillSteps each write inside one transaction.
 */
#include "customerfixture.h"

#include "common/database.h"
#include "testenvironment.h"
#include "common/zipfile.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace CustomerFixture {

namespace {

// Returns false when the file is missing, when any of the six tables is absent, or when opening or
// querying throws, so a file that is not a database is unusable too.
bool templateUsable(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    try {
        DbConnection c(path, DbConnection::Mode::ReadOnly);
        for (const char *t : {"Password", "Parts", "GroupeConfig", "QelAu_Qel", "QelAu_Nom", "QelAu_CommandeAudio"}) {
            if (!c.hasTable(QString::fromLatin1(t)))
                return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

void writeSmallTemplate(const QString &path)
{
    // The old file is removed and an empty one is created, so the tables below go into a fresh
    // database rather than beside the tables of an unusable one.
    QFile::remove(path);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    DbConnection c(path);
    c.exec("CREATE TABLE [Password] ([VersionReference] INTEGER NOT NULL)");
    c.exec("INSERT INTO [Password] VALUES (301)");
    c.exec("CREATE TABLE [Parts] ([Parts] INTEGER PRIMARY KEY, [Nom] TEXT DEFAULT '', [Twr] INTEGER DEFAULT 0)");
    // Parts rows 2 to 5 are named Extinction 1 to 4 and rows 6 to 9 Condition 1 to 4; for k = 6
    // the name is Condition 1.
    for (int k = 2; k <= 9; ++k)
        c.exec("INSERT INTO [Parts] ([Parts], [Nom], [Twr]) VALUES (?, ?, 1)",
               {k, k <= 5 ? QString("Extinction %1").arg(k - 1) : QString("Condition %1").arg(k - 5)});
    c.exec("CREATE TABLE [GroupeConfig] ([N°] INTEGER PRIMARY KEY, [Nom] TEXT DEFAULT '', [SortieActivee] TEXT, "
           "[Twr] INTEGER DEFAULT 0)");
    for (int n : {1, 2, 3, 4})
        c.exec("INSERT INTO [GroupeConfig] ([N°], [Nom]) VALUES (?, '')", {n});
    for (int n : {8, 9, 10})
        c.exec("INSERT INTO [GroupeConfig] ([N°], [Nom]) VALUES (?, ?)", {n, QString("Télérupteur %1").arg(n - 7)});
    c.exec("CREATE TABLE [Boucles] ([Boucle] INTEGER PRIMARY KEY, [Nom] TEXT DEFAULT '', [Fonction] INTEGER DEFAULT 0, "
           "[Remarques] TEXT DEFAULT '', [Twr] INTEGER DEFAULT 0)");
    // Adds one row per number from 1 to 254 with the other columns at their defaults; fillSteps
    // updates these rows.
    for (int b = 1; b <= 254; ++b)
        c.exec("INSERT INTO [Boucles] ([Boucle]) VALUES (?)", {b});
    c.exec("CREATE TABLE [QelAu_Qel] ([AdresseQel] INTEGER PRIMARY KEY, [NomQel] TEXT DEFAULT '', "
           "[MonoStereo] TEXT DEFAULT 'Stereo', [QelModifie] INTEGER DEFAULT 0)");
    c.exec("CREATE TABLE [QelAu_Nom] ([AdresseQel] INTEGER, [Type] TEXT, [Nom] TEXT DEFAULT '', [Numero] INTEGER)");
    c.exec("CREATE TABLE [QelAu_CommandeAudio] ([AdresseQel] INTEGER NOT NULL, [NumCommande] INTEGER NOT NULL, "
           "[NomCommande] TEXT DEFAULT '', [ByteSerialNumber] TEXT DEFAULT 'FFFFFFFFFFFFFFFF', "
           "[Function] INTEGER DEFAULT 0, [Data1] INTEGER DEFAULT 0, [Data2] INTEGER DEFAULT 0, "
           "[Data3] INTEGER DEFAULT 0, [Output] INTEGER DEFAULT 0, [Twr] INTEGER DEFAULT 0, "
           "PRIMARY KEY ([AdresseQel], [NumCommande]))");
}

} // namespace

QString ensureTemplate(const TestEnvironment &env)
{
    const QString path = env.path("Reference.min");
    if (!templateUsable(path))
        writeSmallTemplate(path);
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
    // A module is 1 QelAu_Qel row, 8 QelAu_Nom rows (inputs and outputs numbered 1 to 4) and 100
    // commands with Twr 1. With prefix "A", input 2 is named "A in 2" and command 7 "A cmd 7".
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
    // A table name cannot be bound as a parameter, so it is quoted with Database::quoteName and
    // put into the text.
    return c.scalar(QString("SELECT COUNT(*) FROM %1").arg(Database::quoteName(table))).toInt();
}

void mark(const QString &database, const QString &marker)
{
    DbConnection c(database);
    c.exec("UPDATE [Parts] SET [Nom] = ? WHERE [Parts] = 2", {marker});
}

QString markOf(const QString &database)
{
    // Any failure to open or query, such as a missing file or table, gives an empty text instead
    // of an exception.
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
    // The extracted copy is released while dir still exists; dir's destructor then removes the
    // folder along with it.
    Database::releaseFile(out);
    return marker;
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
            // Nom becomes the 16-digit uppercase hex of a fixed base plus b, so it ends in 000A
            // for b = 10. Odd rows get Fonction 8 and even rows 16.
            c.exec("UPDATE [Boucles] SET [Nom] = ?, [Fonction] = ?, [Remarques] = ?, [Twr] = 1 WHERE [Boucle] = ?",
                   {QString("%1").arg(quint64(0x1122334455660000ull) + quint64(b), 16, 16, QChar('0')).toUpper(),
                    b % 2 ? 8 : 16, QString("Commande %1").arg(b), b});
            for (const QString &column : columns) {
                // Columns named Jour*, Nuit* or ActivePart*, where present, take b % 7; row 9 gets
                // 2.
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
