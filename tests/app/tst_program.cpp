#include "common/settings.h"
#include "testenvironment.h"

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
        QProcess process;
        QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        system.insert("QT_QPA_PLATFORM", "offscreen");
        system.insert("QUARNEL_SETTINGS_DIR", env.settingsFolder());
        system.insert("XDG_RUNTIME_DIR", runtime.path());
        system.remove("QUARNEL_PROGRAM_DIR");
        process.setProcessEnvironment(system);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(executable(), QStringList{"--program-dir", env.programFolder()} + extra);
        Run result;
        result.finished = process.waitForFinished(60000);
        if (!result.finished)
            process.kill();
        result.exitCode = process.exitCode();
        result.output = process.readAll();
        return result;
    }

private slots:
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
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
