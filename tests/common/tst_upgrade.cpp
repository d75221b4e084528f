/*
 * Runs MiseAJourDb on a customer file that Fixture sets to version 300 while the reference version
 * is 301, then checks the result through CustomerFixture readers and raw queries. Each test builds
 * a Fixture first: it sets Variables::VersionReference, creates the customer folder and copies the
 * template there, and its TestEnvironment and ScriptedPrompter hold that test's paths and
 * collected messages. scratchFiles lists what is left in the customer folder besides the customer
 * file, so a test can show that the upgrade removed every working file. Failure cases compare the
 * file's raw bytes before and after the call.
 */
#include "customerfixture.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/upgrade.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Upgrading a version-300 customer file on the template: only the QEL Audio
// tables survive, the file ends with the template's version, and a failure
// leaves the old file exactly as it was.
class TestUpgrade : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        QString customer;
        Fixture()
        {
            // The upgraded file is expected to carry this version. It is one above the 300 written
            // into the customer file, so an upgrade is due.
            Variables::VersionReference = 301;
            QDir().mkpath(ProgramFolder::customerFolder());
            // The file name is appended directly to customerFolder(), which relies on that path
            // ending with a separator.
            customer = ProgramFolder::customerFolder() + "Dupont.mmi";
            QFile::copy(CustomerFixture::ensureTemplate(env), customer);
            CustomerFixture::setVersion(customer, 300);
        }
    };

    static QStringList scratchFiles()
    {
        // Hidden files are listed too, so hidden leftovers also count as scratch files.
        QStringList left = QDir(ProgramFolder::customerFolder()).entryList(QDir::Files | QDir::Hidden);
        // The customer file itself is the only file that should remain.
        left.removeAll("Dupont.mmi");
        return left;
    }

private slots:
    void audioTablesAreCarriedAndTheRestComesFromTheTemplate()
    {
        Fixture f;
        CustomerFixture::addQelModule(f.customer, 1, "Salon");
        CustomerFixture::addQelModule(f.customer, 2, "Cuisine");
        // The mark lies outside the audio tables. At the end it must hold the template's value,
        // which shows that only the audio tables were carried over.
        CustomerFixture::mark(f.customer, "Ancien nom");
        {
            DbConnection c(f.customer);
            // A leftover backup table that the upgrade must not carry over.
            c.exec("CREATE TABLE [QelAu_Qel_Tempo] AS SELECT * FROM [QelAu_Qel]");
        }
        QList<int> percents;
        ReadProgress progress;
        // Collects every percent reported. The label must be the number followed by a percent
        // sign.
        progress.set = [&](int p, const QString &label) {
            percents << p;
            QCOMPARE(label, QString::number(p) + "%");
        };
        MiseAJourDb("Reference.min", f.customer, progress);

        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(CustomerFixture::version(f.customer), 301);
        QCOMPARE(CustomerFixture::rowCount(f.customer, "QelAu_Qel"), 2);
        QCOMPARE(CustomerFixture::rowCount(f.customer, "QelAu_Nom"), 16);
        QCOMPARE(CustomerFixture::rowCount(f.customer, "QelAu_CommandeAudio"), 200);
        DbConnection c(f.customer);
        QCOMPARE(c.scalar("SELECT [NomCommande] FROM [QelAu_CommandeAudio] WHERE [AdresseQel] = 2 AND "
                          "[NumCommande] = 100")
                     .toString(),
                 QString("Cuisine cmd 100"));
        QCOMPARE(CustomerFixture::markOf(f.customer), QString("Extinction 1"));
        // The backup table made above is not in the upgraded file.
        QVERIFY(!c.hasTable("QelAu_Qel_Tempo"));
        QVERIFY(scratchFiles().isEmpty());
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
        // Every reported percent is even, and the last one is 100.
        for (int p : percents)
            QCOMPARE(p % 2, 0);
    }

    // With no audio tables to carry, the result is the template itself: the module table is empty
    // and the command table exists.
    void fileWithoutAudioTablesBecomesTheTemplate()
    {
        Fixture f;
        {
            DbConnection c(f.customer);
            for (const char *t : {"QelAu_Qel", "QelAu_Nom", "QelAu_CommandeAudio"})
                c.exec(QString("DROP TABLE [%1]").arg(t));
        }
        MiseAJourDb("Reference.min", f.customer);
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(CustomerFixture::version(f.customer), 301);
        QCOMPARE(CustomerFixture::rowCount(f.customer, "QelAu_Qel"), 0);
        QVERIFY(DbConnection(f.customer).hasTable("QelAu_CommandeAudio"));
    }

    // Columns are carried by name and not by position. A column the old table lacks takes the
    // template's default.
    void olderColumnLayoutIsCarriedByName()
    {
        Fixture f;
        {
            // An older file: the module table lacks a column and holds its
            // columns in another order.
            DbConnection c(f.customer);
            c.exec("DROP TABLE [QelAu_Qel]");
            // A lower-case table name, one column fewer, and the columns in the opposite order.
            c.exec("CREATE TABLE [qelau_qel] ([NomQel] TEXT, [AdresseQel] INTEGER)");
            c.exec("INSERT INTO [qelau_qel] VALUES ('Salon', 4)");
        }
        MiseAJourDb("Reference.min", f.customer);
        QVERIFY(f.prompter.messages.isEmpty());
        DbConnection c(f.customer);
        QSqlQuery q = c.exec("SELECT [AdresseQel], [NomQel], [MonoStereo] FROM [QelAu_Qel]");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 4);
        QCOMPARE(q.value(1).toString(), QString("Salon"));
        QCOMPARE(q.value(2).toString(), QString("Stereo")); // the template's default
    }

    // A named connection left open on the customer file must be closed by the upgrade before the
    // file is replaced.
    void aConnectionLeftOpenIsClosedBeforeTheFileIsReplaced()
    {
        Fixture f;
        {
            QSqlDatabase held = QSqlDatabase::addDatabase("QSQLITE", "held-by-a-window");
            held.setDatabaseName(f.customer);
            QVERIFY(held.open());
            QSqlQuery q(held);
            // The query runs inside the block, so the QSqlQuery is gone before MiseAJourDb while
            // the connection stays open and registered.
            QVERIFY(q.exec("SELECT [VersionReference] FROM [Password]"));
        }
        MiseAJourDb("Reference.min", f.customer);
        // Passing false looks the connection up without opening it, so isOpen shows exactly what
        // the upgrade left.
        QVERIFY(!QSqlDatabase::database("held-by-a-window", false).isOpen());
        // Unregisters the connection so that later tests do not find it.
        QSqlDatabase::removeDatabase("held-by-a-window");
        QCOMPARE(CustomerFixture::version(f.customer), 301);
    }

    // Four faults: a missing template, a template without its Password table, a damaged customer
    // file, and an audio table whose columns cannot be carried.
    void failureLeavesTheOldFileUntouched_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("template missing") << "template";
        QTest::newRow("template without Password") << "password";
        QTest::newRow("customer file damaged") << "customer";
        QTest::newRow("audio table unusable") << "columns";
    }
    void failureLeavesTheOldFileUntouched()
    {
        QFETCH(QString, fault);
        Fixture f;
        CustomerFixture::addQelModule(f.customer, 1, "Salon");
        if (fault == "template")
            QFile::remove(f.env.path("Reference.min"));
        else if (fault == "password")
            DbConnection(f.env.path("Reference.min")).exec("DROP TABLE [Password]");
        else if (fault == "columns") {
            DbConnection c(f.customer);
            c.exec("DROP TABLE [QelAu_Nom]");
            c.exec("CREATE TABLE [QelAu_Nom] ([Autre] TEXT)");
            c.exec("INSERT INTO [QelAu_Nom] VALUES ('x')");
        }
        // Overwrites the customer file with 8192 'z' bytes, so it no longer opens as a database.
        // The QFile closes at the end of the block.
        if (fault == "customer") {
            QFile file(f.customer);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'z'));
        }
        // Taken after the damage, so the comparison checks only what the upgrade itself did.
        const QByteArray before = CustomerFixture::bytes(f.customer);
        MiseAJourDb("Reference.min", f.customer);

        QCOMPARE(f.prompter.messages.size(), 1);
        // The error text names the module and the routine, separated by a CRLF.
        QVERIFY(Variables::MessageErreur.contains("Module Name : (GestionDb)\r\nRoutine Name : (MiseAJourDb)"));
        QCOMPARE(CustomerFixture::bytes(f.customer), before);
        // On failure, QVERIFY2 prints the names of the leftover files.
        QVERIFY2(scratchFiles().isEmpty(), qPrintable(scratchFiles().join(", ")));
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
