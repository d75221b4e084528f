// Link throughput and idle cost, measured in one run against the simulated
// Torvik on a pseudo-terminal paced at 19200 baud.
//
// 1. A few hundred 64-byte program-step frames, each sent right after the
//    controller's poll and acknowledged: the total time against the ideal
//    time of the same exchange (every byte on the wire at 19200 baud, the
//    controller's poll period and its answer delay). Target: 1.05 or less.
// 2. The processor time of the calling thread during a data wait that gets
//    no answer (2 s). Target: under 5 % of one core.
//
// Numbers are printed; nothing here asserts a time.

#include "link/envoitrame.h"
#include "../link/serialsimfixture.h"

#include "testenvironment.h"

#include <QElapsedTimer>
#include <QtTest>
#include <ctime>

namespace {

constexpr int Steps = 300;
constexpr int PollPeriodMs = 20;
constexpr int PayloadBytes = 64;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

QByteArray programStep(int step)
{
    QByteArray payload;
    payload.append(char(0x03)).append(char(0x00)).append(char(step & 0xFF));
    for (int i = payload.size(); i < PayloadBytes; ++i)
        payload.append(char((step + i) & 0x7F));
    return payload;
}

} // namespace

class BenchLink : public QObject
{
    Q_OBJECT

private slots:
    void programStepsAgainstIdealTime()
    {
        TestEnvironment env;
        SerialSimFixture sim(PollPeriodMs, 40); // a controller's usual listening time
        QVERIFY(sim.started);
        QVERIFY(sim.load());
        // Let the controller settle into its poll rhythm.
        QCOMPARE(EnvoiTrameRS485(1, 0, programStep(0), 0, 3), QByteArray("OK"));

        QElapsedTimer timer;
        timer.start();
        for (int step = 1; step <= Steps; ++step)
            QCOMPARE(EnvoiTrameRS485(1, 0, programStep(step), 0, 3), QByteArray("OK"));
        const double measured = timer.nsecsElapsed() / 1e9;

        const double byteMs = sim.pty.byteTimeMs();
        const int pollBytes = sim.bus.pollBytes().size();
        const int frameBytes = PayloadBytes + 5;
        const int ackBytes = 6;
        const double wire = Steps * (pollBytes + frameBytes + ackBytes) * byteMs / 1000.0;
        const double polls = Steps * PollPeriodMs / 1000.0;
        const double delays = Steps * sim.bus.answerDelayMs() / 1000.0;
        const double ideal = wire + polls + delays;

        std::printf("bench_link: %d program-step frames (%d-byte payload) at %d baud, poll period %d ms\n", Steps,
                    PayloadBytes, sim.pty.baudRate(), PollPeriodMs);
        std::printf("  measured %8.3f s\n", measured);
        std::printf("  ideal    %8.3f s (wire %.3f s + poll waits %.3f s + answer delays %.3f s)\n", ideal, wire,
                    polls, delays);
        std::printf("  ratio    %8.3f (target <= 1.05)\n", measured / ideal);
        std::fflush(stdout);
    }

    void processorTimeOfAnUnansweredWait()
    {
        TestEnvironment env;
        SerialSimFixture sim(0); // no polls: the wait is the data wait alone
        QVERIFY(sim.started);
        QVERIFY(sim.load());

        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuSeconds();
        QCOMPARE(EnvoiTrameRS485(60, 0, QByteArray::fromHex("2D0100"), 26, 1), QByteArray("NOK"));
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double wall = timer.nsecsElapsed() / 1e9;

        std::printf("bench_link: unanswered data wait: %.3f s wall, %.4f s processor = %.2f %% of one core "
                    "(target < 5 %%)\n",
                    wall, cpu, 100.0 * cpu / wall);
        std::fflush(stdout);
    }
};

QTEST_MAIN(BenchLink)
#include "bench_link.moc"
