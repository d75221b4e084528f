#include "app/customerfile.h"
#include "common/database.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/zipfile.h"
#include "customerfixture.h"
#include "faultsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// One size limit for every customer database the program takes in (an
// archive's content, a working database chosen anywhere) and for every
// archive it writes: no archive is written that the next open would refuse.
// The archive bomb is a row of the hostile-archive tests.

using CustomerFixture::bytes;

class TestCustomerFileSizeLimit : public QObject
{
    Q_OBJECT

    using Session = FaultSession;

private slots:
    // One size limit for every way in: a working database over it is
    // refused wherever it was chosen, before anything is copied, with a
    // message that names it.
    void workingDatabaseOverTheLimitIsRefused_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("chosen elsewhere") << true;
        QTest::newRow("in the customer folder") << false;
    }
    void workingDatabaseOverTheLimitIsRefused()
    {
        QFETCH(bool, elsewhere);
        Session s;
        s.prepare(false);
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1806).isEmpty());
        QTemporaryDir other;
        const QString chosen = elsewhere ? other.filePath("Dupont.mmi") : s.working();
        QVERIFY(Zip::extractFirst(s.archive(), chosen).ok());
        {
            DbConnection c(chosen);
            c.exec("INSERT INTO [QelAu_Nom] ([AdresseQel], [Nom]) VALUES (0, zeroblob(?))",
                   {CustomerFile::MaxWorkingSize});
        }
        Database::releaseFile(chosen);
        QVERIFY(QFileInfo(chosen).size() > CustomerFile::MaxWorkingSize);
        const QStringList before = s.files();
        s.open(chosen);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(1806)), qPrintable(Variables::MessageErreur));
        QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(chosen)), qPrintable(Variables::MessageErreur));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.files(), before);
    }

    // The close never writes an archive that the next open would refuse. The
    // pages of dropped tables (the audio windows' backups) are given back
    // first; a file still over the limit is not archived, stays open before
    // a switch and is kept as it is at exit.
    void closeWritesNoArchiveOverTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fits");
        for (const QString &kind : Session::closeKinds())
            QTest::addRow("%s, over the limit", qPrintable(kind)) << kind << false;
        QTest::newRow("exit, under it once dropped backups are given back") << "exit" << true;
    }
    void closeWritesNoArchiveOverTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fits);
        Session s;
        s.prepare(true);
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1815).isEmpty());
        {
            DbConnection c(s.working());
            // Over the limit in the names, or in a backup the window dropped.
            const QString table = fits ? "QelAu_Nom_Tempo" : "QelAu_Nom";
            if (fits)
                c.exec("CREATE TABLE [QelAu_Nom_Tempo] AS SELECT * FROM [QelAu_Nom]");
            c.exec(QString("INSERT INTO [%1] ([AdresseQel], [Nom]) VALUES (0, zeroblob(?))").arg(table),
                   {CustomerFile::MaxWorkingSize});
            if (fits)
                c.exec("DROP TABLE [QelAu_Nom_Tempo]");
        }
        Database::releaseFile(s.working());
        QVERIFY(QFileInfo(s.working()).size() > CustomerFile::MaxWorkingSize);
        const QByteArray archive = bytes(s.archive());
        if (kind == "open")
            s.prompter.answerFile(QString()); // the open's dialog, cancelled
        else if (kind == "create")
            s.prompter.answerInput(std::nullopt); // the create's name, cancelled
        s.closeBy(kind);
        if (fits) {
            QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
            QVERIFY(!QFile::exists(s.working()));
            s.restart();
            s.open(s.archive());
            QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
            QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
            return;
        }
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(1815)), qPrintable(Variables::MessageErreur));
        QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(s.working())),
                 qPrintable(Variables::MessageErreur));
        QCOMPARE(bytes(s.archive()), archive);
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        if (kind != "exit")
            QCOMPARE(Variables::CheminFichierClient, s.working());
    }
};

QTEST_MAIN(TestCustomerFileSizeLimit)
#include "tst_customerfile_sizelimit.moc"
