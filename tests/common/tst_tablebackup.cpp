/*
 * Exercises the backup routines for three tables on a customer database copied from the template.
 * CreeTableTempo makes one backup table per table, and TransfertTableTempo puts the backed-up rows
 * back and removes the backups. SupprimeTableTempo removes the backups and leaves the data as
 * changed. Each test builds its own TestEnvironment and ScriptedPrompter, and openCustomer must
 * run first because every helper and routine reaches the database through
 * Variables::CheminFichierClient. Backups are counted by their _Tempo suffix, and the prompter's
 * recorded messages show whether a routine warned or reported an error.
 */
#include "customerfixture.h"
#include "common/database.h"
#include "scriptedprompter.h"
#include "common/tablebackup.h"
#include "common/translation.h"
#include "common/apperror.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// The QEL Audio window's undo: backups made at load, restored on Cancel,
// dropped on OK, on a real customer file made from the template.
class TestTableBackup : public QObject
{
    Q_OBJECT

    const QStringList m_tables = {"QelAu_CommandeAudio", "QelAu_Qel", "QelAu_Nom"};

    // Copies the template into a fresh file and adds modules at addresses 1 and 2. The global path
    // is then pointed at that file, which is what the helpers below and the routines read.
    static QString openCustomer(const TestEnvironment &env)
    {
        const QString path = env.path("Dupont.mmi");
        QFile::copy(CustomerFixture::ensureTemplate(env), path);
        CustomerFixture::addQelModule(path, 1, "Salon");
        CustomerFixture::addQelModule(path, 2, "Cuisine");
        Variables::CheminFichierClient = path;
        return path;
    }
    // Does what loading the window does: one backup for each name in m_tables, which gives three.
    void loadWindow()
    {
        for (const QString &t : m_tables)
            CreeTableTempo(t);
    }
    void cancelWindow()
    {
        for (const QString &t : m_tables)
            TransfertTableTempo(t);
    }
    // Reads through a read-only connection. An address with no row gives an empty string.
    static QString moduleName(int address)
    {
        DbConnection c(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
        return c.scalar("SELECT [NomQel] FROM [QelAu_Qel] WHERE [AdresseQel] = ?", {address}).toString();
    }
    // Changes both the module's name and its command 5, so a correct restore has to bring back
    // rows in two tables.
    static void rename(int address, const QString &name)
    {
        DbConnection c(Variables::CheminFichierClient);
        c.exec("UPDATE [QelAu_Qel] SET [NomQel] = ? WHERE [AdresseQel] = ?", {name, address});
        c.exec("UPDATE [QelAu_CommandeAudio] SET [NomCommande] = ? WHERE [AdresseQel] = ? AND [NumCommande] = 5",
               {name, address});
    }
    // Counts every table whose name ends in _Tempo, whichever table it backs up.
    static int backups()
    {
        DbConnection c(Variables::CheminFichierClient, DbConnection::Mode::ReadOnly);
        int n = 0;
        for (const QString &t : c.tables())
            n += t.endsWith("_Tempo") ? 1 : 0;
        return n;
    }

private slots:
    void cancelPutsChangedRowsBackAndKeepsTheKeys()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        openCustomer(env);
        loadWindow();
        // Three backups, one for each table in m_tables.
        QCOMPARE(backups(), 3);
        rename(1, "Bureau");
        cancelWindow();

        QCOMPARE(moduleName(1), QString("Salon"));
        DbConnection c(Variables::CheminFichierClient);
        // The command name is back at the value the fixture gave it, so the second table was
        // restored as well.
        QCOMPARE(c.scalar("SELECT [NomCommande] FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = 1 AND "
                          "[NumCommande] = 5")
                     .toString(),
                 QString("Salon cmd 5"));
        QCOMPARE(backups(), 0);
        QVERIFY(prompter.messages.isEmpty());
        // The restored tables are the original ones: their keys still refuse duplicates.
        QVERIFY_THROWS_EXCEPTION(AppError, c.exec("INSERT INTO [QelAu_Qel] ([AdresseQel]) VALUES (1)"));
        // The pair (2, 7) already exists for module 2, so the insert can only be refused if the
        // restored table still carries its key.
        QVERIFY_THROWS_EXCEPTION(
            AppError, c.exec("INSERT INTO [QelAu_CommandeAudio] ([AdresseQel], [NumCommande]) VALUES (2, 7)"));
    }

    void okKeepsTheChangesAndDropsTheBackups()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        openCustomer(env);
        loadWindow();
        rename(2, "Garage");
        // This loop is what OK does. The rename survives and no backup is left behind.
        for (const QString &t : m_tables)
            SupprimeTableTempo(t);
        QCOMPARE(moduleName(2), QString("Garage"));
        QCOMPARE(backups(), 0);
        QVERIFY(prompter.messages.isEmpty());
    }

    void cancelAfterAModuleWasAddedWarnsAndKeepsBoth()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        const QString path = openCustomer(env);
        loadWindow();
        // A module added after the backups were made changes the table's contents, and the restore
        // then warns instead of overwriting.
        CustomerFixture::addQelModule(path, 3, "Chambre");
        rename(1, "Bureau");
        cancelWindow();

        QCOMPARE(prompter.messages.size(), 3); // one per table
        for (const auto &m : prompter.messages) {
            // Every table's warning carries the same text, title and icon.
            QCOMPARE(m.text, TexteTraduction(1392));
            QCOMPARE(m.title, TexteTraduction(401));
            QCOMPARE(m.icon, Prompter::Icon::Warning);
        }
        QCOMPARE(CustomerFixture::rowCount(path, "QelAu_Qel"), 3);
        // The rename made before Cancel is kept, and so are the backups, so that a later restore
        // can still use them.
        QCOMPARE(moduleName(1), QString("Bureau"));
        QCOMPARE(backups(), 3);
    }

    // The second load finds the backups left by the first and keeps them instead of copying
    // "Premier". Cancel therefore returns to "Salon".
    void leftoverBackupIsNotRefreshed()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        openCustomer(env);
        loadWindow();
        rename(1, "Premier");
        // The window ended without OK or Cancel; the next load finds the backups.
        loadWindow();
        rename(1, "Second");
        cancelWindow();
        QCOMPARE(moduleName(1), QString("Salon"));
    }

    void withoutBackupNothingHappens_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restore") << true;
        QTest::newRow("drop") << false;
    }
    // When no backup exists, both routines must leave the data as it is and show nothing. The data
    // rows cover both routines.
    void withoutBackupNothingHappens()
    {
        QFETCH(bool, restore);
        TestEnvironment env;
        ScriptedPrompter prompter;
        openCustomer(env);
        rename(1, "Bureau");
        for (const QString &t : m_tables)
            restore ? TransfertTableTempo(t) : SupprimeTableTempo(t);
        QCOMPARE(moduleName(1), QString("Bureau"));
        QVERIFY(prompter.messages.isEmpty());
    }

    // Backing up a table that does not exist shows exactly one message. The error text names the
    // routine, and no backup table is created.
    void missingTableIsReported()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        openCustomer(env);
        CreeTableTempo("QelAu_Absente");
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Routine Name : (CreeTableTempo)"));
        QCOMPARE(backups(), 0);
    }
};

// QTEST_MAIN provides the application object and runs every private slot as a test.
QTEST_MAIN(TestTableBackup)
#include "tst_tablebackup.moc"
