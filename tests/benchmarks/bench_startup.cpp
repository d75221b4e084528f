// Start-up of the program to its main window against a bare Qt Widgets
// program that links the same Qt modules and libraries, both measured in the same run as whole processes (start to
// exit) under the offscreen platform: the program with --quit-after-start
// and the settings of a previous run (no question asked), the bare program
// showing a maximised main window and quitting once it has been painted.
//
// The two run in pairs, one after the other on the same processor, each
// pair on the next processor the benchmark may use: processors of one
// machine can differ in speed by a quarter (virtual machines sharing their
// cores), and a pair split between a fast and a slow one would measure the
// processors instead of the programs.

#include "benchreport.h"
#include "common/settings.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <optional>

#include <sched.h>

namespace {

// The processors this process may run on.
QList<int> allowedProcessors()
{
    QList<int> processors;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                processors << cpu;
        }
    }
    return processors;
}

// Keeps this thread, and the processes it starts, on one processor while it
// lives; then the processors allowed before.
class OnOneProcessor
{
public:
    explicit OnOneProcessor(int cpu)
    {
        m_pinned = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = m_pinned && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneProcessor()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    OnOneProcessor(const OnOneProcessor &) = delete;
    OnOneProcessor &operator=(const OnOneProcessor &) = delete;

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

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

        // Two pairs a processor, from 15 to 32 pairs.
        const QList<int> processors = allowedProcessors();
        const int Runs = std::clamp(int(2 * processors.size()), 15, 32);
        QList<double> programTimes, bareTimes;
        for (int i = 0; i < Runs; ++i) {
            std::optional<OnOneProcessor> pinned;
            if (!processors.isEmpty())
                pinned.emplace(processors.at(i % processors.size()));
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
        reportRatio("start-up (target <= 1.5)", program, floor, "ms", "start-up of a bare Qt Widgets program linking the same libraries");
    }
};

QTEST_MAIN(BenchStartup)
#include "bench_startup.moc"
