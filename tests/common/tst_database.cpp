/*
 * Tests the SQLite access layer. DbConnection runs statements, scalars, transactions and time
 * limits, and the Database helpers check for a table, read the stored reference version, quote
 * names and turn Jet-style SQL into SQLite SQL. For most tests, makeDb builds a small customer
 * file with three tables and a reference version of 300. Errors are reported through
 * ScriptedPrompter and Variables::MessageErreur, and failing calls raise AppError.
 */
#include "common/database.h"
#include "common/apperror.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QFile>
#include <QtTest>

class TestDatabase : public QObject
{
    Q_OBJECT

    static QString makeDb(const TestEnvironment &env, const QString &name)
    {
        const QString path = env.path(name);
        // DbConnection refuses a missing file, as openingMissingFileRaises shows, so the empty
        // file is created first.
        QFile f(path);
        f.open(QIODevice::WriteOnly); // empty file: a valid empty SQLite database
        f.close();
        DbConnection c(path);
        c.exec("CREATE TABLE [QelAu_Qel] ([AdresseQel] INTEGER PRIMARY KEY, [Nom] TEXT)");
        c.exec("CREATE TABLE [Password] ([VersionReference] INTEGER)");
        c.exec("INSERT INTO [Password] VALUES (?)", {300});
        c.exec("CREATE TABLE [GroupeConfig] ([N°] INTEGER PRIMARY KEY, [Nom] TEXT, [index] INTEGER)");
        return path;
    }

private slots:
    void presenceOfTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("expected");
        // TestPresenceTable matches the whole table name regardless of case, and SQLite's own
        // tables are not counted.
        QTest::newRow("exact") << "QelAu_Qel" << true;
        QTest::newRow("any case") << "qelau_qel" << true;
        QTest::newRow("prefix only") << "QelAu" << false;
        QTest::newRow("longer") << "QelAu_Qel_Tempo" << false;
        QTest::newRow("system table") << "sqlite_master" << false;
    }
    void presenceOfTables()
    {
        QFETCH(QString, table);
        QFETCH(bool, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        const QString path = makeDb(env, "client.mmi");
        QCOMPARE(Database::TestPresenceTable(path, table), expected);
    }

    void missingFileAnswersFalseWithoutReport()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        // A missing file is a plain "no" with no message, unlike the damaged file in the next
        // test.
        QVERIFY(!Database::TestPresenceTable(env.path("nothing.mmi"), "Password"));
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(!QFile::exists(env.path("nothing.mmi"))); // never created by the check
    }

    void damagedFileIsReported()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        QFile f(env.path("broken.mmi"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Bytes of 'x' throughout are not an SQLite file, so the check fails, gives false and
        // reports one message.
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY(!Database::TestPresenceTable(env.path("broken.mmi"), "Password"));
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Module Name : (GestionDb)\r\nRoutine Name : (TestPresenceTable)"));
    }

    void openingMissingFileRaises()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        QVERIFY_THROWS_EXCEPTION(AppError, DbConnection(env.path("none.mmi")));
        QVERIFY(!QFile::exists(env.path("none.mmi")));
    }

    void versionReference()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        QCOMPARE(Database::readVersionReference(makeDb(env, "client.mmi")), qint16(300));
    }

    void versionReferenceMustBeAWholeNumberInRange_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected"); // -1: refused
        QTest::newRow("zero") << QVariant(0) << 0;
        QTest::newRow("largest") << QVariant(32767) << 32767;
        QTest::newRow("text holding a number") << QVariant("301") << 301; // the column's affinity makes it a number
        QTest::newRow("text") << QVariant("abc") << -1;
        QTest::newRow("blob") << QVariant(QByteArray("\x01\x2d", 2)) << -1;
        // Accepted values are whole numbers from 0 to 32767. The negative row is what 40000
        // becomes when cut to 16 bits (40000 - 65536 = -25536), so neither the large value nor its
        // wrapped form passes.
        QTest::newRow("beyond 16 bits") << QVariant(40000) << -1;
        QTest::newRow("negative") << QVariant(-25536) << -1;
        QTest::newRow("fraction") << QVariant(300.5) << -1;
    }
    void versionReferenceMustBeAWholeNumberInRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        TestEnvironment env(TestEnvironment::Shipped::None);
        const QString path = makeDb(env, "client.mmi");
        DbConnection(path).exec("UPDATE [Password] SET [VersionReference] = ?", {stored});
        if (expected >= 0) {
            QCOMPARE(Database::readVersionReference(path), qint16(expected));
            return;
        }
        // A refused value has to raise AppError with TypeMismatch, not return a wrapped or rounded
        // number.
        try {
            Database::readVersionReference(path);
            QFAIL("an invalid version was taken");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumber::TypeMismatch);
        }
    }

    void timeLimitStopsARunawayStatement()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        DbConnection c(makeDb(env, "client.mmi"));
        // The recursion never ends while the WHERE clause filters out every row it makes, so
        // counting the view stops only through the time limit.
        c.exec("CREATE VIEW [Sans fin] AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
               "SELECT n FROM r WHERE n < 0");
        c.setTimeLimit(200);
        QVERIFY_THROWS_EXCEPTION(AppError, c.scalar("SELECT count(*) FROM [Sans fin]"));
        QVERIFY(c.timeLimitReached());
        // A limit of 0 removes it, and the connection keeps working after the stopped statement.
        c.setTimeLimit(0);
        QCOMPARE(c.scalar("SELECT count(*) FROM [Password]").toInt(), 1);
    }

    void templateVersionIs301()
    {
        TestEnvironment env;
        // Reads the shipped template, which is why this test uses the default TestEnvironment
        // instead of Shipped::None.
        QCOMPARE(Database::readVersionReference(env.path("Reference.min")), Variables::ReferenceVersion);
    }

    void boundValuesAndOddNames()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        DbConnection c(makeDb(env, "client.mmi"));
        const QString nasty = "O'Brien\"; DROP TABLE [Password]; --";
        // The text with quotes, a semicolon and a DROP statement is bound as a value, so it is
        // stored as is and the Password table remains; quoteName makes the table name and the N°
        // column name usable in the statement text.
        c.exec("INSERT INTO [GroupeConfig] ([N°], [Nom], [index]) VALUES (?, ?, ?)", {8, nasty, 1});
        QCOMPARE(c.scalar("SELECT [Nom] FROM " + Database::quoteName("GroupeConfig") + " WHERE "
                          + Database::quoteName("N°") + " = ?", {8}).toString(), nasty);
        QVERIFY(c.hasTable("Password"));
    }

    void transactionsRollBack()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        DbConnection c(makeDb(env, "client.mmi"));
        try {
            // The second statement fails on the missing table and raises out of inTransaction,
            // which undoes the first insert, so the table stays empty.
            c.inTransaction([&] {
                c.exec("INSERT INTO [QelAu_Qel] VALUES (1, 'a')");
                c.exec("INSERT INTO [NoSuchTable] VALUES (1)");
            });
            QFAIL("no error");
        } catch (const AppError &) {
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM [QelAu_Qel]").toInt(), 0);
    }

    void jetSql_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sqlite");
        QTest::newRow("delete star") << "DELETE * FROM QelAu_Qel" << "DELETE FROM QelAu_Qel";
        // The conversion drops the "*" after DELETE, writes the keywords in upper case and
        // collapses the blanks around them, and moves TOP n to a LIMIT n at the end; other
        // statements are left unchanged.
        QTest::newRow("delete star lower") << "delete  *  from [x] WHERE a=1" << "DELETE FROM [x] WHERE a=1";
        QTest::newRow("top") << "SELECT TOP 1 * FROM [Boucles] WHERE Fonction = 0 ORDER BY Boucle"
                             << "SELECT * FROM [Boucles] WHERE Fonction = 0 ORDER BY Boucle LIMIT 1";
        QTest::newRow("untouched") << "SELECT * FROM [Divers]" << "SELECT * FROM [Divers]";
    }
    void jetSql()
    {
        QFETCH(QString, jet);
        QFETCH(QString, sqlite);
        QCOMPARE(Database::fromJetSql(jet), sqlite);
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
