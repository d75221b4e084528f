// A simulated RS-485 bus on a pseudo-terminal, for trying the program by
// hand: point the setting Communication\PortDevice<n> at the device it
// prints and choose port n in the program.
//
//   quarnel_bussim [--baud 19200] [--poll-period 50] [--helvan]

#include "simpty.h"
#include "simtorvik.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int)
{
    stopRequested = 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString &name, int fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const bool helvan = args.contains(QStringLiteral("--helvan"));

    SimBus bus;
    SimTorvik torvik(bus, helvan ? 0 : option(QStringLiteral("--poll-period"), 50));
    SimPty pty(bus);
    pty.setBaudRate(option(QStringLiteral("--baud"), 19200));
    QString error;
    if (!pty.start(&error)) {
        std::fprintf(stderr, "quarnel_bussim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(pty.devicePath()));
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    qsizetype shown = 0;
    while (!stopRequested) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const QList<SimRecord> records = bus.records();
        for (; shown < records.size(); ++shown) {
            const SimRecord &r = records.at(shown);
            std::printf("%10.1f %s %s\n", r.atMs, r.direction == SimRecord::Direction::FromPc ? "PC->" : "->PC",
                        r.bytes.toHex(' ').constData());
        }
        std::fflush(stdout);
    }
    pty.stop();
    return 0;
}
