#include "app/customerfile.h"
#include "common/database.h"
#include "common/nametext.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/zipfile.h"
#include "customerfixture.h"
#include "faultsession.h"
#include "qelaudio/forms/frmqelaudio.h"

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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

// An archive made to harm, a damaged one or a database that is no customer
// file is refused at the open: quickly, with a message that says why and
// names the file the installer chose, writing nothing big and changing
// nothing.

using CustomerFixture::bytes;

class TestCustomerFileHostile : public QObject
{
    Q_OBJECT

    using Session = FaultSession;

private slots:
    // Archives made to harm, damaged ones, and databases that are no
    // customer file: the open refuses them quickly, before any definition
    // of the file runs, with a message that says why and names the file
    // the installer chose; it writes nothing big and changes nothing.
    void hostileArchiveIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<int>("message");
        const QString huge = "printf('%.*c', 100000000, 'x')";
        QTest::newRow("recursive view")
            << "sql"
            << QStringList{"DROP TABLE [Password]",
                           "CREATE VIEW [Password] AS WITH RECURSIVE r(VersionReference) AS "
                           "(SELECT 1 UNION ALL SELECT VersionReference + 1 FROM r) "
                           "SELECT VersionReference FROM r WHERE VersionReference < 0"}
            << 1807;
        QTest::newRow("trigger") << "sql"
                                 << QStringList{"CREATE TRIGGER [Piege] AFTER UPDATE ON [Parts] BEGIN DELETE FROM [Parts]; END"}
                                 << 1807;
        QTest::newRow("expands beyond any customer file") << "bomb" << QStringList() << 1806;
        QTest::newRow("group names computed on every read")
            << "sql"
            << QStringList{"ALTER TABLE [Parts] RENAME TO [Ancien]",
                           "CREATE TABLE [Parts] ([Parts] INTEGER PRIMARY KEY, [Nom] TEXT GENERATED ALWAYS AS (" + huge
                               + ") VIRTUAL)",
                           "INSERT INTO [Parts] ([Parts]) SELECT [Parts] FROM [Ancien]", "DROP TABLE [Ancien]"}
            << 1807;
        QTest::newRow("step column computed on every read")
            << "sql"
            << QStringList{"ALTER TABLE [Boucles] ADD COLUMN [Piege] TEXT GENERATED ALWAYS AS (" + huge + ") VIRTUAL"}
            << 1807;
        QTest::newRow("index on an expression")
            << "sql" << QStringList{"CREATE INDEX [Lent] ON [Boucles] (length(printf('%.*c', 100000, 'x')))"} << 1807;
        QTest::newRow("virtual table") << "sql"
                                       << QStringList{"CREATE VIRTUAL TABLE [Recherche] USING fts4([Texte])"} << 1807;
        QTest::newRow("table of its own") << "sql" << QStringList{"CREATE TABLE [Autre] ([Texte] TEXT)"} << 1807;
        QTest::newRow("column of its own") << "sql" << QStringList{"ALTER TABLE [Parts] ADD COLUMN [Autre] TEXT"} << 1807;
        QTest::newRow("table missing") << "sql" << QStringList{"DROP TABLE [QelAu_Nom]"} << 1807;
        QTest::newRow("only the data version table") << "onlyPassword" << QStringList() << 1807;
        QTest::newRow("newer data version")
            << "sql" << QStringList{"UPDATE [Password] SET [VersionReference] = [VersionReference] + 1"} << 1811;
        QTest::newRow("newer data version, with a table of its own")
            << "sql"
            << QStringList{"UPDATE [Password] SET [VersionReference] = [VersionReference] + 1",
                           "CREATE TABLE [Nouveau] ([Texte] TEXT)"}
            << 1811;
        QTest::newRow("a page of the steps damaged") << "damagedPage" << QStringList() << 1809;
        QTest::newRow("not a database") << "text" << QStringList() << 1807;
    }
    void hostileArchiveIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, statements);
        QFETCH(int, message);
        Session s;
        s.prepare(false);
        Variables::Langue = 2; // the messages in English, so that their texts can be told apart
        QVERIFY(!TexteTraduction(message).isEmpty());
        QFile::remove(s.archive());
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
            QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(s.env), content));
            QFile::setPermissions(content, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            CustomerFixture::fillSteps(content);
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
        }
        QVERIFY(Zip::archiveFile(content, s.archive(), "Dupont.mmi").ok());
        QFile::remove(content);
        const QByteArray archive = bytes(s.archive());
        QElapsedTimer t;
        t.start();
        s.open(s.archive());
        QVERIFY(t.elapsed() < 10000);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(message)), qPrintable(Variables::MessageErreur));
        // Named as the installer knows it, never by a scratch copy.
        QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(s.archive())),
                 qPrintable(Variables::MessageErreur));
        QVERIFY2(!Variables::MessageErreur.contains(".tmp"), qPrintable(Variables::MessageErreur));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.files(), QStringList{"Dupont.min"});
        QCOMPARE(bytes(s.archive()), archive);
    }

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
};

QTEST_MAIN(TestCustomerFileHostile)
#include "tst_customerfile_hostile.moc"
