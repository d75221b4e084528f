#include "common/apperror.h"
#include "app/customerfile.h"
#include "customerfilehost_recorder.h"
#include "customerfixture.h"
#include "common/database.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"
#include "common/zipfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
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

    struct Session
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        RecordingHost host;
        Session()
        {
            CustomerFixture::ensureTemplate(env);
            Variables::GlobalMode = "Helvan";
        }
        QString folder() const { return ProgramFolder::customerFolder(); }
        QString archive() const { return folder() + "Dupont.min"; }
        QString working() const { return folder() + "Dupont.mmi"; }

        // Dupont.min holds "archived"; when edited, the open file holds "latest".
        void prepare(bool leaveOpen, int padding = 0)
        {
            prompter.answerInput(QString("Dupont"));
            MnuCreerFichier_Click(host);
            CustomerFixture::mark(working(), "archived");
            if (padding > 0) {
                DbConnection c(working());
                QByteArray noise(padding, Qt::Uninitialized);
                QRandomGenerator gen(7);
                for (char &b : noise)
                    b = char(gen.bounded(256));
                c.exec("CREATE TABLE [Bruit] ([Data] BLOB)");
                c.exec("INSERT INTO [Bruit] VALUES (?)", {noise});
            }
            ProcessDeSortie(host);
            restart();
            if (leaveOpen) {
                open(archive());
                QCOMPARE(Variables::CheminFichierClient, working());
                CustomerFixture::mark(working(), "latest");
            }
            prompter.messages.clear();
            prompter.inputPrompts.clear();
            prompter.fileDialogs.clear();
        }
        void open(const QString &path)
        {
            prompter.answerFile(path);
            MnuOuvrirFichier_Click(host);
        }
        // A new run of the program: nothing open, nothing cached.
        void restart()
        {
            for (const QString &f : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
                Database::releaseFile(folder() + f);
            Variables::CheminFichierClient.clear();
            Variables::NomFichierClient.clear();
        }
        QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
        QStringList scratchFiles() const
        {
            QStringList left;
            for (const QString &f : files())
                if (f.endsWith(".tmp") || f.endsWith(".mdb"))
                    left << f;
            return left;
        }
    };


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
    }

    static void runClose(Session &s, const QString &kind)
    {
        if (kind == "exit")
            ProcessDeSortie(s.host);
        else if (kind == "create")
            MnuCreerFichier_Click(s.host);
        else
            MnuOuvrirFichier_Click(s.host);
    }

    static QStringList closeKinds() { return {"exit", "create", "open"}; }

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
        for (const QString &kind : closeKinds())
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
                    runClose(s, kind);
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
        for (const QString &kind : closeKinds())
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
            runClose(s, kind);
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
            QCOMPARE(s.host.menus.last(), QString("ModeHelvanFichierFerme"));
            QCOMPARE(bytes(s.archive()), archive);
            QVERIFY(!QFile::exists(s.working()));
            QCOMPARE(s.scratchFiles(), QStringList());
        }
    }

    void diskFullDuringClose_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : closeKinds())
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
            runClose(s, kind);
        }
        QCOMPARE(s.prompter.messages.size(), 1);
        QCOMPARE(bytes(s.archive()), oldArchive);
        QCOMPARE(CustomerFixture::markOf(s.working()), QString("latest"));
        QCOMPARE(s.scratchFiles(), QStringList());
        checkSurvives(s, "latest");
    }

    void diskFullDuringOpen()
    {
        Session s;
        s.prepare(false, 400000);
        const QByteArray archive = bytes(s.archive());
        {
            DiskFull full(100000);
            s.open(s.archive());
        }
        QCOMPARE(s.prompter.messages.size(), 1);
        QVERIFY(Variables::CheminFichierClient.isEmpty());
        QCOMPARE(bytes(s.archive()), archive);
        QVERIFY(!QFile::exists(s.working()));
        QCOMPARE(s.scratchFiles(), QStringList());
        checkSurvives(s, "archived");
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
        QCOMPARE(s.host.menus.last(), QString("ModeHelvanFichierFerme"));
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
            runClose(s, action);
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
};

QTEST_MAIN(TestCustomerFileFaults)
#include "tst_customerfile_faults.moc"
