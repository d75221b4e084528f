#include "app/customerfile.h"
#include "customerfixture.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>

// Closing (archive) and opening (extract) a customer file of a full
// installation, next to a plain copy of the same bytes measured in the same
// run. Prints the numbers; asserts only that the data comes back.
class BenchCustomerFile : public QObject
{
    Q_OBJECT

    static double median(QList<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    }
    static double ms(QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

private slots:
    void closeAndOpenAgainstPlainCopy()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        CustomerFixture::ensureTemplate(env);
        Variables::GlobalMode = "Torvik";
        CustomerFileHost host;

        prompter.answerInput(QString("Chantier"));
        MnuCreerFichier_Click(host);
        const QString working = Variables::CheminFichierClient;
        QVERIFY(!working.isEmpty());
        CustomerFixture::fillSteps(working);
        for (int address = 1; address <= 16; ++address)
            CustomerFixture::addQelModule(working, address, QString("Module %1").arg(address));
        CustomerFixture::mark(working, "bench");
        const qint64 workingSize = QFileInfo(working).size();
        const QString archive = CustomerFile::archivePath("Chantier");

        QList<double> closeMs, openMs, copyWorkingMs, copyArchiveMs;
        const int rounds = 7;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer t;
            t.start();
            ProcessDeSortie(host);
            closeMs << ms(t);
            QVERIFY(!QFile::exists(working));
            Variables::CheminFichierClient.clear();
            const qint64 archiveSize = QFileInfo(archive).size();
            Q_UNUSED(archiveSize);

            // Plain copies of the archive's bytes and of the database's bytes.
            const QString copy = env.path("copie.bin");
            QFile::remove(copy);
            t.restart();
            QVERIFY(QFile::copy(archive, copy));
            copyArchiveMs << ms(t);

            prompter.answerFile(archive);
            t.restart();
            MnuOuvrirFichier_Click(host);
            openMs << ms(t);
            QCOMPARE(Variables::CheminFichierClient, working);
            QCOMPARE(CustomerFixture::markOf(working), QString("bench"));

            QFile::remove(copy);
            t.restart();
            QVERIFY(QFile::copy(working, copy));
            copyWorkingMs << ms(t);
        }
        ProcessDeSortie(host);
        const qint64 archiveSize = QFileInfo(archive).size();
        std::printf("customer file: working database %lld bytes, archive %lld bytes, %d rounds (median ms)\n",
                    qlonglong(workingSize), qlonglong(archiveSize), rounds);
        std::printf("  close (archive, verify, flush, replace, delete): %8.2f ms   plain copy of the database: %8.2f ms\n",
                    median(closeMs), median(copyWorkingMs));
        std::printf("  open  (extract, check, rename, group names):     %8.2f ms   plain copy of the archive:  %8.2f ms\n",
                    median(openMs), median(copyArchiveMs));
        std::fflush(stdout);
        QVERIFY(prompter.messages.isEmpty());
    }
};

QTEST_MAIN(BenchCustomerFile)
#include "bench_customerfile.moc"
