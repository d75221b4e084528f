// Start-up of the program to its main window against a bare Qt Widgets
// program, both measured in the same run as whole processes (start to
// exit) under the offscreen platform: the program with --quit-after-start
// and the settings of a previous run (no question asked), the bare program
// showing a maximised main window and quitting once it has been painted.

#include "benchreport.h"
#include "common/settings.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace {

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

class BenchStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;

    // Milliseconds from start to exit; negative when the run failed.
    double run(const QString &program, const QStringList &arguments, const TestEnvironment &env)
    {
        QProcess process;
        QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
        system.insert("QT_QPA_PLATFORM", "offscreen");
        system.insert("QUARNEL_SETTINGS_DIR", env.settingsFolder());
        system.insert("XDG_RUNTIME_DIR", runtime.path());
        system.remove("QUARNEL_PROGRAM_DIR");
        process.setProcessEnvironment(system);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            process.kill();
            qWarning().noquote() << program << process.readAll();
            return -1;
        }
        return timer.nsecsElapsed() / 1e6;
    }

private slots:
    void startupToMainWindow()
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TestEnvironment env;
        Settings::write(Settings::Sebrin, "General", "Language", "1");
        Settings::write(Settings::Sebrin, "Tech", "TechName", "Jan");
        const QString quarnel = QDir(TestEnvironment::shippedFolder()).filePath("quarnel");
        const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath("bare_widgets_program");
        const QStringList quarnelArguments{"--program-dir", env.programFolder(), "--quit-after-start"};

        // The first start copies and merges files that later starts find.
        QVERIFY(run(quarnel, quarnelArguments, env) > 0);
        QVERIFY(run(bare, {}, env) > 0);

        constexpr int Runs = 15;
        QList<double> programTimes, bareTimes;
        for (int i = 0; i < Runs; ++i) {
            // Interleaved, so that a busy machine weighs on both alike.
            const double p = run(quarnel, quarnelArguments, env);
            const double b = run(bare, {}, env);
            QVERIFY(p > 0 && b > 0);
            programTimes << p;
            bareTimes << b;
        }
        const double program = median(programTimes), floor = median(bareTimes);
        qInfo().noquote() << QString("start-up to the main window: program %1 ms, bare Qt Widgets program %2 ms, "
                                     "ratio %3 (median of %4 runs)")
                                 .arg(program, 0, 'f', 1)
                                 .arg(floor, 0, 'f', 1)
                                 .arg(program / floor, 0, 'f', 2)
                                 .arg(Runs);
        reportRatio("start-up (target <= 1.5)", program, floor, "ms", "start-up of a bare Qt Widgets program");
    }
};

QTEST_MAIN(BenchStartup)
#include "bench_startup.moc"
