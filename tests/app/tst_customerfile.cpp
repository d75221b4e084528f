/*
 * Qt Test suite that drives the customer-file menu routines, MnuCreerFichier_Click,
 * MnuOuvrirFichier_Click and ProcessDeSortie, on real files in a scratch program folder. Each test
 * builds a Session, a CustomerSession fixed to Torvik, whose scripted prompter hands out names,
 * file picks and button answers in the order they were queued, and whose recording host collects
 * captions, menu modes, progress captions and unload counts. The checks then read the global
 * Variables (open path, file name, group-name lists, error text), the folder listing and the
 * markers CustomerFixture writes into each file. rebuildTemplate rewrites the template in place so
 * that tests can reproduce a program update and the upgrade it causes on open.
 */
#include "app/customerfile.h"
#include "customersession.h"
#include "customerfixture.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "common/settings.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/zipfile.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// The customer file's life on real files: create, quit, reopen in every
// form the open dialog can hand over, the upgrade on open, and the group
// names that come with each file.
using CustomerFixture::archiveMark;
using CustomerFixture::bytes;

class TestCustomerFile : public QObject
{
    Q_OBJECT

    struct Session : CustomerSession
    {
        // Torvik is fixed here, so the menu modes expected are the Torvik ones, TorvikFileOpen and
        // TorvikFileClosed.
        Session()
            : CustomerSession(ControllerKind::Torvik)
        {
        }

        // Creates the file and writes a marker into it.
        void create(const QString &name, const QString &marker)
        {
            // The answer is queued before the click, since the routine asks for the name during
            // the call.
            prompter.answerInput(name);
            MnuCreerFichier_Click(host);
            // A created file is open as its working database, the .mmi under the given name.
            QCOMPARE(Variables::CheminFichierClient, CustomerFile::workingPath(name));
            CustomerFixture::mark(Variables::CheminFichierClient, marker);
        }
        void quit()
        {
            ProcessDeSortie(host);
            // The program ends here; the next run starts with nothing open.
            Variables::CheminFichierClient.clear();
            Variables::NomFichierClient.clear();
        }
        void open(const QString &path)
        {
            // The pick is queued for the open dialog that the click brings up.
            prompter.answerFile(path);
            MnuOuvrirFichier_Click(host);
        }
    };

    static QStringList filesIn(const QString &folder)
    {
        // Hidden files are listed too, so a leftover scratch file starting with a dot would show;
        // name order keeps the comparisons with fixed lists stable.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    static QStringList columnsOf(DbConnection &c, const QString &table)
    {
        QStringList columns;
        QSqlQuery q = c.exec("SELECT name FROM pragma_table_info(?)", {table});
        while (q.next())
            columns << Database::quoteName(q.value(0).toString());
        return columns;
    }

    // Rebuilds the template at path as a program update would ship it: the
    // same statements, each passed through edit first, and the same rows.
    static void rebuildTemplate(const QString &path, const std::function<QString(const QString &, QString)> &edit)
    {
        // The statements are gathered inside their own block so the read-only connection is gone
        // before the template is released and rebuilt.
        QList<std::pair<QString, QString>> statements;
        {
            DbConnection old(path, DbConnection::Mode::ReadOnly);
            // sql IS NOT NULL skips the objects SQLite creates by itself; rowid order replays the
            // statements in the order they were created, so each table exists before anything
            // built on it.
            QSqlQuery q = old.exec("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid");
            while (q.next())
                statements.append({q.value(0).toString(), q.value(1).toString()});
        }
        Database::releaseFile(path);
        const QString rebuilt = path + ".rebuilt";
        QFile::remove(rebuilt);
        {
            // An empty file is created first and then opened as the new database.
            QFile empty(rebuilt);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        {
            DbConnection c(rebuilt);
            for (const auto &[name, sql] : statements)
                c.exec(edit(name, sql));
            // Attaching the old template lets each table's rows be copied with one INSERT ...
            // SELECT.
            c.exec("ATTACH DATABASE ? AS old", {path});
            for (const QString &table : c.tables()) {
                DbConnection old(path, DbConnection::Mode::ReadOnly);
                // The column list comes from the old table, so a column that edit added is left
                // out of the copy and takes its default, as Volume does with 7 below.
                const QString columns = columnsOf(old, table).join(", ");
                c.exec(QString("INSERT INTO main.%1 (%2) SELECT %2 FROM old.%1").arg(Database::quoteName(table), columns));
            }
            c.exec("DETACH DATABASE old");
        }
        Database::releaseFile(rebuilt);
        Database::releaseFile(path);
        // The old template is removed before the rename because QFile::rename does not overwrite
        // an existing file.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(rebuilt, path));
    }

private slots:
    void createQuitAndReopen()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        QCOMPARE(Variables::NomFichierClient, QString("Dupont"));
        // The caption is text 26 followed by the name, and group 1 starts with the template's name
        // "Extinction 1".
        QCOMPARE(s.host.captions.last(), TexteTraduction(26) + " Dupont");
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileOpen);
        QCOMPARE(Variables::NomGroupeCondition.value(1), QString("Extinction 1"));

        s.quit();
        // After the quit only the archive is left; the working database is gone and the marker
        // travelled into Dupont.min.
        QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.min"});
        QCOMPARE(s.host.progressCaptions.last(), TexteTraduction(30));
        QCOMPARE(s.host.allFormUnloads, 1);
        QCOMPARE(archiveMark(s.folder() + "Dupont.min"), QString("Dupont 1"));

        s.open(s.folder() + "Dupont.min");
        QCOMPARE(Variables::CheminFichierClient, s.folder() + "Dupont.mmi");
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Dupont 1"));
        QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.mmi"}); // the archive is now the working database
        // Text 30 is the progress caption of the quit, text 31 that of the open.
        QCOMPARE(s.host.progressCaptions.last(), TexteTraduction(31));
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileOpen);
        QVERIFY(s.prompter.messages.isEmpty());
    }

    void openInEveryForm_data()
    {
        QTest::addColumn<QString>("kind");     // what the user picks
        QTest::addColumn<bool>("elsewhere");   // outside the customer folder
        QTest::addColumn<QString>("openedAs"); // name of the open file
        QTest::addColumn<QStringList>("left"); // customer folder afterwards
        // left is the customer folder's listing afterwards: an archive picked from outside leaves
        // a Dupont.min next to the working database, an archive picked inside leaves only
        // Dupont.mmi.
        QTest::newRow("archive in the folder") << "min" << false << "Dupont" << QStringList{"Dupont.mmi"};
        QTest::newRow("archive elsewhere") << "min" << true << "Dupont" << QStringList{"Dupont.min", "Dupont.mmi"};
        QTest::newRow("working database in the folder") << "mmi" << false << "Dupont" << QStringList{"Dupont.mmi"};
        QTest::newRow("working database elsewhere") << "mmi" << true << "Dupont" << QStringList{"Dupont.mmi"};
        QTest::newRow("renamed archive") << "renamed" << false << "Martin" << QStringList{"Martin.mmi"};
        QTest::newRow("upper-case extension") << "MIN" << false << "Dupont" << QStringList{"Dupont.mmi"};
    }
    void openInEveryForm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, elsewhere);
        QFETCH(QString, openedAs);
        QFETCH(QStringList, left);
        Session s;
        s.create("Dupont", "Dupont 1");
        QString picked;
        // For the working-database kind the file is left in place and only the open path is
        // cleared, as after a run that was not closed.
        if (kind == "mmi") {
            // A working database is what a program that was not closed leaves behind.
            picked = s.folder() + "Dupont.mmi";
            Variables::CheminFichierClient.clear();
        } else {
            s.quit();
            picked = s.folder() + "Dupont.min";
            if (kind == "renamed") {
                QVERIFY(QFile::rename(picked, s.folder() + "Martin.min"));
                picked = s.folder() + "Martin.min";
            } else if (kind == "MIN") {
                QVERIFY(QFile::rename(picked, s.folder() + "Dupont.MIN"));
                picked = s.folder() + "Dupont.MIN";
                left = QStringList{"Dupont.mmi"};
            }
        }
        QTemporaryDir other;
        // The picked file is moved into a temporary folder under its own file name, so only its
        // location differs.
        if (elsewhere) {
            const QString moved = other.filePath(QFileInfo(picked).fileName());
            QVERIFY(QFile::rename(picked, moved));
            picked = moved;
        }
        // The bytes are taken before the open so the test can show the file chosen outside the
        // folder is left unchanged.
        const QByteArray pickedBytes = bytes(picked);
        s.open(picked);

        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::NomFichierClient, openedAs);
        QCOMPARE(Variables::CheminFichierClient, s.folder() + openedAs + ".mmi");
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Dupont 1"));
        QCOMPARE(filesIn(s.folder()), left);
        if (elsewhere)
            QCOMPARE(bytes(picked), pickedBytes); // the chosen file is left as it was
    }

    void renamedArchiveNeverTouchesTheFileItsEntryNames()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        // After the rename the archive is Martin.min, while the database it holds was created
        // under Dupont's name.
        QVERIFY(QFile::rename(s.folder() + "Dupont.min", s.folder() + "Martin.min"));
        // Another customer's working database bears the entry's name.
        s.create("Dupont", "Dupont 2");
        // Clearing the path leaves Dupont.mmi with "Dupont 2" in the folder, unarchived, as a
        // second customer's working file.
        Variables::CheminFichierClient.clear();
        s.open(s.folder() + "Martin.min");
        // The renamed archive opens as Martin.mmi with its own marker, and Dupont.mmi still holds
        // "Dupont 2".
        QCOMPARE(CustomerFixture::markOf(s.folder() + "Martin.mmi"), QString("Dupont 1"));
        QCOMPARE(CustomerFixture::markOf(s.folder() + "Dupont.mmi"), QString("Dupont 2"));
    }

    void sameFolderIsDecidedOnTheRealPath_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("archive") << "min";
        QTest::newRow("working database") << "mmi";
    }
    void sameFolderIsDecidedOnTheRealPath()
    {
        QFETCH(QString, kind);
        Session s;
        s.create("Dupont", "Dupont 1");
        if (kind == "min")
            s.quit();
        else
            Variables::CheminFichierClient.clear();
        // The same folder spelt differently: through ".." and through a link.
        QVERIFY(QFile::link(s.folder(), s.env.path("Alias")));
        for (const QString &spelling : {s.env.programFolder() + "/ApplicationFiles/../ApplicationFiles/Dupont.",
                                         s.env.path("Alias") + "/Dupont."}) {
            s.open(spelling + kind);
            QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
            QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Dupont 1"));
            QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.mmi"}); // nothing was copied onto itself
            if (kind == "min")
                s.quit();
            else
                Variables::CheminFichierClient.clear();
        }
    }

    void newNameMustBeAPlainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message"); // what the user is told
        // Each row names the message expected: 22 for an empty name, 1802 for separators, a colon
        // or a control character, 1801 for dot forms, 1800 for blanks at either end, 1803 beyond
        // 64 characters.
        QTest::newRow("empty") << "" << 22;
        QTest::newRow("folder") << "../Dupont" << 1802;
        QTest::newRow("absolute") << "/tmp/Dupont" << 1802;
        QTest::newRow("backslash") << "a\\b" << 1802;
        QTest::newRow("slash") << "a/b" << 1802;
        QTest::newRow("refused by Windows") << "Dupont: villa" << 1802;
        QTest::newRow("dot") << "." << 1801;
        QTest::newRow("dot dot") << ".." << 1801;
        QTest::newRow("hidden") << ".Dupont" << 1801;
        QTest::newRow("trailing dot") << "Dupont." << 1801;
        QTest::newRow("control character") << "Du\tpont" << 1802;
        QTest::newRow("leading blank") << " Dupont" << 1800;
        QTest::newRow("trailing blank") << "Dupont " << 1800;
        QTest::newRow("only blanks") << "   " << 1800;
        QTest::newRow("too long") << QString(65, QChar('x')) << 1803;
    }
    void newNameMustBeAPlainFileName()
    {
        QFETCH(QString, name);
        QFETCH(int, message);
        Session s;
        s.prompter.answerInput(name);
        // The second, empty answer cancels the prompt that follows the refusal, so the routine
        // returns.
        s.prompter.answerInput(std::nullopt); // then the user cancels
        MnuCreerFichier_Click(s.host);
        // One refusal, then the name is asked for again, which makes two prompts.
        QCOMPARE(s.prompter.inputPrompts.size(), 2); // asked again
        QCOMPARE(s.prompter.messages.size(), 1);
        QCOMPARE(s.prompter.messages.first().text, TexteTraduction(message));
        QCOMPARE(s.prompter.messages.first().title, TexteTraduction(23));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileClosed);
        QVERIFY(filesIn(s.folder()).isEmpty());
        // Nothing was created, and the template Reference.min is still in the program folder.
        QVERIFY(filesIn(s.env.programFolder()).contains("Reference.min"));
    }

    void newNameWithinTheLimitsIsTaken_data()
    {
        QTest::addColumn<QString>("name");
        // 64 characters are accepted while 65 are refused above; inner blanks, dots and accented
        // letters pass as well.
        QTest::newRow("longest") << QString(64, QChar('x'));
        QTest::newRow("inner blanks and dots") << "Villa Dupont 2.0";
        QTest::newRow("accents") << "Müller-Lefèvre";
    }
    void newNameWithinTheLimitsIsTaken()
    {
        QFETCH(QString, name);
        Session s;
        s.prompter.answerInput(name);
        MnuCreerFichier_Click(s.host);
        // On failure the texts of every message shown are printed, joined by "|".
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(s.prompter.messageTexts().join('|')));
        QCOMPARE(Variables::CheminFichierClient, s.folder() + name + ".mmi");
        s.quit();
        QCOMPARE(filesIn(s.folder()), QStringList{name + ".min"});
    }

    void existingNameAsksFirst_data()
    {
        QTest::addColumn<Prompter::Button>("answer");
        QTest::newRow("no keeps the file") << Prompter::No;
        QTest::newRow("yes starts afresh") << Prompter::Yes;
    }
    void existingNameAsksFirst()
    {
        QFETCH(Prompter::Button, answer);
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        const QByteArray archive = bytes(s.folder() + "Dupont.min");
        s.prompter.answerInput(QString("Dupont"));
        // The answer goes to message 25, which asks about the existing name and defaults to No.
        s.prompter.answerMessage(answer);
        MnuCreerFichier_Click(s.host);
        QCOMPARE(s.prompter.messages.size(), 1);
        QCOMPARE(s.prompter.messages.first().text, TexteTraduction(25));
        QCOMPARE(s.prompter.messages.first().defaultButton, Prompter::No);
        QCOMPARE(bytes(s.folder() + "Dupont.min"), archive); // replaced only by the next close
        if (answer == Prompter::No) {
            QVERIFY(Variables::CheminFichierClient.isEmpty());
            QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileClosed);
        } else {
            // Yes starts from the template: the marker of a fresh file reads the template's first
            // group name, "Extinction 1".
            QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Extinction 1"));
        }
    }

    void switchingFilesArchivesTheOpenOne_data()
    {
        QTest::addColumn<bool>("byCreate");
        QTest::newRow("create, then cancel the name") << true;
        QTest::newRow("open, then cancel the dialog") << false;
    }
    void switchingFilesArchivesTheOpenOne()
    {
        QFETCH(bool, byCreate);
        Session s;
        s.create("Dupont", "Dupont 1");
        s.host.captions.clear();
        // With a file open, the create or open first archives it; the later prompt or dialog then
        // gets no answer and is cancelled.
        if (byCreate)
            MnuCreerFichier_Click(s.host); // the prompt is cancelled
        else
            MnuOuvrirFichier_Click(s.host); // the dialog is cancelled
        QVERIFY(s.prompter.messages.isEmpty());
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.min"});
        QCOMPARE(archiveMark(s.folder() + "Dupont.min"), QString("Dupont 1"));
        // The two paths show different captions, 506 for create and 9 for open, and only the open
        // closes the link state.
        QCOMPARE(s.host.captions, QStringList{TexteTraduction(byCreate ? 506 : 9)});
        QCOMPARE(s.host.progressCaptions.last(), TexteTraduction(byCreate ? 685 : 27));
        QCOMPARE(s.host.linkStateCloses, byCreate ? 0 : 1);
        QCOMPARE(s.host.fileFormUnloads, 1);
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileClosed);
    }

    void whatAFormWritesAsItUnloadsIsArchived()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        // The hook writes into the open file while its forms unload, so the archive holds what was
        // written then, not the earlier marker.
        s.host.whileFormsUnload = [] { CustomerFixture::mark(Variables::CheminFichierClient, "saved on unload"); };
        MnuCreerFichier_Click(s.host); // switch, then the name prompt is cancelled
        QVERIFY(s.prompter.messages.isEmpty());
        // After archiving, the working database is deleted.
        QVERIFY(!QFile::exists(s.folder() + "Dupont.mmi"));
        QCOMPARE(archiveMark(s.folder() + "Dupont.min"), QString("saved on unload"));
    }

    void failedCreateLeavesNoFileOpen()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        // Without the template the create fails; the error names MnuNouveau_Click, nothing is left
        // open and the earlier archive keeps its marker.
        QFile::remove(s.env.path("Reference.min"));
        s.prompter.answerInput(QString("Martin"));
        MnuCreerFichier_Click(s.host);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Routine Name : MnuNouveau_Click"));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileClosed);
        QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.min"});
        QCOMPARE(archiveMark(s.folder() + "Dupont.min"), QString("Dupont 1"));
    }

    void otherExtensionIsRefused()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        // The copy has valid archive contents but a .zip extension, and text 29 refuses it on the
        // extension alone.
        QVERIFY(QFile::copy(s.folder() + "Dupont.min", s.folder() + "Dupont.zip"));
        s.open(s.folder() + "Dupont.zip");
        QCOMPARE(s.prompter.messageTexts(), QStringList{TexteTraduction(29)});
        QCOMPARE(s.prompter.messages.first().title, TexteTraduction(23));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.host.menus.last(), MenuMode::TorvikFileClosed);
    }

    void olderFileIsUpgradedOnOpen()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        // One QEL module and a version of 300 make the file older than the template, so the open
        // upgrades it.
        CustomerFixture::addQelModule(Variables::CheminFichierClient, 1, "Salon");
        CustomerFixture::setVersion(Variables::CheminFichierClient, 300);
        s.quit();
        s.open(s.folder() + "Dupont.min");
        // The only message starts with text 1805 and then tells where the file as it was is kept.
        QCOMPARE(s.prompter.messages.size(), 1); // where the file as it was is kept
        QVERIFY(s.prompter.messages.first().text.startsWith(TexteTraduction(1805)));
        QCOMPARE(CustomerFixture::version(Variables::CheminFichierClient), Variables::VersionReference);
        QCOMPARE(CustomerFixture::rowCount(Variables::CheminFichierClient, "QelAu_CommandeAudio"), 100);
        // The upgraded file reads the template's "Extinction 1", while the kept copy still reads
        // "Dupont 1".
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Extinction 1"));
        QVERIFY(s.host.progressCaptions.contains(TexteTraduction(554)));
        const QStringList files = filesIn(s.folder());
        QCOMPARE(files.size(), 2);
        QVERIFY(files.contains("Dupont.mmi"));
        // Exactly two files remain, so the kept copy is the one that is not Dupont.mmi.
        const QString kept = files.at(files.indexOf("Dupont.mmi") == 0 ? 1 : 0);
        QVERIFY(kept.startsWith("Dupont 2"));
        QCOMPARE(CustomerFixture::markOf(s.folder() + kept), QString("Dupont 1"));
        // Once upgraded, the next open leaves the file alone.
        CustomerFixture::mark(Variables::CheminFichierClient, "Dupont 2");
        s.quit();
        s.open(s.folder() + "Dupont.min");
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Dupont 2"));
    }

    // A program update that changes a statement of the template only in its
    // layout leaves every existing file openable as it is.
    void templateLaidOutAnewStillOpensItsFiles()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        rebuildTemplate(CustomerFile::templatePath(), [](const QString &name, QString sql) {
            // Only whitespace and a comment are added to the Parts statement, so its columns stay
            // the same.
            if (name == "Parts")
                sql.replace(",", "  ,\n\t\t").replace("[Nom]", "[Nom] /* the group's name */");
            return sql;
        });
        {
            DbConnection c(CustomerFile::templatePath(), DbConnection::Mode::ReadOnly);
            // This shows the edited statement really reached the template before the file is
            // opened.
            QVERIFY(c.scalar("SELECT sql FROM sqlite_master WHERE name = 'Parts'").toString().contains("group's name"));
        }
        s.open(s.folder() + "Dupont.min");
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::CheminFichierClient, s.folder() + "Dupont.mmi");
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("Dupont 1"));
        QCOMPARE(filesIn(s.folder()), QStringList{"Dupont.mmi"}); // no upgrade ran
    }

    // A program update that adds a column to the template upgrades an older
    // file into it: its QEL Audio rows come along, the new column takes its
    // default.
    void olderFileIsUpgradedIntoATemplateWithANewColumn()
    {
        Session s;
        // With language 2 selected, text 1805 is checked to be non-empty so the startsWith check
        // below cannot pass on an empty text.
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1805).isEmpty());
        s.create("Dupont", "Dupont 1");
        CustomerFixture::addQelModule(Variables::CheminFichierClient, 3, "Salon");
        CustomerFixture::setVersion(Variables::CheminFichierClient, 300);
        s.quit();
        rebuildTemplate(CustomerFile::templatePath(), [](const QString &name, QString sql) {
            if (name == "QelAu_Qel")
                sql.insert(sql.lastIndexOf(')'), ",\n    [Volume] INTEGER DEFAULT 7\n");
            return sql;
        });
        s.open(s.folder() + "Dupont.min");
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(s.prompter.messageTexts().first().startsWith(TexteTraduction(1805)),
                 qPrintable(s.prompter.messageTexts().first()));
        const QString working = Variables::CheminFichierClient;
        QCOMPARE(CustomerFixture::version(working), 301);
        DbConnection c(working, DbConnection::Mode::ReadOnly);
        QSqlQuery q = c.exec("SELECT [AdresseQel], [NomQel], [Volume] FROM [QelAu_Qel]");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toString(), QString("Salon"));
        // Volume was not in the older file, so the upgraded row takes the column's default, 7.
        QCOMPARE(q.value(2).toInt(), 7);
        QVERIFY(!q.next());
        QCOMPARE(CustomerFixture::rowCount(working, "QelAu_CommandeAudio"), 100);
    }

    // The template's version is read again once the template changed (the
    // program updated while it runs): the next open upgrades the file.
    void changedTemplateIsReadAgain()
    {
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        s.open(s.folder() + "Dupont.min");
        const int before = Variables::VersionReference;
        QCOMPARE(CustomerFixture::version(Variables::CheminFichierClient), before);
        s.quit();
        // The template's version rises between two opens while the session goes on; the next open
        // reads it again and upgrades the file.
        CustomerFixture::setVersion(CustomerFile::templatePath(), before + 1);
        s.open(s.folder() + "Dupont.min");
        QCOMPARE(int(Variables::VersionReference), before + 1);
        QCOMPARE(CustomerFixture::version(Variables::CheminFichierClient), before + 1);
    }

    void ipLinkOpensWithTheFileWhenAsked_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("opens");
        // The link opens only with the setting at "1" and complete parameters; a missing setting
        // is never written and counts as off.
        QTest::newRow("on, complete") << "1" << true << 1;
        QTest::newRow("on, incomplete") << "1" << false << 0;
        QTest::newRow("off") << "0" << true << 0;
        QTest::newRow("missing") << "" << true << 0;
    }
    void ipLinkOpensWithTheFileWhenAsked()
    {
        QFETCH(QString, setting);
        QFETCH(bool, complete);
        QFETCH(int, opens);
        Session s;
        s.create("Dupont", "Dupont 1");
        s.quit();
        if (!setting.isEmpty())
            Settings::write(Settings::Sebrin, "Communication", "IP-Enable", setting);
        s.host.ipParametersComplete = complete;
        s.open(s.folder() + "Dupont.min");
        QCOMPARE(s.host.ipLinkOpens, opens); // never by the create before
    }

    void groupNamesFollowTheOpenFile()
    {
        Session s;
        s.create("Dupont", "Groupe Dupont");
        {
            DbConnection c(Variables::CheminFichierClient);
            // Row N° 10 of GroupeConfig is read into the remote-switch list at index 3.
            c.exec("UPDATE [GroupeConfig] SET [Nom] = 'Volets' WHERE [N°] = 10");
        }
        s.quit();
        s.open(s.folder() + "Dupont.min");
        // The condition list has 9 entries and the remote-switch list 4; the checks read indexes 1
        // to 8 and 3.
        QCOMPARE(Variables::NomGroupeCondition.size(), 9);
        QCOMPARE(Variables::NomGroupeCondition.value(1), QString("Groupe Dupont"));
        QCOMPARE(Variables::NomGroupeCondition.value(8), QString("Condition 4"));
        QCOMPARE(Variables::NomGroupeTelerupteur.size(), 4);
        QCOMPARE(Variables::NomGroupeTelerupteur.value(3), QString("Volets"));
        s.quit();
    }

    // Group names from the file are cut to what their boxes take.
    void groupNamesAreBoundedOnRead()
    {
        Session s;
        s.create("Dupont", "Dupont");
        // A name of a million characters is written; on reading it back, each name is cut to 16
        // characters.
        DbConnection(Variables::CheminFichierClient).exec("UPDATE [Parts] SET [Nom] = printf('%.*c', 1000000, 'p')");
        DbConnection(Variables::CheminFichierClient)
            .exec("UPDATE [GroupeConfig] SET [Nom] = printf('%.*c', 1000000, 'g')");
        s.quit();
        s.open(s.folder() + "Dupont.min");
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::NomGroupeCondition.value(1), QString(16, 'p'));
        QCOMPARE(Variables::NomGroupeCondition.value(8), QString(16, 'p'));
        QCOMPARE(Variables::NomGroupeTelerupteur.value(3), QString(16, 'g'));
    }

    void damagedGroupTablesShowNoNamesOfTheFileBefore_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("kept"); // entries of the damaged file still loaded
        // Each row breaks one group table; routine is the one named in the error, and kept is how
        // many entries of the damaged file still load.
        QTest::newRow("Null name") << "UPDATE [Parts] SET [Nom] = NULL WHERE [Parts] = 5"
                                   << "InitialiseNomGroupeCondition" << 3;
        QTest::newRow("ninth row") << "INSERT INTO [Parts] ([Parts], [Nom]) VALUES (10, 'En trop')"
                                   << "InitialiseNomGroupeCondition" << 8;
        QTest::newRow("fourth remote-switch group")
            << "INSERT INTO [GroupeConfig] ([N°], [Nom]) VALUES (11, 'En trop')" << "InitialiseNomGroupeTelerupteur"
            << 3;
    }
    void damagedGroupTablesShowNoNamesOfTheFileBefore()
    {
        QFETCH(QString, damage);
        QFETCH(QString, routine);
        QFETCH(int, kept);
        Session s;
        // Martin is created before Dupont and opened first, so the lists hold Martin's names when
        // the damaged Dupont is read.
        s.create("Martin", "Martin");
        s.create("Dupont", "Dupont");
        DbConnection(Variables::CheminFichierClient).exec(damage);
        s.quit();
        s.open(s.folder() + "Martin.min"); // the lists hold Martin's names
        s.open(s.folder() + "Dupont.min");
        QCOMPARE(s.prompter.messages.size(), 1);
        // The error text names the module and routine on separate lines joined by CRLF.
        QVERIFY(Variables::MessageErreur.contains("Module Name : MDIPrincipale\r\nRoutine Name : " + routine));
        QVERIFY(!Variables::NomGroupeCondition.contains("Martin"));
        if (routine == "InitialiseNomGroupeCondition") {
            // The entries that did not load are empty, not left with Martin's names: with a ninth
            // row, 8 kept leaves one empty entry.
            QCOMPARE(Variables::NomGroupeCondition.count(QString()), 9 - kept);
            QCOMPARE(Variables::NomGroupeCondition.value(1), kept ? QString("Dupont") : QString());
        } else {
            QCOMPARE(Variables::NomGroupeTelerupteur.count(QString()), 4 - kept);
            QVERIFY(!Variables::NomGroupeTelerupteur.contains("En trop"));
        }
        QCOMPARE(Variables::NomFichierClient, QString("Dupont")); // the open goes on
    }

    void quitWithNoFileOnlyUnloads()
    {
        Session s;
        // With no file open the exit still returns true and unloads the forms once, but shows no
        // progress and writes no file.
        QVERIFY(ProcessDeSortie(s.host));
        QCOMPARE(s.host.allFormUnloads, 1);
        QVERIFY(s.host.progressCaptions.isEmpty());
        QVERIFY(filesIn(s.folder()).isEmpty());
    }
};

// QTEST_MAIN provides main, creating the application object the tests need and running every
// private slot in order.
QTEST_MAIN(TestCustomerFile)
#include "tst_customerfile.moc"
