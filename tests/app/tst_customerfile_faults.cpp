#include "common/apperror.h"
#include "app/customerfile.h"
#include "faultsession.h"
#include "customerfixture.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "common/tablebackup.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/zipfile.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>
#endif

// The customer's data must survive whatever stops a close or an open: the
// process dying between any two file steps, a step failing (disk full), a
// damaged or unreadable archive, a folder that cannot be written. After each
// fault the latest data is found in the archive or in the working database,
// and a fresh program run opens it.
namespace {

// Stands for the process dying: no handler of the program catches it.
struct Killed
{
};

enum class Fault { Kill, Fail };

quint32 crc32Of(const QByteArray &data)
{
    return quint32(::crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

// Gives data the CRC-32 target by solving for its four bytes at `at`: the
// checksum is linear, so any four consecutive bytes can be chosen to reach
// any value.
void forceCrc(QByteArray &data, qsizetype at, quint32 target)
{
    quint32 table[256];
    quint32 indexOfTop[256];
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
        indexOfTop[c >> 24] = i; // the table's top bytes are all different
    }
    auto byteAt = [&](qsizetype i) { return quint32(quint8(data.at(i))); };
    // The register before the four bytes, from the front ...
    quint32 before = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < at; ++i)
        before = (before >> 8) ^ table[(before ^ byteAt(i)) & 0xFF];
    // ... and the one they must leave, from the back.
    quint32 after = ~target;
    for (qsizetype i = data.size() - 1; i >= at + 4; --i) {
        const quint32 index = indexOfTop[after >> 24];
        after = ((after ^ table[index]) << 8) | (index ^ byteAt(i));
    }
    quint32 indices[4];
    quint32 c = after;
    for (int k = 3; k >= 0; --k) {
        indices[k] = indexOfTop[c >> 24];
        c = (c ^ table[indices[k]]) << 8;
    }
    c = before;
    for (int k = 0; k < 4; ++k) {
        data[at + k] = char((c ^ indices[k]) & 0xFF);
        c = (c >> 8) ^ table[indices[k]];
    }
}

class StepInjector
{
public:
    StepInjector(int at, Fault fault)
        : m_at(at)
        , m_fault(fault)
    {
        CustomerFile::setStepHook([this](const char *step) {
            if (++m_seen != m_at)
                return;
            m_step = QString::fromLatin1(step);
            if (m_fault == Fault::Kill)
                throw Killed{};
            throw AppError(61, QStringLiteral("Disk full"));
        });
    }
    ~StepInjector() { CustomerFile::setStepHook({}); }
    bool reached() const { return m_seen >= m_at; }
    QString step() const { return m_step; }

private:
    int m_at;
    Fault m_fault;
    int m_seen = 0;
    QString m_step;
};

} // namespace

using CustomerFixture::archiveMark;
using CustomerFixture::bytes;

class TestCustomerFileFaults : public QObject
{
    Q_OBJECT

    using Session = FaultSession;


    // Where the data stands after a fault, and that the next run reaches it.
    static void checkSurvives(Session &s, const QString &mark)
    {
        s.restart();
        const bool inWorking = QFile::exists(s.working()) && CustomerFixture::markOf(s.working()) == mark;
        const bool inArchive = archiveMark(s.archive()) == mark;
        QVERIFY2(inWorking || inArchive, qPrintable(s.files().join(", ")));
        // The installer opens what is there: the working database when the
        // close did not finish, else the archive.
        s.prompter.messages.clear();
        s.open(inWorking ? s.working() : s.archive());
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), mark);
        // What the interrupted run left is gone once the folder is used again.
        QCOMPARE(s.scratchFiles(), QStringList());
    }


    // The session's file as chosen: its archive, or its working database
    // when chosen ends with ".mmi".
    static bool placeFileAs(const Session &s, const QString &chosen)
    {
        if (chosen.endsWith(".mmi"))
            return Zip::extractFirst(s.archive(), chosen).ok();
        return QFile::copy(s.archive(), chosen);
    }

    bool m_canLockFolder = false;

    // Makes folder read-only for this process, root included (in a mount
    // namespace of its own, so nothing outside the test sees it).
    bool lockFolder(const QString &folder)
    {
#ifdef Q_OS_LINUX
        if (geteuid() != 0)
            return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray path = QFile::encodeName(folder);
        return mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
               && mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        Q_UNUSED(folder);
        return false;
#endif
    }
    void unlockFolder(const QString &folder)
    {
#ifdef Q_OS_LINUX
        if (geteuid() != 0)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        else
            umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
#else
        Q_UNUSED(folder);
#endif
    }

    // Files may grow to limit bytes for the rest of the scope: a disk that is full.
    struct DiskFull
    {
#ifdef Q_OS_LINUX
        rlimit saved{};
        explicit DiskFull(rlim_t limit)
        {
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            small.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~DiskFull() { setrlimit(RLIMIT_FSIZE, &saved); }
#else
        explicit DiskFull(int) {}
#endif
    };

private slots:
    void initTestCase()
    {
#ifdef Q_OS_LINUX
        m_canLockFolder = geteuid() != 0
                          || (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
#endif
    }

    void killedCloseKeepsTheLatestData_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : Session::closeKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void killedCloseKeepsTheLatestData()
    {
        QFETCH(QString, kind);
        int steps = 0;
        for (int at = 1;; ++at) {
            Session s;
            s.prepare(true);
            {
                StepInjector killer(at, Fault::Kill);
                try {
                    s.closeBy(kind);
                } catch (const Killed &) {
                }
                if (!killer.reached())
                    break;
                steps = at;
                qInfo("killed at %s", qPrintable(killer.step()));
            }
            checkSurvives(s, "latest");
        }
        QVERIFY(steps >= 5); // write, verify, flush, replace, delete
    }

    void killedOpenKeepsTheArchive_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("archive in the folder") << "folder";
        QTest::newRow("archive elsewhere") << "elsewhere";
        QTest::newRow("working database elsewhere") << "working";
    }
    void killedOpenKeepsTheArchive()
    {
        QFETCH(QString, source);
        int steps = 0;
        for (int at = 1;; ++at) {
            Session s;
            s.prepare(false);
            QTemporaryDir other;
            QString chosen = s.archive();
            if (source == "elsewhere") {
                chosen = other.filePath("Dupont.min");
                QVERIFY(QFile::rename(s.archive(), chosen));
            } else if (source == "working") {
                chosen = other.filePath("Dupont.mmi");
                QVERIFY(Zip::extractFirst(s.archive(), chosen).ok());
                QFile::remove(s.archive());
            }
            const QByteArray chosenBytes = bytes(chosen);
            {
                StepInjector killer(at, Fault::Kill);
                try {
                    s.open(chosen);
                } catch (const Killed &) {
                }
                if (!killer.reached())
                    break;
                steps = at;
                qInfo("killed at %s", qPrintable(killer.step()));
            }
            if (source != "folder") {
                QCOMPARE(bytes(chosen), chosenBytes);
                if (!QFile::exists(s.working()) && !QFile::exists(s.archive()))
                    continue; // the customer folder was never touched: the chosen file is the data
            }
            if (source == "working" && !QFile::exists(s.working()))
                continue;
            checkSurvives(s, "archived");
        }
        QVERIFY(steps >= 2);
    }

    void failedCloseKeepsBothFiles_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : Session::closeKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void failedCloseKeepsBothFiles()
    {
        QFETCH(QString, kind);
        for (int at = 1;; ++at) {
            Session s;
            s.prepare(true);
            const QByteArray oldArchive = bytes(s.archive());
            StepInjector failure(at, Fault::Fail);
            s.closeBy(kind);
            if (!failure.reached())
                break;
            if (failure.step() == "close.deleteWorking") {
                // The archive is complete by then: only the clean-up failed.
                QCOMPARE(archiveMark(s.archive()), QString("latest"));
                continue;
            }
            QCOMPARE(s.prompter.messages.size(), 1);
            QVERIFY(Variables::MessageErreur.contains("Disk full"));
            QCOMPARE(bytes(s.archive()), oldArchive);
            QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
            QCOMPARE(s.scratchFiles(), QStringList());
            if (kind != "exit") {
                // The action stops and the file stays open.
                QCOMPARE(Variables::CheminFichierClient, s.working());
                QVERIFY(s.prompter.inputPrompts.isEmpty() && s.prompter.fileDialogs.isEmpty());
            }
        }
    }

    void failedOpenLeavesNothingOpen_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("archive in the folder") << false;
        QTest::newRow("archive elsewhere") << true;
    }
    void failedOpenLeavesNothingOpen()
    {
        QFETCH(bool, elsewhere);
        for (int at = 1;; ++at) {
            Session s;
            s.prepare(false);
            QTemporaryDir other;
            const QString chosen = elsewhere ? other.filePath("Dupont.min") : s.archive();
            if (elsewhere)
                QVERIFY(QFile::copy(s.archive(), chosen));
            const QByteArray archive = bytes(s.archive());
            StepInjector failure(at, Fault::Fail);
            s.open(chosen);
            if (!failure.reached())
                break;
            if (failure.step() == "open.deleteArchive")
                continue; // the working database is complete; the archive only stays longer
            QCOMPARE(s.prompter.messages.size(), 1);
            QVERIFY(Variables::CheminFichierClient.isEmpty());
            QCOMPARE(s.host.menus.last(), MenuMode::HelvanFileClosed);
            QCOMPARE(bytes(s.archive()), archive);
            QVERIFY(!QFile::exists(s.working()));
            QCOMPARE(s.scratchFiles(), QStringList());
        }
    }

    void diskFullDuringClose_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : Session::closeKinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void diskFullDuringClose()
    {
        QFETCH(QString, kind);
        Session s;
        s.prepare(true, 400000);
        const QByteArray oldArchive = bytes(s.archive());
        {
            DiskFull full(100000);
            s.closeBy(kind);
        }
        QCOMPARE(s.prompter.messages.size(), 1);
        // The failure is told on the archive, never on its scratch copy.
        QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(s.archive())),
                 qPrintable(Variables::MessageErreur));
        QVERIFY2(!Variables::MessageErreur.contains(".tmp"), qPrintable(Variables::MessageErreur));
        QCOMPARE(bytes(s.archive()), oldArchive);
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        QCOMPARE(s.scratchFiles(), QStringList());
        checkSurvives(s, "latest");
    }

    void diskFullDuringOpen()
    {
        Session s;
        s.prepare(false, 400000);
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1813).isEmpty());
        const QByteArray archive = bytes(s.archive());
        {
            DiskFull full(100000);
            s.open(s.archive());
        }
        QCOMPARE(s.prompter.messages.size(), 1);
        // What failed, on the file the installer chose, and why.
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(1813)), qPrintable(Variables::MessageErreur));
        QVERIFY2(Variables::MessageErreur.contains(QDir::toNativeSeparators(s.archive())),
                 qPrintable(Variables::MessageErreur));
        QVERIFY2(!Variables::MessageErreur.contains("Unknown error"), qPrintable(Variables::MessageErreur));
        QVERIFY2(!Variables::MessageErreur.contains(".tmp"), qPrintable(Variables::MessageErreur));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(bytes(s.archive()), archive);
        QVERIFY(!QFile::exists(s.working()));
        QCOMPARE(s.scratchFiles(), QStringList());
        checkSurvives(s, "archived");
    }

    // A flush that fails: the new archive is swapped for a link to nowhere
    // just before its flush. The failure is reported, the previous archive
    // is not replaced, the file stays open and no scratch is left.
    void failedArchiveFlushReplacesNothing()
    {
        Session s;
        s.prepare(true);
        const QByteArray archive = bytes(s.archive());
        int swapped = 0;
        CustomerFile::setStepHook([&](const char *step) {
            if (QLatin1String(step) != QLatin1String("archive.flush"))
                return;
            for (const QString &f : s.scratchFiles()) {
                if (!f.endsWith(".tmp"))
                    continue;
                QFile::remove(s.folder() + f);
                QVERIFY(QFile::link(s.folder() + "nowhere/gone", s.folder() + f));
                ++swapped;
            }
        });
        MnuCreerFichier_Click(s.host);
        CustomerFile::setStepHook({});
        QCOMPARE(swapped, 1);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains("to the disk"), qPrintable(Variables::MessageErreur));
        QCOMPARE(bytes(s.archive()), archive);
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        QCOMPARE(Variables::CheminFichierClient, s.working());
        QVERIFY(s.prompter.inputPrompts.isEmpty());
        QCOMPARE(s.scratchFiles(), QStringList());
    }

    void damagedArchiveOpensNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("one byte flipped") << "flip";
        QTest::newRow("truncated") << "truncate";
        QTest::newRow("empty") << "empty";
        QTest::newRow("not a zip") << "garbage";
        QTest::newRow("unreadable") << "unreadable";
        QTest::newRow("holds no database") << "text";
    }
    void damagedArchiveOpensNothing()
    {
        QFETCH(QString, damage);
        Session s;
        s.prepare(false);
        QByteArray zip = bytes(s.archive());
        QFile::remove(s.archive());
        if (damage == "flip") {
            zip[zip.size() / 2] = char(zip[zip.size() / 2] ^ 0x20);
        } else if (damage == "truncate") {
            zip = zip.left(zip.size() - 40);
        } else if (damage == "empty") {
            zip.clear();
        } else if (damage == "garbage") {
            zip = QByteArray(20000, 'Q');
        } else if (damage == "text") {
            QFile text(s.folder() + "note.txt");
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("pas une base");
            text.close();
            QVERIFY(Zip::archiveFile(s.folder() + "note.txt", s.archive(), "Dupont.mmi").ok());
            QFile::remove(s.folder() + "note.txt");
            zip = bytes(s.archive());
        }
        if (damage == "unreadable") {
            QVERIFY(QDir().mkpath(s.archive())); // what the dialog handed over is no readable file
        } else {
            QFile f(s.archive());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(zip);
        }
        s.open(s.archive());
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY(Variables::MessageErreur.contains("Routine Name : MnuFichOuvrir_Click"));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.host.menus.last(), MenuMode::HelvanFileClosed);
        if (damage != "unreadable")
            QCOMPARE(bytes(s.archive()), zip);
        QCOMPARE(s.files().filter(".mmi"), QStringList());
        QCOMPARE(s.scratchFiles(), QStringList());
    }

    void readOnlyFolder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("close at exit") << "exit";
        QTest::newRow("close before a create") << "create";
        QTest::newRow("open an archive") << "open";
    }
    void readOnlyFolder()
    {
        QFETCH(QString, action);
        if (!m_canLockFolder)
            QSKIP("no way to make a folder read-only for this process");
        Session s;
        s.prepare(action != "open");
        const QByteArray archive = bytes(s.archive());
        QVERIFY(lockFolder(s.folder()));
        if (action == "open")
            s.open(s.archive());
        else
            s.closeBy(action);
        unlockFolder(s.folder());
        QCOMPARE(s.prompter.messages.size(), 1);
        QCOMPARE(bytes(s.archive()), archive);
        if (action == "open") {
            QVERIFY(Variables::CheminFichierClient.isEmpty());
            QVERIFY(!QFile::exists(s.working()));
            checkSurvives(s, "archived");
        } else {
            QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
            checkSurvives(s, "latest");
        }
    }

    // A working database left by a crash holds the day's work; opening the
    // older archive, or a working database from elsewhere, keeps it.
    void openingKeepsADifferentWorkingDatabase_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("differs");
        QTest::newRow("archive in the folder") << "folder" << true;
        QTest::newRow("archive elsewhere") << "elsewhere" << true;
        QTest::newRow("working database elsewhere") << "working" << true;
        QTest::newRow("archive holding the same data") << "folder" << false;
        QTest::newRow("same size and checksum, other bytes") << "collision" << true;
    }
    void openingKeepsADifferentWorkingDatabase()
    {
        QFETCH(QString, source);
        QFETCH(bool, differs);
        Session s;
        s.prepare(false);
        QVERIFY(Zip::extractFirst(s.archive(), s.working()).ok()); // the crash left it beside the archive
        if (differs)
            CustomerFixture::mark(s.working(), "day's work");
        if (source == "collision") {
            // The day's work made to share the archived data's size and
            // CRC-32 (four bytes the database does not read are solved for).
            QByteArray archived;
            QVERIFY(Zip::extractFirst(s.archive(), s.folder() + "archived.bin").ok());
            archived = bytes(s.folder() + "archived.bin");
            QFile::remove(s.folder() + "archived.bin");
            QByteArray day = bytes(s.working());
            QCOMPARE(day.size(), archived.size());
            forceCrc(day, 72, crc32Of(archived)); // header bytes reserved for expansion
            QCOMPARE(crc32Of(day), crc32Of(archived));
            QVERIFY(day != archived);
            QFile f(s.working());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(day), day.size());
        }
        const QByteArray dayBytes = bytes(s.working());
        QTemporaryDir other;
        QString chosen = s.archive();
        if (source == "elsewhere") {
            chosen = other.filePath("Dupont.min");
            QVERIFY(QFile::copy(s.archive(), chosen));
        } else if (source == "working") {
            chosen = other.filePath("Dupont.mmi");
            QVERIFY(Zip::extractFirst(s.archive(), chosen).ok());
        }
        s.open(chosen);
        QCOMPARE(Variables::CheminFichierClient, s.working());
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("archived"));
        if (!differs) {
            QVERIFY(s.prompter.messages.isEmpty());
            QCOMPARE(s.keptCopies(), QStringList());
            return;
        }
        QCOMPARE(s.keptCopies().size(), 1);
        const QString kept = s.folder() + s.keptCopies().first();
        QCOMPARE(bytes(kept), dayBytes);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY(s.prompter.messages.first().text.startsWith(TexteTraduction(1804)));
        QVERIFY(s.prompter.messages.first().text.contains(QDir::toNativeSeparators(kept)));
        // The kept file opens as a customer file of its own.
        ProcessDeSortie(s.host);
        s.restart();
        s.open(kept);
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("day's work"));
    }

    void extensionsAreCaseBlind_data()
    {
        QTest::addColumn<QString>("picked");   // file the user picks
        QTest::addColumn<bool>("elsewhere");   // outside the customer folder
        QTest::addColumn<QStringList>("after"); // customer folder once the file is closed again
        QTest::newRow("archive from a stick") << "BERNARD.MIN" << true << QStringList{"BERNARD.min"};
        QTest::newRow("archive in the folder") << "BERNARD.MIN" << false << QStringList{"BERNARD.min"};
        QTest::newRow("working database in the folder") << "BERNARD.MMI" << false << QStringList{"BERNARD.min"};
        QTest::newRow("mixed case from a stick") << "BERNARD.Mmi" << true << QStringList{"BERNARD.min"};
    }
    void extensionsAreCaseBlind()
    {
        QFETCH(QString, picked);
        QFETCH(bool, elsewhere);
        QFETCH(QStringList, after);
        Session s;
        s.prompter.answerInput(QString("BERNARD"));
        MnuCreerFichier_Click(s.host);
        CustomerFixture::mark(s.folder() + "BERNARD.mmi", "new");
        ProcessDeSortie(s.host);
        s.restart();
        QTemporaryDir other;
        const QString folder = elsewhere ? other.path() + "/" : s.folder();
        const QString path = folder + picked;
        if (picked.endsWith("in", Qt::CaseInsensitive))
            QVERIFY(QFile::rename(s.folder() + "BERNARD.min", path));
        else
            QVERIFY(Zip::extractFirst(s.folder() + "BERNARD.min", path).ok() && QFile::remove(s.folder() + "BERNARD.min"));
        s.open(path);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::CheminFichierClient, s.folder() + "BERNARD.mmi");
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("new"));
        ProcessDeSortie(s.host);
        QCOMPARE(s.files(), after);
        QCOMPARE(archiveMark(s.folder() + "BERNARD.min"), QString("new"));
    }

    void upperCaseWorkingDatabaseBesideALowerCaseOne()
    {
        Session s;
        s.prepare(false);
        const QString upper = s.folder() + "Dupont.MMI";
        QVERIFY(Zip::extractFirst(s.archive(), upper).ok());
        CustomerFixture::mark(upper, "chosen");
        QVERIFY(Zip::extractFirst(s.archive(), s.working()).ok());
        CustomerFixture::mark(s.working(), "other");
        s.open(upper);
        QCOMPARE(Variables::CheminFichierClient, s.working());
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("chosen")); // the one the user picked
        QVERIFY(!QFile::exists(upper));
        QCOMPARE(s.keptCopies().size(), 1); // and the other one is kept
        QCOMPARE(CustomerFixture::markOf(s.folder() + s.keptCopies().first()), QString("other"));
    }

    // The forms unload before the archive is written at the end of the
    // program, so that what a form writes as it closes is archived.
    void exitArchivesWhatFormsWriteAsTheyUnload()
    {
        Session s;
        s.prepare(true);
        s.host.whileAllFormsUnload = [&] { CustomerFixture::mark(s.working(), "written on unload"); };
        const int unloads = s.host.allFormUnloads;
        ProcessDeSortie(s.host);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(s.host.allFormUnloads, unloads + 1);
        QCOMPARE(archiveMark(s.archive()), QString("written on unload"));
        QVERIFY(!QFile::exists(s.working()));
    }

    // A process killed inside a write to the working database leaves a hot
    // journal: the next run opens the file with its last committed data.
    void killInsideADatabaseWrite()
    {
        Session s;
        s.prepare(true);
        s.restart(); // the program died with the file open
        CustomerFixture::crashDuringWrite(s.working());
        s.open(s.working());
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::CheminFichierClient, s.working());
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        QVERIFY(!QFile::exists(s.working() + "-journal"));
        ProcessDeSortie(s.host);
        QCOMPARE(archiveMark(s.archive()), QString("latest"));
        s.restart();
        s.open(s.archive());
        QVERIFY(!DbConnection(s.working()).hasTable("Bruit"));
    }

    // A working database from elsewhere comes with the journal beside it;
    // the customer folder gets the committed data, sound, and the chosen
    // file stays as it was.
    void workingDatabaseFromElsewhereComesWithItsJournal()
    {
        Session s;
        s.prepare(false);
        QTemporaryDir other;
        const QString chosen = other.filePath("Dupont.mmi");
        QVERIFY(Zip::extractFirst(s.archive(), chosen).ok());
        CustomerFixture::mark(chosen, "latest");
        Database::releaseFile(chosen);
        CustomerFixture::crashDuringWrite(chosen);
        const QByteArray chosenBytes = bytes(chosen);
        const QByteArray journalBytes = bytes(chosen + "-journal");
        s.open(chosen);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        QCOMPARE(bytes(chosen), chosenBytes);
        QCOMPARE(bytes(chosen + "-journal"), journalBytes);
        ProcessDeSortie(s.host);
        QCOMPARE(s.scratchFiles(), QStringList());
        QTemporaryDir check;
        const QString archived = check.filePath("x.mmi");
        QVERIFY(Zip::extractFirst(s.archive(), archived).ok());
        {
            DbConnection c(archived, DbConnection::Mode::ReadOnly);
            QCOMPARE(c.scalar("PRAGMA integrity_check").toString(), QString("ok"));
            QCOMPARE(c.scalar("SELECT [Nom] FROM [Parts] WHERE [Parts] = 2").toString(), QString("latest"));
            QVERIFY(!c.hasTable("Bruit"));
        }
    }

    // A data version that is no version is damage: nothing opens and the
    // file is not rebuilt.
    void invalidDataVersionOpensNothing_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text") << QVariant("trois cents");
        QTest::newRow("blob") << QVariant(QByteArray("\x01\x2c", 2));
        QTest::newRow("beyond 16 bits") << QVariant(40000);
        QTest::newRow("negative") << QVariant(-1);
        QTest::newRow("fraction") << QVariant(300.5);
    }
    void invalidDataVersionOpensNothing()
    {
        QFETCH(QVariant, value);
        Session s;
        s.prepare(false);
        QVERIFY(Zip::extractFirst(s.archive(), s.working()).ok());
        QFile::remove(s.archive());
        {
            DbConnection c(s.working());
            c.exec("UPDATE [Password] SET [VersionReference] = ?", {value});
        }
        Database::releaseFile(s.working());
        const QByteArray before = bytes(s.working());
        s.open(s.working());
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(1808)), qPrintable(Variables::MessageErreur));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(bytes(s.working()), before);
        QCOMPARE(s.keptCopies(), QStringList()); // no upgrade ran
    }

    // Scratch files of interrupted runs are removed when the folder is next
    // used; nothing that only looks alike is touched.
    void leftoversOfInterruptedRunsAreSwept()
    {
        Session s;
        s.prepare(false);
        const QStringList ours = {".Dupont.min.0123456789abcdef.tmp", ".Dupont.min.0123456789abcdef.tmp.Ab12Cd",
                                  ".Dupont.mmi.fedcba9876543210.tmp", ".Dupont.mmi.fedcba9876543210.tmp-journal",
                                  "ReferenceTempo.mdb", "ReferenceTempo.mdb-journal"};
        const QStringList theirs = {".hidden", "notes.tmp", ".Dupont.min.tmp", ".Dupont.min.0123456789ABCDEF.tmp",
                                    "Dupont.mmi.0123456789abcdef.tmp", "ReferenceTempo.mdb.bak", "Autre.min"};
        for (const QString &name : ours + theirs) {
            QFile f(s.folder() + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, 'x'));
        }
        QVERIFY(QDir().mkpath(s.folder() + ".Martin.min.0123456789abcdef.tmp")); // a folder is not a file of ours
        s.open(s.archive());
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        for (const QString &name : ours)
            QVERIFY2(!QFile::exists(s.folder() + name), qPrintable(name));
        for (const QString &name : theirs)
            QVERIFY2(QFile::exists(s.folder() + name), qPrintable(name));
        QVERIFY(QFileInfo(s.folder() + ".Martin.min.0123456789abcdef.tmp").isDir());
    }

    // What the program itself leaves in a file opens again: the backup
    // table the QEL Audio window makes, a file of an older data version.
    void filesTheProgramWritesOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("backup of an audio table") << "backup";
        QTest::newRow("older data version") << "older";
    }
    void filesTheProgramWritesOpen()
    {
        QFETCH(QString, kind);
        Session s;
        s.prepare(true);
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1805).isEmpty());
        if (kind == "backup") {
            CreeTableTempo("QelAu_Qel");
            QVERIFY(Database::TestPresenceTable(s.working(), "QelAu_Qel_Tempo"));
        } else {
            CustomerFixture::setVersion(s.working(), 300);
        }
        ProcessDeSortie(s.host);
        s.restart();
        s.prompter.messages.clear();
        s.open(s.archive());
        // The upgrade says where it kept the file as it was; nothing else is said.
        QCOMPARE(s.prompter.messages.size(), kind == "older" ? 1 : 0);
        if (kind == "older")
            QVERIFY(s.prompter.messageTexts().first().startsWith(TexteTraduction(1805)));
        QCOMPARE(Variables::CheminFichierClient, s.working());
        if (kind == "older")
            QCOMPARE(CustomerFixture::version(s.working()), int(Variables::VersionReference));
    }

    // An open takes the name of the chosen file: only a name that is unsafe
    // as a path is refused.
    void chosenNameUnsafeAsAPathIsRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("reason"); // 0: no further reason
        QTest::newRow("no name") << ".min" << 0;
        QTest::newRow("a dot") << "..min" << 1801;
        QTest::newRow("two dots") << "...mmi" << 1801;
        QTest::newRow("control character") << "Du\tpont.min" << 1802;
        QTest::newRow("line break, working database") << "Du\npont.mmi" << 1802;
    }
    void chosenNameUnsafeAsAPathIsRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(int, reason);
        Session s;
        s.prepare(false);
        Variables::Langue = 2;
        QVERIFY(!TexteTraduction(1812).isEmpty());
        QTemporaryDir other;
        const QString chosen = other.filePath(fileName);
        QVERIFY(placeFileAs(s, chosen));
        const QByteArray chosenBytes = bytes(chosen);
        const QStringList before = s.files();
        s.open(chosen);
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(1812)), qPrintable(Variables::MessageErreur));
        if (reason)
            QVERIFY2(Variables::MessageErreur.contains(TexteTraduction(reason)), qPrintable(Variables::MessageErreur));
        QVERIFY(Variables::MessageErreur.contains(QDir::toNativeSeparators(chosen)));
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(s.files(), before);
        QCOMPARE(bytes(chosen), chosenBytes);
    }

    // Names the new-name rules refuse today were valid files of earlier
    // versions of the program: they open, and close into their archive.
    void chosenNameOfAnEarlierProgramOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("longer than 64 characters") << QString(80, 'D') << ".min";
        QTest::newRow("leading blank") << " Dupont" << ".min";
        QTest::newRow("trailing blank, working database") << "Dupont " << ".mmi";
        QTest::newRow("leading dot") << ".Dupont" << ".min";
        QTest::newRow("characters Windows refuses") << "Dupont: villa?" << ".min";
    }
    void chosenNameOfAnEarlierProgramOpens()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        Session s;
        s.prepare(false);
        QTemporaryDir other;
        const QString chosen = other.filePath(name + extension);
        QVERIFY(placeFileAs(s, chosen));
        s.open(chosen);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(Variables::CheminFichierClient, s.folder() + name + ".mmi");
        QCOMPARE(Variables::NomFichierClient, name);
        QCOMPARE(CustomerFixture::markOf(Variables::CheminFichierClient), QString("archived"));
        ProcessDeSortie(s.host);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(Variables::MessageErreur));
        QCOMPARE(archiveMark(s.folder() + name + ".min"), QString("archived"));
    }
};

QTEST_MAIN(TestCustomerFileFaults)
#include "tst_customerfile_faults.moc"
