// Builds the structure tree of a full Torvik installation (see
// fullinstallation.h) and sets the build time against the time it takes
// merely to read the same rows from the customer file. The structure
// window's whole load (names, build with its progress window, gauge, the
// window in the MDI area) is set against the same read.

#include "app/forms/programgui.h"
#include "app/startupheap.h"
#include "benchreport.h"
#include "common/database.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "fullinstallation.h"
#include "scriptedprompter.h"
#include "torvik/structure/structurebuilder.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <ctime>

namespace {

// The rows the construction needs, read and touched, without building
// anything: the build's own queries, in its order.
qint64 readRows(const QString &path)
{
    qint64 values = 0;
    DbConnection db(path, DbConnection::Mode::ReadOnly);
    for (const StructureBuilder::ReadStatement &statement : StructureBuilder::readStatements()) {
        QSqlQuery q = db.exec(statement.sql, statement.values);
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                values += q.value(c).isValid();
        }
    }
    return values;
}

// Milliseconds of processor time of this thread: on a machine shared with
// other work, the wall clock would time the neighbours as well.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

class BenchStructure : public QObject
{
    Q_OBJECT

private slots:
    void fullInstallation()
    {
        // The heap as the program sets it up at its start (StartupHeap in its
        // main routine): memory freed between two builds stays with the
        // program instead of going back to the system and being faulted in
        // again, as for the structure window there. Reading and building
        // alike run on it.
        StartupHeap::prepare(std::size_t(4) << 20);
        TestEnvironment env;
        ScriptedPrompter prompter;
        QDir().mkpath(env.path("ApplicationFiles"));
        const QString path = env.path("ApplicationFiles/Full.mmi");
        QVERIFY(QFile::copy(env.path("Reference.min"), path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fillFullInstallation(path);
        Variables::NomGroupeCondition = {"", "E1", "E2", "E3", "E4", "C1", "C2", "C3", "C4"};
        Variables::NomGroupeTelerupteur = {"", "T1", "T2", "T3"};
        {
            DbConnection db(path, DbConnection::Mode::ReadOnly);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM [Boucles] WHERE Fonction = 0").toInt(), 0);
        }

        // The window as the structure menu opens it, in the program's GUI.
        ProgramGui::setUp();
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1280, 900);
        main.show();
        // Each window opening starts on a settled screen: the main window
        // painted, the previous structure window gone and the area behind it
        // painted again, none of which is the opening window's own work.
        const auto settle = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        };
        settle();

        // Reads and builds, then window openings, in blocks, so that a
        // machine that grows busier or quieter during the benchmark weighs on
        // the three alike. A read right after a window measures the window's
        // leftovers (caches it cooled, memory it freed): each block starts
        // with a read and a build that are not counted.
        constexpr int Blocks = 5;
        constexpr int RunsPerBlock = 5;
        constexpr int Runs = Blocks * RunsPerBlock;
        QList<double> readTimes, buildTimes, windowTimes;
        int nodes = 0;
        for (int block = 0; block < Blocks; ++block) {
            for (int run = -1; run < RunsPerBlock; ++run) {
                double start = threadMs();
                QVERIFY(readRows(path) > 0);
                const double read = threadMs() - start;

                StructureTree tree;
                StructureBuilder builder(tree, path);
                StructureBuilder::readNames(path, "BorneSurCarte", "NumBorne", builder.NomBorne);
                StructureBuilder::readNames(path, "RelaisHelvan", "NumRelais", builder.NomRelais);
                start = threadMs();
                builder.build();
                const double build = threadMs() - start;
                nodes = tree.count();
                if (run >= 0) {
                    readTimes << read;
                    buildTimes << build;
                }
            }

            Variables::CheminFichierClient = path;
            for (int run = 0; run < RunsPerBlock; ++run) {
                const double start = threadMs();
                FrmTorvikStructure *form = FrmTorvikStructure::openWindow(area, 700, 0);
                QCoreApplication::processEvents();
                windowTimes << threadMs() - start;
                QVERIFY(form);
                if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                    sub->close();
                settle();
            }
        }
        Variables::CheminFichierClient.clear();
        QCOMPARE(prompter.messageTexts(), QStringList());

        const double read = median(readTimes), build = median(buildTimes), window = median(windowTimes);
        qInfo().noquote() << QString("structure tree of a full installation (254 steps, %1 nodes): "
                                     "build %2 ms, reading the same rows %3 ms, ratio %4 (processor time, median of %5 runs)")
                                 .arg(nodes)
                                 .arg(build, 0, 'f', 2)
                                 .arg(read, 0, 'f', 2)
                                 .arg(build / read, 0, 'f', 2)
                                 .arg(Runs);
        reportRatio("structure tree build (target <= 1.5)", build, read, "ms", "raw read of the same rows");
        reportRatio("structure window's whole load (target <= 4)", window, read, "ms", "raw read of the same rows");
    }
};

QTEST_MAIN(BenchStructure)
#include "bench_structure.moc"
