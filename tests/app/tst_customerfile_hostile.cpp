#include "app/customerfile.h"
#include "common/database.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/zipfile.h"
#include "customerfixture.h"
#include "faultsession.h"
#include "qelaudio/forms/frmqelaudio.h"
#include "testenvironment.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Archives of every shape, opened through the file menu. A file older than
// the template is upgraded whatever its other tables hold, since the
// upgrade replaces them; one of the template's version or newer opens only
// with the template's schema. An archive made to harm, a damaged one or a
// database that is no customer file is refused at every data version:
// quickly, with a message that says why and names the file the installer
// chose, writing nothing big and changing nothing.

using CustomerFixture::bytes;

namespace {

// Every text the widgets under window show: boxes, labels, list, combo
// and grid entries.
QStringList shownTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLineEdit *box : window->findChildren<QLineEdit *>())
        texts << box->text();
    for (const QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    for (const QListWidget *list : window->findChildren<QListWidget *>())
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    for (const QComboBox *combo : window->findChildren<QComboBox *>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    for (const QTableWidget *grid : window->findChildren<QTableWidget *>())
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                texts << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}

// The template's schema as SQLite keeps it.
QStringList schemaOf(const QString &database)
{
    QStringList objects;
    DbConnection c(database, DbConnection::Mode::ReadOnly);
    QSqlQuery q = c.exec("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    while (q.next())
        objects << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join('|');
    return objects;
}

// The index of the Helvan slots made to point at the pages of another
// table's index: SQLite's pages stay sound (the quick check passes), but
// the index no longer matches the rows of its table.
void putIndexOutOfStep(const QString &database)
{
    {
        DbConnection c(database);
        c.exec("CREATE TABLE [Autre] ([ZefCent] INTEGER NOT NULL, [Slot] INTEGER NOT NULL, "
               "PRIMARY KEY ([ZefCent], [Slot]))");
        c.exec("INSERT INTO [Autre] SELECT [ZefCent] + 100, [Slot] FROM [HelvanConfig1]");
        const int slotIndex = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_HelvanConfig1_1'").toInt();
        const int other = c.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_Autre_1'").toInt();
        QVERIFY(slotIndex > 0 && other > 0);
        c.exec("PRAGMA writable_schema = ON");
        c.exec("UPDATE sqlite_master SET rootpage = ? WHERE name = 'sqlite_autoindex_HelvanConfig1_1'", {other});
        c.exec("UPDATE sqlite_master SET rootpage = ? WHERE name = 'sqlite_autoindex_Autre_1'", {slotIndex});
        c.exec("PRAGMA writable_schema = OFF");
    }
    Database::releaseFile(database);
    {
        DbConnection c(database);
        c.exec("DROP TABLE [Autre]");
        QCOMPARE(c.scalar("PRAGMA quick_check").toString(), QString("ok"));
        QVERIFY(c.scalar("PRAGMA integrity_check").toString() != QString("ok"));
    }
    Database::releaseFile(database);
}

} // namespace

class TestCustomerFileHostile : public QObject
{
    Q_OBJECT

    using Session = FaultSession;

    // A copy of the template holding a full installation and one QEL Audio
    // module "Salon", made once: every row starts from it.
    QTemporaryDir m_base;
    QString m_installation;
    // One program run for every row of the shapes table (the last test
    // function): each row starts with an empty customer folder and nothing open.
    std::unique_ptr<Session> m_shapes;

    Session &shapesSession()
    {
        if (!m_shapes)
            m_shapes = std::make_unique<Session>();
        Session &s = *m_shapes;
        s.restart();
        QDir(s.folder()).removeRecursively();
        Variables::MessageErreur.clear();
        s.prompter.messages.clear();
        s.prompter.fileDialogs.clear();
        return s;
    }

private slots:
    void initTestCase()
    {
        TestEnvironment env;
        m_installation = m_base.filePath("installation.mmi");
        QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(env), m_installation));
        QFile::setPermissions(m_installation, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        CustomerFixture::fillSteps(m_installation);
        CustomerFixture::addQelModule(m_installation, 1, "Salon");
        Database::releaseFile(m_installation);
    }
    void cleanupTestCase() { m_shapes.reset(); }

    // A megabyte in a QEL Audio name column: the file opens and the QEL
    // Audio window shows each of its frames at once, every name cut to
    // what a text box takes. Uncut, 24 input and output names of 1 MB
    // froze the window for minutes, and 200 command names for longer.
    void hugeAudioNamesOpenTheAudioWindow_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("shownAs");
        const QString megabyte = "printf('%.*c', 1048576, '%1')";
        QTest::newRow("module names") << "UPDATE [QelAu_Qel] SET [NomQel] = " + megabyte.arg('m') << "m";
        QTest::newRow("input names")
            << "UPDATE [QelAu_Nom] SET [Nom] = " + megabyte.arg('i') + " WHERE [Type] = 'Input'" << "i";
        QTest::newRow("output names")
            << "UPDATE [QelAu_Nom] SET [Nom] = " + megabyte.arg('o') + " WHERE [Type] = 'Output'" << "o";
        QTest::newRow("command names")
            << "UPDATE [QelAu_CommandeAudio] SET [NomCommande] = " + megabyte.arg('c') + " WHERE [NumCommande] <= 24"
            << "c";
    }
    void hugeAudioNamesOpenTheAudioWindow()
    {
        QFETCH(QString, statement);
        QFETCH(QString, shownAs);
        Session s;
        s.prepare(false);
        QTemporaryDir other;
        const QString content = other.filePath("Dupont.mmi");
        QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(s.env), content));
        QFile::setPermissions(content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        CustomerFixture::addQelModule(content, 1, "M1");
        CustomerFixture::addQelModule(content, 2, "M2");
        DbConnection(content).exec(statement);
        Database::releaseFile(content);
        QFile::remove(s.archive());
        QVERIFY(Zip::archiveFile(content, s.archive(), "Dupont.mmi").ok());
        s.open(s.archive());
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(s.prompter.messageTexts().join('\n')));
        QCOMPARE(Variables::CheminFichierClient, s.working());

        QMdiArea area;
        area.resize(1200, 900);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // Uncut, the window took minutes; cut, it opens in under a second,
        // and no stall of a busy machine comes near the margin.
        QElapsedTimer t;
        t.start();
        QPointer<FrmQelAudio> w = FrmQelAudio::ouvrir(&area);
        QVERIFY(w);
        w->CmdCommandeAudio->click();
        w->CmdTransfertData->click();
        QCoreApplication::processEvents();
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(s.prompter.messages.isEmpty());

        // Each name is there, cut where it was read.
        const QString cut(NameText::TextBoxLength, shownAs.at(0));
        const QStringList texts = shownTexts(w);
        bool shown = false;
        for (const QString &text : texts) {
            QVERIFY2(text.size() <= NameText::TextBoxLength + 32, qPrintable(text.left(40)));
            shown = shown || text.contains(cut);
        }
        QVERIFY(shown);
        w->CmdAnnuler->click();
        QTRY_VERIFY(!w);
    }

    // Each row: what is done to a copy of the template that holds a full
    // installation and one QEL Audio module "Salon", the data version it
    // then gets (0: the template's), and the outcome: the message of the
    // refusal, or 0 when the file opens (upgraded when older).
    void archiveOfEachShape_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("modules"); // QEL Audio modules the opened file holds

        const QStringList noAudioTables = {"DROP TABLE [QelAu_Qel]", "DROP TABLE [QelAu_Nom]",
                                           "DROP TABLE [QelAu_CommandeAudio]"};
        // Files of data version 300 as earlier programs left them: upgraded.
        QTest::newRow("300 without the QEL Audio tables") << "sql" << noAudioTables << 300 << 0 << 0;
        QTest::newRow("300 with an older QelAu_Qel column layout")
            << "sql"
            << QStringList{"DROP TABLE [QelAu_Qel]", "CREATE TABLE [QelAu_Qel] ([NomQel] TEXT, [AdresseQel] INTEGER)",
                           "INSERT INTO [QelAu_Qel] VALUES ('Salon', 1)"}
            << 300 << 0 << 1;
        QTest::newRow("300 without IPConfig") << "sql" << QStringList{"DROP TABLE [IPConfig]"} << 300 << 0 << 1;
        QTest::newRow("300 with HelvanConfig1 without Slot")
            << "sql"
            << QStringList{"DROP TABLE [HelvanConfig1]",
                           "CREATE TABLE [HelvanConfig1] ([ZefCent] INTEGER, [IdTouchValue] TEXT, [Present] INTEGER)",
                           "INSERT INTO [HelvanConfig1] VALUES (1, '1,2,3,4,5,6,7,8,', 1)"}
            << 300 << 0 << 1;
        QTest::newRow("300 with a table the template no longer has")
            << "sql" << QStringList{"CREATE TABLE [Ancienne] ([Texte] TEXT)", "INSERT INTO [Ancienne] VALUES ('x')"}
            << 300 << 0 << 1;
        QTest::newRow("300 with the audio windows' backups")
            << "sql"
            << QStringList{"CREATE TABLE [QelAu_Qel_Tempo] AS SELECT * FROM [QelAu_Qel]",
                           "CREATE TABLE [QelAu_Nom_Tempo] AS SELECT * FROM [QelAu_Nom]",
                           "CREATE TABLE [QelAu_CommandeAudio_Tempo] AS SELECT * FROM [QelAu_CommandeAudio]"}
            << 300 << 0 << 1;
        QTest::newRow("300 with only the data version table") << "onlyPassword" << QStringList() << 300 << 0 << 0;

        // Foreign to this program's schema: upgraded when older, refused
        // otherwise, as not a customer file or as one of a newer program.
        const QList<std::pair<const char *, QStringList>> foreign = {
            {"a table of its own", {"CREATE TABLE [Autre] ([Texte] TEXT)"}},
            {"a column of its own", {"ALTER TABLE [Parts] ADD COLUMN [Autre] TEXT"}},
            {"a table missing", {"DROP TABLE [Divers]"}},
            {"an index of its own", {"CREATE INDEX [Rapide] ON [Boucles] ([Nom])"}},
            {"a column that compares with case",
             {"ALTER TABLE [QelAu_Nom] RENAME TO [Ancien]",
              "CREATE TABLE [QelAu_Nom] ([AdresseQel] INTEGER, [Type] TEXT, [Nom] TEXT DEFAULT '', [Numero] INTEGER)",
              "INSERT INTO [QelAu_Nom] SELECT * FROM [Ancien]", "DROP TABLE [Ancien]"}},
        };
        for (const auto &[name, sql] : foreign) {
            QTest::addRow("300 with %s", name) << "sql" << sql << 300 << 0 << 1;
            QTest::addRow("301 with %s", name) << "sql" << sql << 301 << 1807 << 0;
            QTest::addRow("302 with %s", name) << "sql" << sql << 302 << 1811 << 0;
        }
        QTest::newRow("302 with the template's schema") << "sql" << QStringList() << 302 << 0 << 1;
        QTest::newRow("301 with only the data version table") << "onlyPassword" << QStringList() << 301 << 1807 << 0;

        // What runs code or costs unbounded time when read: refused at
        // every data version, before any of it runs.
        const QString huge = "printf('%.*c', 10000000, 'x')";
        const QList<std::pair<const char *, QStringList>> hostile = {
            {"a recursive view",
             {"DROP TABLE [Password]",
              "CREATE VIEW [Password] AS WITH RECURSIVE r(VersionReference) AS "
              "(SELECT 1 UNION ALL SELECT VersionReference + 1 FROM r) "
              "SELECT VersionReference FROM r WHERE VersionReference < 0"}},
            {"a trigger", {"CREATE TRIGGER [Piege] AFTER UPDATE ON [Parts] BEGIN DELETE FROM [Parts]; END"}},
            {"a trigger on a QEL Audio table",
             {"CREATE TRIGGER [Piege] AFTER INSERT ON [QelAu_Qel] BEGIN DELETE FROM [Parts]; END"}},
            {"group names computed on every read",
             {"ALTER TABLE [Parts] RENAME TO [Ancien]",
              "CREATE TABLE [Parts] ([Parts] INTEGER PRIMARY KEY, [Nom] TEXT GENERATED ALWAYS AS (" + huge + ") VIRTUAL)",
              "INSERT INTO [Parts] ([Parts]) SELECT [Parts] FROM [Ancien]", "DROP TABLE [Ancien]"}},
            {"a step column computed on every read",
             {"ALTER TABLE [Boucles] ADD COLUMN [Piege] TEXT GENERATED ALWAYS AS (" + huge + ") VIRTUAL"}},
            {"an audio name computed on every read",
             {"ALTER TABLE [QelAu_Nom] ADD COLUMN [Piege] TEXT GENERATED ALWAYS AS (" + huge + ") VIRTUAL"}},
            {"an index on an expression",
             {"CREATE INDEX [Lent] ON [Boucles] (length(printf('%.*c', 100000, 'x')))"}},
            {"a partial index", {"CREATE INDEX [Lent] ON [Boucles] ([Nom]) WHERE length(printf('%.*c', 100000, 'x')) > 0"}},
            {"a CHECK constraint",
             {"ALTER TABLE [QelAu_Qel] RENAME TO [Ancien]",
              "CREATE TABLE [QelAu_Qel] ([AdresseQel] INTEGER PRIMARY KEY, [NomQel] TEXT "
              "CHECK (length(printf('%.*c', 100000000, 'x')) > 0), [MonoStereo] TEXT, [QelModifie] INTEGER)",
              "DROP TABLE [Ancien]"}},
            {"a virtual table", {"CREATE VIRTUAL TABLE [Recherche] USING fts4([Texte])"}},
        };
        for (const auto &[name, sql] : hostile) {
            for (int version : {300, 301, 302})
                QTest::addRow("%d with %s", version, name) << "sql" << sql << version << 1807 << 0;
        }

        QTest::newRow("expands beyond any customer file") << "bomb" << QStringList() << 0 << 1806 << 0;
        QTest::newRow("a page of the steps damaged") << "damagedPage" << QStringList() << 0 << 1809 << 0;
        QTest::newRow("300 with a page of the steps damaged") << "damagedPage" << QStringList() << 300 << 1809 << 0;
        QTest::newRow("an index out of step with its table") << "indexOutOfStep" << QStringList() << 0 << 1809 << 0;
        QTest::newRow("300 with an index out of step") << "indexOutOfStep" << QStringList() << 300 << 1809 << 0;
        QTest::newRow("no data version row") << "sql" << QStringList{"DELETE FROM [Password]"} << 0 << 1814 << 0;
        QTest::newRow("not a database") << "text" << QStringList() << 0 << 1807 << 0;
    }
    void archiveOfEachShape()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, statements);
        QFETCH(int, version);
        QFETCH(int, message);
        QFETCH(int, modules);
        Session &s = shapesSession();
        QVERIFY(QDir().mkpath(s.folder()));
        Variables::Langue = 2; // the messages in English, so that their texts can be told apart
        QVERIFY(!TexteTraduction(message ? message : 1805).isEmpty());
        const QString templ = CustomerFixture::ensureTemplate(s.env);
        QTemporaryDir other;
        const QString content = other.filePath("Dupont.mmi");
        if (kind == "bomb") {
            QFile f(content);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray zeros(1 << 20, '\0');
            for (qint64 written = 0; written <= CustomerFile::MaxWorkingSize; written += zeros.size())
                QVERIFY(f.write(zeros) == zeros.size());
        } else if (kind == "text") {
            QFile f(content);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'Q'));
        } else {
            QVERIFY(QFile::copy(m_installation, content));
            QFile::setPermissions(content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (version)
                CustomerFixture::setVersion(content, version);
            int stepsRoot = 0;
            {
                DbConnection c(content);
                for (const QString &sql : statements)
                    c.exec(sql);
                if (kind == "onlyPassword") {
                    for (const QString &table : c.tables())
                        if (table != "Password")
                            c.exec("DROP TABLE " + Database::quoteName(table));
                    c.exec("VACUUM");
                }
                stepsRoot = c.scalar("SELECT [rootpage] FROM sqlite_master WHERE [name] = 'Boucles'").toInt();
            }
            Database::releaseFile(content);
            if (kind == "damagedPage") {
                // The root page of the steps, zeroed: the rest of the file,
                // its data version included, reads as before.
                QFile f(content);
                QVERIFY(f.open(QIODevice::ReadWrite));
                const qint64 pageSize = 4096;
                QVERIFY(stepsRoot > 1 && f.size() >= stepsRoot * pageSize);
                QVERIFY(f.seek((stepsRoot - 1) * pageSize));
                f.write(QByteArray(pageSize, '\0'));
            }
            if (kind == "indexOutOfStep")
                putIndexOutOfStep(content);
        }
        QVERIFY(Zip::archiveFile(content, s.archive(), "Dupont.mmi").ok());
        QFile::remove(content);
        const QByteArray archive = bytes(s.archive());
        QElapsedTimer t;
        t.start();
        s.open(s.archive());
        QVERIFY(t.elapsed() < 10000);

        if (message) {
            QCOMPARE(s.prompter.messages.size(), 1);
            QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(message)), qPrintable(Variables::MessageErreur));
            // Named as the installer knows it, never by a scratch copy.
            QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(s.archive())),
                     qPrintable(Variables::MessageErreur));
            QVERIFY2(!Variables::MessageErreur.contains(".tmp"), qPrintable(Variables::MessageErreur));
            QVERIFY(Variables::CheminFichierClient.isEmpty());
            QCOMPARE(s.files(), QStringList{"Dupont.min"});
            QCOMPARE(bytes(s.archive()), archive);
            return;
        }

        QCOMPARE(Variables::CheminFichierClient, s.working());
        const bool upgraded = version && version < Variables::VersionReference;
        if (upgraded) {
            // Only where the file as it was is kept is said.
            QCOMPARE(s.prompter.messages.size(), 1);
            QVERIFY2(s.prompter.messageTexts().first().startsWith(TexteTraduction(1805)),
                     qPrintable(s.prompter.messageTexts().first()));
            QCOMPARE(s.keptCopies().size(), 1);
            QCOMPARE(CustomerFixture::version(s.working()), 301);
            QCOMPARE(schemaOf(s.working()), schemaOf(templ));
        } else {
            QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(s.prompter.messageTexts().join('\n')));
            QCOMPARE(CustomerFixture::version(s.working()), version ? version : 301);
        }
        QCOMPARE(CustomerFixture::rowCount(s.working(), "QelAu_Qel"), modules);
        QCOMPARE(CustomerFixture::rowCount(s.working(), "QelAu_Nom"), 8 * modules);
        QCOMPARE(CustomerFixture::rowCount(s.working(), "QelAu_CommandeAudio"), 100 * modules);
        if (modules) {
            DbConnection c(s.working(), DbConnection::Mode::ReadOnly);
            QCOMPARE(c.scalar("SELECT [NomQel] FROM [QelAu_Qel] WHERE [AdresseQel] = 1").toString(), QString("Salon"));
            QCOMPARE(c.scalar("SELECT [NomCommande] FROM [QelAu_CommandeAudio] WHERE [NumCommande] = 100").toString(),
                     QString("Salon cmd 100"));
        }
    }
};

QTEST_MAIN(TestCustomerFileHostile)
#include "tst_customerfile_hostile.moc"
