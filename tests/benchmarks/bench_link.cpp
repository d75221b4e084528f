// Link throughput and idle cost, measured in one run against the simulated
// Torvik on a pseudo-terminal paced at 19200 baud.
//
// 1. A few hundred 64-byte program-step frames, each sent right after the
//    controller's poll and acknowledged: the total time against the ideal
//    time of the same exchange (every byte on the wire at 19200 baud, the
//    controller's poll period and its answer delay). Target: 1.05 or less.
//    Printed beside it: where the time beyond the ideal went, exchange by
//    exchange, from the simulator's record (the PC's reply to the poll, the
//    simulator's own lateness in answering and in polling again), so that a
//    ratio above target tells the product's delay from a busy machine's.
// 2. The processor time of the calling thread during a data wait that gets
//    no answer (2 s). Target: under 5 % of one core.
//
// Numbers are printed; nothing here asserts a time.

#include "link/envoitrame.h"
#include "../link/serialsimfixture.h"

#include "benchreport.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>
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

// Delays of one kind, in milliseconds, one per exchange.
struct Lateness
{
    const char *what;
    QList<double> ms;

    void print() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        double stalls = 0; // exchanges the machine held up by more than 3 ms
        for (double d : sorted) {
            total += d;
            if (d > 3)
                stalls += d;
        }
        const double median = sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
        std::printf("    %-44s median %6.3f ms, max %8.3f ms, total %6.3f s (of which stalls over 3 ms %6.3f s)\n",
                    what, median, sorted.isEmpty() ? 0 : sorted.last(), total / 1000, stalls / 1000);
    }
};

// Splits the time beyond the ideal of each poll - frame - acknowledgement
// exchange into the PC's reply to the poll (from the poll's last byte to the
// frame reaching the simulator, the pseudo-terminal both ways included) and
// the simulator's lateness: its acknowledgement after the frame's last byte
// and the answer delay, its next poll after the acknowledgement and the poll
// period. Summed, they are the time beyond the ideal.
void printWhereTheTimeWent(const QList<SimRecord> &records, const QByteArray &poll, int frameBytes, int ackBytes,
                           double byteMs, int answerDelayMs, int pollPeriodMs)
{
    Lateness reply{"PC's reply to the poll", {}};
    Lateness answer{"simulator's acknowledgement, late by", {}};
    Lateness nextPoll{"simulator's next poll, late by", {}};
    double pollAt = -1;
    double frameAt = -1;
    double ackAt = -1;
    for (const SimRecord &r : records) {
        const bool toPc = r.direction == SimRecord::Direction::ToPc;
        if (toPc && r.bytes == poll) {
            if (ackAt >= 0)
                nextPoll.ms << r.atMs - (ackAt + ackBytes * byteMs) - pollPeriodMs;
            pollAt = r.atMs;
            frameAt = ackAt = -1;
        } else if (!toPc && pollAt >= 0 && frameAt < 0 && r.bytes.size() == frameBytes) {
            frameAt = r.atMs;
            reply.ms << frameAt - (pollAt + poll.size() * byteMs);
        } else if (toPc && frameAt >= 0 && ackAt < 0) {
            ackAt = r.atMs;
            answer.ms << ackAt - (frameAt + frameBytes * byteMs) - answerDelayMs;
        }
    }
    std::printf("  where the time beyond the ideal went:\n");
    for (const Lateness *l : {&reply, &answer, &nextPoll})
        l->print();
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
        sim.bus.clearRecords();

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
        printWhereTheTimeWent(sim.bus.records(), sim.bus.pollBytes(), frameBytes, ackBytes, byteMs,
                              sim.bus.answerDelayMs(), PollPeriodMs);
        reportRatio("link transfer (target <= 1.05)", measured, ideal, "s", "ideal wire time of the same exchange");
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
        reportRatio("idle CPU of a wait (target < 0.05)", cpu, wall, "s", "wall time of the wait");
    }
};

QTEST_MAIN(BenchLink)
#include "bench_link.moc"
