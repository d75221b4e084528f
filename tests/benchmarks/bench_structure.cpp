// Builds the structure tree of a full Torvik installation (every program
// step in use: all terminals, virtual relays and many push-buttons, with QEL
// modules and outputs) and sets the build time against the time it takes
// merely to read the same rows from the customer file. The structure
// window's whole load (names, build with its progress window, gauge, the
// window in the MDI area) is set against the same read.

#include "benchreport.h"
#include "common/database.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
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

struct Filler
{
    DbConnection &db;
    int next = 1;

    bool room(int steps) const { return next + steps - 1 <= 254; }

    // One step; night columns when a condition flag is set.
    int step(int zoneType, int adrEx, int zoneEx, int type, const QString &kind, int fonction, int numCommande,
             int part = 0, int module = 0, int relay = 0, int duration = 0, const QString &nom = QString())
    {
        const int b = next++;
        const QString set = part ? "Nuit" : "Jour";
        QString sql = "UPDATE [Boucles] SET Remarques = ?, Fonction = ?, ZoneType = ?, AdrEx = ?, ZoneEx = ?, "
                      "Type = ?, "
                      + set + "SortieQel = ?, " + set + "SortieZoneQel = ?, " + set + "SortieDuree = ?";
        QVariantList values{kind, fonction, zoneType, adrEx, zoneEx, type, module, relay, duration};
        if (part) {
            sql += ", ActivePart" + QString::number(part) + " = 1";
        }
        if (!nom.isEmpty()) {
            sql += ", Nom = ?";
            values << nom;
        }
        values << b;
        db.exec(sql + " WHERE Boucle = ?", values);
        db.exec("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ? WHERE NumBoucle = ?", {numCommande, b});
        return b;
    }

    void second(int main, int zoneType, int adrEx, int zoneEx, int module, int relay, int duration)
    {
        const int b = next++;
        db.exec("UPDATE [Boucles] SET Remarques = '', Fonction = 15, ZoneType = ?, AdrEx = ?, ZoneEx = ?, Type = 4, "
                "JourSortieQel = ?, JourSortieZoneQel = ?, JourSortieDuree = ? WHERE Boucle = ?",
                {zoneType, adrEx, zoneEx, module, relay, duration, b});
        db.exec("UPDATE [BoucleNumCmdTorvik] SET NumCommande = 255, PasPrgPrincipal = ? WHERE NumBoucle = ?",
                {main, b});
    }
};

void fillInstallation(const QString &path)
{
    DbConnection db(path);
    db.inTransaction([&] {
        Filler f{db};
        // Every terminal: a timer on two modules and a keypad feedback.
        for (int t = 1; t <= 14; ++t) {
            f.step(9, 0, t, t % 5, "Tempo", 15, 4, 0, (t % 8) + 1, (t % 8) + 1, 30);
            f.step(9, 0, t, t % 5, "Tempo", 15, 4, 0, ((t + 3) % 8) + 1, (t % 7) + 1, 30);
            f.step(9, 0, t, t % 5, "RetourClavier", 8, 6, 0, 0, 0, 0, QString("Borne %1").arg(t));
        }
        // Every virtual relay: a two-step remote switch on the first group,
        // a multi-relay remote switch on the others.
        for (int k = 0; k < 64; ++k) {
            const int g = k / 8 + 1, r = k % 8 + 1;
            if (g == 1) {
                const int main = f.step(11, g, r, 3, "Telerupteur1Relais", 15, 2, 0, r, r);
                f.second(main, 11, g, r, r, r, 0);
            } else {
                f.step(11, g, r, 3, "TelerupteurMultiRelais", 15, 3, 5 + (k % 4));
            }
        }
        // Push-buttons until the steps run out: a remote switch over three
        // relays of two modules under a condition, and a condition switch.
        for (int b = 1; f.room(1); ++b) {
            const QString id = QString("%1").arg(b, 16, 16, QChar('0')).toUpper();
            for (int o = 0; o < 3 && f.room(1); ++o)
                f.step(12, 0, b, 4, "Telerupteur1Relais", 15, 1, 6, o < 2 ? 1 + b % 8 : 1 + (b + 1) % 8,
                       1 + (b + o) % 8, 0, id);
            if (f.room(1))
                f.step(12, 0, b, 4, "ActiveCondition", 16, 7, 5 + b % 4, 0, 0, 0, id);
        }
    });
}

// The rows the construction needs, read and touched, without building anything.
qint64 readRows(const QString &path)
{
    qint64 values = 0;
    DbConnection db(path, DbConnection::Mode::ReadOnly);
    for (int zoneType : {9, 12, 11}) {
        db.scalar("SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0 AND ZoneType = ?", {zoneType});
        QSqlQuery q = db.exec("SELECT Boucles.*, BoucleNumCmdTorvik.NumCommande FROM [Boucles] INNER JOIN "
                              "[BoucleNumCmdTorvik] ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle WHERE "
                              "Boucles.Fonction <> 0 AND BoucleNumCmdTorvik.NumCommande <> 255 AND "
                              "Boucles.ZoneType = ? ORDER BY Boucles.AdrEx, Boucles.ZoneEx, Boucles.Boucle",
                              {zoneType});
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                values += q.value(c).isValid();
        }
    }
    QSqlQuery link = db.exec("SELECT NumBoucle, PasPrgPrincipal FROM [BoucleNumCmdTorvik] ORDER BY NumBoucle");
    while (link.next())
        values += link.value(1).toInt();
    QSqlQuery outputs = db.exec("SELECT * FROM [Boucles] WHERE Remarques = 'Telerupteur1Relais' OR Remarques = 'Tempo'");
    while (outputs.next())
        values += outputs.value(0).toInt();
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
        TestEnvironment env;
        ScriptedPrompter prompter;
        QDir().mkpath(env.path("ApplicationFiles"));
        const QString path = env.path("ApplicationFiles/Full.mmi");
        QVERIFY(QFile::copy(env.path("Reference.min"), path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fillInstallation(path);
        Variables::NomGroupeCondition = {"", "E1", "E2", "E3", "E4", "C1", "C2", "C3", "C4"};
        Variables::NomGroupeTelerupteur = {"", "T1", "T2", "T3"};
        {
            DbConnection db(path, DbConnection::Mode::ReadOnly);
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM [Boucles] WHERE Fonction = 0").toInt(), 0);
        }

        constexpr int Runs = 25;
        QList<double> readTimes, buildTimes;
        int nodes = 0;
        for (int run = 0; run < Runs; ++run) {
            double start = threadMs();
            QVERIFY(readRows(path) > 0);
            readTimes << threadMs() - start;

            StructureTree tree;
            StructureBuilder builder(tree, path);
            StructureBuilder::readNames(path, "BorneSurCarte", "NumBorne", builder.NomBorne);
            StructureBuilder::readNames(path, "RelaisHelvan", "NumRelais", builder.NomRelais);
            start = threadMs();
            builder.build();
            buildTimes << threadMs() - start;
            nodes = tree.count();
        }
        QCOMPARE(prompter.messageTexts(), QStringList());

        // The window as the structure menu opens it.
        Variables::CheminFichierClient = path;
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1280, 900);
        main.show();
        QList<double> windowTimes;
        for (int run = 0; run < Runs; ++run) {
            const double start = threadMs();
            FrmTorvikStructure *form = FrmTorvikStructure::openWindow(area, 700, 0);
            QCoreApplication::processEvents();
            windowTimes << threadMs() - start;
            QVERIFY(form);
            if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                sub->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        reportRatio("structure tree build (target <= 2)", build, read, "ms", "raw read of the same rows");
        reportRatio("structure window's whole load", window, read, "ms", "raw read of the same rows");
    }
};

QTEST_MAIN(BenchStructure)
#include "bench_structure.moc"
