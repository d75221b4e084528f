// Writing the 100 audio commands of a QEL Audio module over the real serial
// carrier against a simulated module paced at 19200 baud, on a Torvik bus
// (each frame goes after the controller's poll).
//
// Printed: the fastest of three writes against the ideal time of the same exchange
// (every byte on the wire, one poll and its period before each frame, the
// module's answer delay), target 1.05 or less.
//
// Numbers are printed; nothing here asserts a time.

#include "benchreport.h"

#include "../link/serialsimfixture.h"
#include "../qelaudio/audiofixture.h"
#include "common/writeprogress.h"
#include "qelaudio/audiotransfer.h"
#include "scriptedprompter.h"
#include "simqelaudio.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int PollPeriodMs = 20;
constexpr int Module = 1;
constexpr int Runs = 3;

} // namespace

class BenchQelAudio : public QObject
{
    Q_OBJECT

private slots:
    void writeAllCommandsOfAModule()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        SerialSimFixture sim(PollPeriodMs, 40);
        QVERIFY(sim.started);
        SimQelAudio audio(sim.bus);
        audio.addModule(Module);
        QVERIFY(sim.load());
        const QString file = AudioFixture::createCustomerFile(env);
        QVERIFY(!file.isEmpty());
        AudioFixture::addModule(file, Module);
        AudioFixture::fillCommands(file, Module, 3);
        NoWriteProgress progress;
        // A whole write first, so that the controller is in its poll rhythm.
        AudioTransfer warmUp(TransportSender::instance(), progress);
        QVERIFY(warmUp.run(AudioTransfer::Direction::Write, {{Module, true}}));

        // The fastest of three writes: on a shared machine a single run can
        // lose a few hundred milliseconds to other processes.
        double measured = 0;
        for (int run = 1; run <= Runs; ++run) {
            sim.bus.clearRecords();
            AudioTransfer transfer(TransportSender::instance(), progress);
            QElapsedTimer timer;
            timer.start();
            QVERIFY(transfer.run(AudioTransfer::Direction::Write, {{Module, true}}));
            const double seconds = timer.nsecsElapsed() / 1e9;
            measured = run == 1 ? seconds : std::min(measured, seconds);
            QCOMPARE(audio.module(Module).writes, 100 * (run + 1));
        }
        QVERIFY(prompter.messages.isEmpty());

        // The ideal: each frame the PC sent after one poll and its period,
        // the module's one-byte answer after its delay.
        const QList<SimFrame> frames = sim.bus.framesFromPc();
        QCOMPARE(frames.size(), 100);
        const double byteMs = sim.pty.byteTimeMs();
        const int pollBytes = sim.bus.pollBytes().size();
        const int answerBytes = SimFrame{0, quint8(Module + 79), QByteArray(1, '\x06')}.encode().size();
        qint64 wireBytes = 0;
        for (const SimFrame &f : frames)
            wireBytes += pollBytes + f.encode().size() + answerBytes;
        const double wire = wireBytes * byteMs / 1000.0;
        const double polls = frames.size() * PollPeriodMs / 1000.0;
        const double delays = frames.size() * sim.bus.answerDelayMs() / 1000.0;
        const double ideal = wire + polls + delays;

        std::printf("bench_qelaudio: 100 audio commands written to one module at %d baud, poll period %d ms\n",
                    sim.pty.baudRate(), PollPeriodMs);
        std::printf("  measured %8.3f s\n", measured);
        std::printf("  ideal    %8.3f s (wire %.3f s + poll waits %.3f s + answer delays %.3f s)\n", ideal, wire,
                    polls, delays);
        reportRatio("QEL Audio write (target <= 1.05)", measured, ideal, "s", "ideal wire time of the same exchange");
    }
};

QTEST_MAIN(BenchQelAudio)
#include "bench_qelaudio.moc"
