#include "common/settings.h"
#include "testenvironment.h"

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QtTest>

// Runs the built program itself under the offscreen platform: it starts in
// a scratch program folder, quits through its quit menu right after
// start-up, and must say nothing on the console.
class TestProgram : public QObject
{
    Q_OBJECT

    static QString executable() { return QDir(TestEnvironment::shippedFolder()).filePath("quarnel"); }

    struct Run
    {
        int exitCode = -1;
        QByteArray output;
        bool finished = false;
    };

    static Run run(const TestEnvironment &env, const QTemporaryDir &runtime, const QStringList &extra = {})
    {
        return runProgram(executable(), env, runtime, QStringList{"--program-dir", env.programFolder()} + extra);
    }

    static Run runProgram(const QString &program, const TestEnvironment &env, const QTemporaryDir &runtime,
                          const QStringList &arguments, const QString &userData = QString())
    {
        QProcess process;
        QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        system.insert("QT_QPA_PLATFORM", "offscreen");
        system.insert("QUARNEL_SETTINGS_DIR", env.settingsFolder());
        system.insert("XDG_RUNTIME_DIR", runtime.path());
        if (!userData.isEmpty())
            system.insert("XDG_DATA_HOME", userData);
        system.remove("QUARNEL_PROGRAM_DIR");
        process.setProcessEnvironment(system);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        Run result;
        result.finished = process.waitForFinished(60000);
        if (!result.finished)
            process.kill();
        result.exitCode = process.exitCode();
        result.output = process.readAll();
        return result;
    }

    // A copy of the built program and its shipped files: bin/quarnel, and
    // the shipped files in bin/ or in share/quarnel/.
    static QString copyProgram(const QString &root, bool shippedBeside)
    {
        const QString bin = root + "/bin";
        const QString shipped = shippedBeside ? bin : root + "/share/quarnel";
        QDir().mkpath(bin);
        QDir().mkpath(shipped);
        QFile::copy(executable(), bin + "/quarnel");
        for (const char *name : {"Reference.min", "Sebrin.001", "Sebrin.004", "Dynamic.wav"})
            QFile::copy(QDir(TestEnvironment::shippedFolder()).filePath(name), shipped + '/' + name);
        return bin + "/quarnel";
    }

    static QStringList filesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    static void setReadOnly(const QString &folder, bool readOnly)
    {
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList folders{folder};
        while (it.hasNext())
            folders << it.next();
        const QFileDevice::Permissions dir = QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                             | (readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner);
        for (const QString &f : folders)
            QFile::setPermissions(f, dir);
    }

    // A private runtime folder and the settings of an earlier run, so that
    // the start asks nothing.
    static void prepareQuietStart(const QTemporaryDir &runtime)
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Settings::write(Settings::Sebrin, "General", "Language", "1");
        Settings::write(Settings::Sebrin, "Tech", "TechName", "Jan");
    }

private slots:
    // An install (share/quarnel) in folders the program may not write to:
    // it starts, writes nothing there, and keeps its own files in the
    // user's data folder.
    void installedProgramWritesOnlyUserData()
    {
        TestEnvironment env;
        QTemporaryDir runtime, prefix, userData;
        prepareQuietStart(runtime);
        const QString program = copyProgram(prefix.path(), false);
        const QStringList before = filesBelow(prefix.path());
        setReadOnly(prefix.path(), true);

        const Run result = runProgram(program, env, runtime, {"--quit-after-start"}, userData.path());
        setReadOnly(prefix.path(), false);

        QVERIFY(result.finished);
        QCOMPARE(QString::fromLocal8Bit(result.output), QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(filesBelow(prefix.path()), before);
        QVERIFY(QFile::exists(userData.filePath("Quarnel/Sebrin(2).001")));
    }

    // A portable folder (marker beside the program) keeps everything beside it.
    void portableFolderKeepsItsFilesBesideTheProgram()
    {
        TestEnvironment env;
        QTemporaryDir runtime, root, userData;
        prepareQuietStart(runtime);
        const QString program = copyProgram(root.path(), true);
        QFile marker(root.filePath("bin/quarnel.portable"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();

        const Run result = runProgram(program, env, runtime, {"--quit-after-start"}, userData.path());

        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(QFile::exists(root.filePath("bin/Sebrin(2).001")));
        QCOMPARE(filesBelow(userData.path()), QStringList());
    }

    void startsAndQuitsSilently()
    {
        TestEnvironment env;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Settings::write(Settings::Sebrin, "General", "Language", "1");
        Settings::write(Settings::Sebrin, "Tech", "TechName", "Jan");

        const Run result = run(env, runtime, {"--quit-after-start"});

        QVERIFY(result.finished);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(QString::fromLocal8Bit(result.output), QString());
        QCOMPARE(Settings::read(Settings::Sebrin, "Communication", "TypeCom"), QStringLiteral("USB"));
        QVERIFY(QFile::exists(env.path("Sebrin(2).001")));
        // The instance lock went with the program: another one starts.
        QLockFile lock(Settings::storeFolder() + "/Sebrin.lock");
        QVERIFY(lock.tryLock(0));
    }

    // A smoke run on fresh settings has nobody to answer the first-start
    // questions: it takes the preselected language, cancels the question
    // without a default (the technician's name), ends, and says both on
    // the terminal instead of waiting for an answer.
    void smokeRunOnFreshSettingsAnswersTheFirstStart()
    {
        TestEnvironment env;
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        const Run result = run(env, runtime, {"--quit-after-start"});

        QVERIFY2(result.finished, "the program waits for an answer");
        QCOMPARE(result.exitCode, 0);
        const QString output = QString::fromLocal8Bit(result.output);
        QVERIFY2(output.contains("language question"), qPrintable(output));
        QVERIFY2(output.contains("FrmNomTech"), qPrintable(output));
        QCOMPARE(Settings::read(Settings::Sebrin, "General", "Language"), QStringLiteral("2"));
        QCOMPARE(Settings::read(Settings::Sebrin, "Tech", "TechName"), QString());
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
