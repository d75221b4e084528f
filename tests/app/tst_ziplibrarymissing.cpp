#include "app/customerfile.h"
#include "customersession.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program loads libzip only when a customer file is closed or opened.
// When the library on the system does not load (a broken file) or is not
// libzip, the close and the open say so and lose nothing. The file steps run
// in a child process of this test whose library path finds the unusable
// libzip first.
namespace {

constexpr char ChildRole[] = "QUARNEL_TEST_WITHOUT_ZIP";
constexpr char ArchiveToOpen[] = "QUARNEL_TEST_ARCHIVE";

struct Session : CustomerSession
{
    Session()
        : CustomerSession(ControllerKind::Helvan)
    {
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    void create(const QString &mark)
    {
        prompter.answerInput(QString("Dupont"));
        MnuCreerFichier_Click(host);
        CustomerFixture::mark(Variables::CheminFichierClient, mark);
    }
};

} // namespace

// Runs in the child, where libzip cannot be used.
class FileStepsWithoutZip : public QObject
{
    Q_OBJECT

private slots:
    void closeKeepsTheWorkingFile()
    {
        Session s;
        s.create("latest");
        const QString working = Variables::CheminFichierClient;

        ProcessDeSortie(s.host);

        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(s.prompter.messageTexts().first().contains("The zip library"), qPrintable(s.prompter.messageTexts().first()));
        QCOMPARE(s.files(), QStringList{"Dupont.mmi"});
        QCOMPARE(CustomerFixture::markOf(working), QString("latest"));
    }

    void openKeepsTheArchive()
    {
        Session s;
        const QString archive = qEnvironmentVariable(ArchiveToOpen);
        const QByteArray before = CustomerFixture::bytes(archive);
        QVERIFY(!before.isEmpty());

        s.prompter.answerFile(archive);
        MnuOuvrirFichier_Click(s.host);

        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(s.prompter.messageTexts().first().contains("The zip library"), qPrintable(s.prompter.messageTexts().first()));
        QCOMPARE(Variables::CheminFichierClient, QString());
        QCOMPARE(s.files(), QStringList());
        QCOMPARE(CustomerFixture::bytes(archive), before);
    }
};

class TestZipLibraryMissing : public QObject
{
    Q_OBJECT

private slots:
    void fileStepsReportIt_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("not a library") << QString();
        QTest::newRow("a library without its functions") << QStringLiteral(QUARNEL_NOT_ZIP_LIBRARY);
    }

    void fileStepsReportIt()
    {
        QFETCH(QString, library);
        QTemporaryDir libraries, elsewhere;
        const QString unusable = libraries.filePath("libzip.so.4");
        if (library.isEmpty()) {
            QFile text(unusable);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a library\n");
        } else {
            QVERIFY(QFile::copy(library, unusable));
        }

        // An archive made here, where libzip loads, for the child to open.
        const QString archive = elsewhere.filePath("Dupont.min");
        {
            Session s;
            s.create("archived");
            ProcessDeSortie(s.host);
            QVERIFY(QFile::copy(s.folder() + "Dupont.min", archive));
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildRole, "1");
        environment.insert(ArchiveToOpen, archive);
        environment.insert("LD_LIBRARY_PATH", libraries.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"-silent"});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ChildRole)) {
        FileStepsWithoutZip child;
        return QTest::qExec(&child, argc, argv);
    }
    TestZipLibraryMissing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ziplibrarymissing.moc"
