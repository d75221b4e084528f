#include "benchreport.h"
#include "app/customerfile.h"
#include "customerfixture.h"
#include "common/database.h"
#include "common/fileremoval.h"
#include "common/programfolder.h"
#include "common/safefile.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"
#include "pagefaults.h"
#include "common/zipfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

// Closing (archive) and opening (extract) a customer file of a full
// installation, against the floor of that work measured in the same run:
// zlib's deflate and inflate of the same bytes at the level the archive
// uses, with the same file and folder flushes (the close pushes the new
// archive and the customer folder to the disk, the open the extracted
// database and the folder). Prints the numbers and the ratio; asserts only
// that the data comes back.
class BenchCustomerFile : public QObject
{
    Q_OBJECT

    static double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

    // Times the file steps the close and the open announce: each span runs
    // from one step to the next, the first from the click, the last to the
    // end of the routine.
    struct StepClock
    {
        QElapsedTimer timer;
        std::string current;
        std::map<std::string, QList<double>> spans;
        std::map<std::string, QList<double>> faults;
        long faultsAtStart = 0;
        std::vector<std::string> order;

        void begin(const char *what)
        {
            current = what;
            faultsAtStart = minorPageFaults();
            timer.start();
        }
        void mark(const char *step)
        {
            const double elapsed = ms(timer);
            timer.start();
            if (!spans.count(current))
                order.push_back(current);
            spans[current] << elapsed;
            const long now = minorPageFaults();
            faults[current] << double(now - faultsAtStart);
            faultsAtStart = now;
            current = step;
        }
        void end() { mark(""); }
        void print() const
        {
            for (const std::string &name : order)
                std::printf("    %-44s %8.3f ms %6.0f page faults\n", name.c_str(), median(spans.at(name)),
                            median(faults.at(name)));
        }
    };

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes data to path, pushes it and its folder to the disk.
    static void writeFlushed(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(data), qint64(data.size()));
        f.close();
        QVERIFY(SafeFile::flush(path));
        QVERIFY(SafeFile::flushFolder(QFileInfo(path).absolutePath()));
    }

    // Raw deflate as a zip entry stores it.
    static QByteArray deflateRaw(const QByteArray &in)
    {
        z_stream z{};
        deflateInit2(&z, Zip::DeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray out(int(deflateBound(&z, uLong(in.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        out.resize(int(z.total_out));
        deflateEnd(&z);
        return out;
    }

    static QByteArray inflateRaw(const QByteArray &in, qsizetype size)
    {
        z_stream z{};
        inflateInit2(&z, -MAX_WBITS);
        QByteArray out(size, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        inflate(&z, Z_FINISH);
        out.resize(int(z.total_out));
        inflateEnd(&z);
        return out;
    }

private slots:
    void closeAndOpenAgainstTheFloor()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        CustomerFixture::ensureTemplate(env);
        Variables::GlobalMode = ControllerKind::Torvik;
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
        const QString floorArchive = ProgramFolder::customerFolder() + "floor.deflate";
        const QString floorWorking = ProgramFolder::customerFolder() + "floor.inflate";

        struct Rounds
        {
            QList<double> closeMs, openMs, deflateMs, inflateMs, ratios;
        };
        StepClock steps;
        const int rounds = 61;
        auto measure = [&](StepClock &clock) {
            Rounds r;
            CustomerFile::setStepHook([&clock](const char *step) { clock.mark(step); });
            for (int round = 0; round < rounds; ++round) {
                // Each timed part starts on a quiet disk: what an earlier part
                // removed has been freed, and the floor writes new files as
                // the close and the open do.
                QFile::remove(floorArchive);
                QFile::remove(floorWorking);
                FileRemoval::waitUntilFreed();
                QElapsedTimer t;
                clock.begin("close: from the click");
                t.start();
                ProcessDeSortie(host);
                const double close = ms(t);
                clock.end();
                if (QFile::exists(working))
                    return Rounds{};
                Variables::CheminFichierClient.clear();

                prompter.answerFile(archive);
                clock.begin("open: from the click");
                t.restart();
                MnuOuvrirFichier_Click(host);
                const double open = ms(t);
                clock.end();
                if (Variables::CheminFichierClient != working || CustomerFixture::markOf(working) != QString("bench"))
                    return Rounds{};
                FileRemoval::waitUntilFreed();

                // The floor: the same bytes read, deflated, written and flushed,
                // then read, inflated, written and flushed.
                t.restart();
                const QByteArray packed = deflateRaw(readAll(working));
                writeFlushed(floorArchive, packed);
                const double deflated = ms(t);
                t.restart();
                const QByteArray unpacked = inflateRaw(readAll(floorArchive), qsizetype(workingSize));
                writeFlushed(floorWorking, unpacked);
                const double inflated = ms(t);
                if (qint64(unpacked.size()) != workingSize)
                    return Rounds{};

                r.closeMs << close;
                r.openMs << open;
                r.deflateMs << deflated;
                r.inflateMs << inflated;
                r.ratios << (close + open) / (deflated + inflated);
            }
            return r;
        };
        const Rounds all = measure(steps);
        QCOMPARE(all.ratios.size(), rounds);
        CustomerFile::setStepHook({});
        ProcessDeSortie(host);
        const qint64 archiveSize = QFileInfo(archive).size();
        std::printf("customer file: working database %lld bytes, archive %lld bytes, %d rounds (median ms)\n",
                    qlonglong(workingSize), qlonglong(archiveSize), rounds);
        std::printf("  close (archive, verify, flush, replace, delete): %8.2f ms   floor deflate + flushes: %8.2f ms\n",
                    median(all.closeMs), median(all.deflateMs));
        std::printf("  open  (extract, check, rename, group names):     %8.2f ms   floor inflate + flushes: %8.2f ms\n",
                    median(all.openMs), median(all.inflateMs));
        std::printf("  steps (to the next step; the last to the end of the routine):\n");
        steps.print();
        std::printf("  close + open against the floor: %.2f (median of the rounds' ratios; goal 3 or less)\n",
                    median(all.ratios));
        reportRatio("customer file close + open (target <= 3)", median(all.closeMs) + median(all.openMs),
                    median(all.deflateMs) + median(all.inflateMs), "ms", "deflate and inflate of the same bytes with the same flushes");
        QVERIFY(prompter.messages.isEmpty());
    }

    // What the open's integrity checks cost on the file of a full
    // installation: SQLite's quick check, then its full one, which also
    // compares every index with its table.
    void integrityChecksOfAFullInstallation()
    {
        TestEnvironment env;
        const QString working = ProgramFolder::customerFolder() + "Chantier.mmi";
        QVERIFY(QDir().mkpath(ProgramFolder::customerFolder()));
        QVERIFY(QFile::copy(CustomerFixture::ensureTemplate(env), working));
        QFile::setPermissions(working, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        CustomerFixture::fillSteps(working);
        for (int address = 1; address <= 16; ++address)
            CustomerFixture::addQelModule(working, address, QString("Module %1").arg(address));
        QList<double> quick, full;
        DbConnection c(working);
        for (int round = 0; round < 41; ++round) {
            QElapsedTimer t;
            t.start();
            QCOMPARE(c.scalar("PRAGMA quick_check(1)").toString(), QString("ok"));
            quick << ms(t);
            t.restart();
            QCOMPARE(c.scalar("PRAGMA integrity_check(1)").toString(), QString("ok"));
            full << ms(t);
        }
        std::printf("integrity checks of a full installation's file (%lld bytes, median of %lld rounds):\n",
                    qlonglong(QFileInfo(working).size()), qlonglong(quick.size()));
        std::printf("  quick check: %8.3f ms   full integrity check: %8.3f ms\n", median(quick), median(full));
    }
};

QTEST_MAIN(BenchCustomerFile)
#include "bench_customerfile.moc"
