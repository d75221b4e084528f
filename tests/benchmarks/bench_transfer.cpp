// A full transfer of a full installation (254 programmed steps, groups and
// conditions, seven relay masks, outputs, users, messages, identity,
// terminals, step links) over the real serial carrier against the
// simulated Torvik paced at 19200 baud.
//
// Printed: the total time against the ideal time of the same exchange
// (every byte on the wire, one poll and its period before each frame, the
// controller's answer delay, and the one-second pause after each relay
// mask), target 1.05 or less; and the processor time of the calling
// thread during the transfer, target under 5 % of one core.
//
// Numbers are printed; nothing here asserts a time.

#include "benchreport.h"
#include "transferfixture.h"
#include "transfersimfixture.h"

#include "link/lienprg_rs485.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "torvik/transfer/transfersequence.h"

#include <QElapsedTimer>
#include <QtTest>
#include <ctime>

namespace {

constexpr int PollPeriodMs = 10;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

} // namespace

class BenchTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fullTransferAgainstIdealTime()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        PauseCountingClock clock(true); // the pauses are really waited
        Link::setClock(&clock);
        Variables::Langue = 1;
        LienPrgRS485::TypeHorloge().clear();
        Programmation::NumSerieCentrale.clear();
        const QString db = TransferFixture::createCustomerFile(env);
        TransferFixture::fillFullInstallation(db);
        TransferSimFixture sim(19200, PollPeriodMs, 40);
        QVERIFY(sim.started);
        QVERIFY(sim.load());
        RecordingProgress progress;
        TransferSequence sequence(db, TransportSender::instance(), progress);

        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = threadCpuSeconds();
        const TransferSequence::Outcome outcome = sequence.run(TransferSequence::Mode::All);
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double measured = timer.nsecsElapsed() / 1e9;
        Link::setClock(nullptr);
        QCOMPARE(outcome, TransferSequence::Outcome::Done);
        QVERIFY(prompter.messages.isEmpty());

        // The ideal exchange: each frame the PC sent, after one poll and the
        // poll period, answered after the answer delay by an acknowledgement
        // or its data.
        const double byteMs = sim.pty.byteTimeMs();
        const int pollBytes = sim.bus.pollBytes().size();
        const QList<SimFrame> frames = sim.bus.framesFromPc();
        qint64 wireBytes = 0;
        for (const SimRecord &r : sim.bus.records()) {
            if (r.direction == SimRecord::Direction::ToPc && r.bytes != sim.bus.pollBytes())
                wireBytes += r.bytes.size();
        }
        for (const SimFrame &f : frames)
            wireBytes += f.encode().size() + pollBytes;
        const double wire = wireBytes * byteMs / 1000.0;
        const double polls = frames.size() * PollPeriodMs / 1000.0;
        const double delays = frames.size() * sim.bus.answerDelayMs() / 1000.0;
        double pauses = 0;
        for (int ms : clock.pauses)
            pauses += ms / 1000.0;
        const double ideal = wire + polls + delays + pauses;

        std::printf("bench_transfer: full transfer of a full installation, %lld frames at %d baud, poll period %d ms\n",
                    static_cast<long long>(frames.size()), sim.pty.baudRate(), PollPeriodMs);
        std::printf("  measured %8.3f s\n", measured);
        std::printf("  ideal    %8.3f s (wire %.3f s + poll waits %.3f s + answer delays %.3f s + mask pauses %.3f s)\n",
                    ideal, wire, polls, delays, pauses);
        std::printf("  ratio    %8.3f (target <= 1.05)\n", measured / ideal);
        std::printf("  processor time of the calling thread %.3f s = %.2f %% of one core (target < 5 %%)\n", cpu,
                    100.0 * cpu / measured);
        reportRatio("programming transfer (target <= 1.05)", measured, ideal, "s",
                    "wire time, poll waits, answer delays and mask pauses");
        reportRatio("CPU of the transfer (target < 0.05)", cpu, measured, "s", "wall time of the transfer");
    }
};

QTEST_GUILESS_MAIN(BenchTransfer)
#include "bench_transfer.moc"
