// The simulated bus as a program, to try Quarnel without an installation:
// a Torvik (programming memory, identity, clock, state, terminals, button
// register), the relay-group unit, the Ostrel interface module, ZEF input
// modules, QEL output modules and QEL Audio modules on one bus, reachable
// through a pseudo-terminal (the serial side) and through a UDP port on
// 127.0.0.1 (the Ostrel's UDP session). Prints both; --link and --udp-port
// keep them at the same place from one start to the next. With --frames,
// every frame both ways. Commands on its standard input press buttons and change
// terminal states.
//
//   quarnel_bussim --help

#include "sim_ostrel_udp.h"
#include "siminstallation.h"
#include "simpty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Only the signal handler writes it; a volatile sig_atomic_t is what a handler may set. The quit
// itself happens on the event loop at the next tick, within 100 ms.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int)
{
    stopRequested = 1;
}

// Points the customer database's interface settings at this simulator:
// address 127.0.0.1, its UDP port as port 1 of both environments, its login.
bool writeIpSettings(const QString &database, quint16 port, const QString &user, const QString &password,
                     QString *error)
{
    bool ok = false;
    {
        // A named connection leaves Qt's default connection untouched. The inner block destroys
        // the QSqlDatabase and QSqlQuery before removeDatabase, which otherwise warns that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bussim"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery query(db);
            // The statement has no WHERE clause, so it changes every row of the table. Success
            // needs exactly one changed row. When the statement ran without a driver error, the
            // message reports the row as missing.
            query.prepare(QStringLiteral("UPDATE [IPConfig] SET [IP_Address] = ?, [ip_port] = ?, [Ip_PortOffset] = 0, "
                                         "[IP_PortOffset_Helvan] = 0, [IP_UserName] = ?, [IP_Password] = ?"));
            query.addBindValue(QStringLiteral("127.0.0.1"));
            // The port is bound as decimal text.
            query.addBindValue(QString::number(port));
            query.addBindValue(user);
            query.addBindValue(password);
            ok = query.exec() && query.numRowsAffected() == 1;
            if (!ok)
                *error = query.lastError().isValid() ? query.lastError().text()
                                                     : QStringLiteral("no [IPConfig] row in %1").arg(database);
        } else {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bussim"));
    return ok;
}

// A symbolic link at path to the terminal, so that the program's settings
// name a place that survives the simulator's restarts. An older link there
// is replaced; anything else is left alone.
bool linkTerminal(const QString &path, const QString &terminal, QString *error)
{
    // isSymLink is checked first because exists() follows the link: a dangling link from an
    // earlier run reads as absent but would still block QFile::link. Checking it as a link gets it
    // replaced.
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
        if (!QFile::remove(path)) {
            *error = QStringLiteral("cannot replace the link %1").arg(path);
            return false;
        }
    } else if (existing.exists()) {
        *error = QStringLiteral("%1 exists and is not a link").arg(path);
        return false;
    }
    // QFile::link(target, linkName) makes path point at the terminal.
    if (!QFile::link(terminal, path)) {
        *error = QStringLiteral("cannot create the link %1").arg(path);
        return false;
    }
    return true;
}

// Removes the link at the end when it still leads to this run's terminal.
void unlinkTerminal(const QString &path, const QString &terminal)
{
    const QFileInfo link(path);
    // Only a link that still points at this run's terminal is removed, so one that another run has
    // put in its place is left alone.
    if (link.isSymLink() && link.symLinkTarget() == terminal)
        QFile::remove(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarnel_bussim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated RS-485 bus for Quarnel: a Torvik at address 1 (programming memory, identity, clock, state,\n"
        "terminals, button register), the relay-group unit at address 5, the Ostrel IP interface module at\n"
        "address 6, ZEF input modules (addresses 20 on), QEL output modules (60 on) and QEL Audio modules\n"
        "(80 on), reachable\n"
        "- through a pseudo-terminal: put it (or the --link path) in Quarnel's settings as\n"
        "  Communication\\PortDevice<n> and choose port n in the communication window;\n"
        "- through the Ostrel's UDP session on 127.0.0.1: --ip-settings points a customer file at it.\n"
        "It prints \"terminal: <device>\" and \"udp-port: <port>\"; with --frames, every frame both ways.\n"
        "With --link and --udp-port it is found at the same place after a restart.\n"
        "Lines typed on its standard input press buttons and change terminal states (\"help\" lists them).\n"
        "Ctrl+C ends it."));
    parser.addHelpOption();
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Pace of the terminal (default 19200, 0: unpaced)."),
                                  QStringLiteral("rate"), QStringLiteral("19200"));
    const QCommandLineOption pollPeriod(QStringLiteral("poll-period"),
                                        QStringLiteral("Milliseconds between the Torvik's polls (default 50)."),
                                        QStringLiteral("ms"), QStringLiteral("50"));
    const QCommandLineOption helvan(QStringLiteral("helvan"), QStringLiteral("A bus without polls, as in the Helvan environment."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Login name of the UDP session (default installer)."),
                                  QStringLiteral("name"), QStringLiteral("installer"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Password of the UDP session (default bussim)."),
                                      QStringLiteral("text"), QStringLiteral("bussim"));
    const QCommandLineOption ipSettings(
        QStringLiteral("ip-settings"),
        QStringLiteral("Writes 127.0.0.1, the UDP port and the login into the interface settings of a customer "
                       "database (the open customer file's working copy, ApplicationFiles/<name>.mmi)."),
        QStringLiteral("file.mmi"));
    const QCommandLineOption link(
        QStringLiteral("link"),
        QStringLiteral("Also reachable through a symbolic link at this path to the terminal, made at start (an "
                       "older link there is replaced) and removed at the end: a setting that names it survives "
                       "restarts."),
        QStringLiteral("path"));
    const QCommandLineOption udpPort(QStringLiteral("udp-port"),
                                     QStringLiteral("UDP port of the Ostrel's session (default 0: a free port the "
                                                    "system chooses, a new one at each start)."),
                                     QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption quickAbsent(
        QStringLiteral("quick-absent"),
        QStringLiteral("The ZEF input and QEL output module addresses without a module (20 to 35, 60 to 75) "
                       "acknowledge a request at once instead of staying silent, which the program takes as no "
                       "module there. Over the IP link a silent address costs 32 s, so the Helvan's bus search "
                       "(Work online) takes seconds instead of about 15 minutes. A real bus stays silent."));
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Prints every frame both ways."));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Prints no frames (the default)."));
    const QCommandLineOption zef(QStringLiteral("zef"),
                                 QStringLiteral("ZEF input modules 1 to n on the bus (addresses 20 on; default 2)."),
                                 QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption qel(QStringLiteral("qel"),
                                 QStringLiteral("QEL output modules 1 to n on the bus (addresses 60 on; default 2)."),
                                 QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption qelAudio(QStringLiteral("qel-audio"),
                                      QStringLiteral("QEL Audio modules 1 to n on the bus (addresses 80 on; default 1)."),
                                      QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions({baud, pollPeriod, helvan, user, password, ipSettings, link, udpPort, quickAbsent, frames,
                       quiet, zef, qel, qelAudio});
    // Ends the program on --help or on an unknown option.
    parser.process(app);
    bool portOk = false;
    // toUInt rejects negative and non-numeric text, and the range check keeps the later cast to
    // quint16 exact: 70000 is refused instead of becoming 4464.
    const uint udpPortNumber = parser.value(udpPort).toUInt(&portOk);
    if (!portOk || udpPortNumber > 65535) {
        std::fprintf(stderr, "quarnel_bussim: --udp-port: not a port number: %s\n", qPrintable(parser.value(udpPort)));
        return 1;
    }

    // The bus is shared by the installation, the terminal and the UDP session. As locals they are
    // destroyed in reverse order, so the bus goes last.
    SimBus bus;
    SimInstallation::Options options;
    options.helvan = parser.isSet(helvan);
    // The numeric options are not checked; toInt turns text that is not a number into 0.
    options.pollPeriodMs = parser.value(pollPeriod).toInt();
    options.zefModules = parser.value(zef).toInt();
    options.qelModules = parser.value(qel).toInt();
    options.audioModules = parser.value(qelAudio).toInt();
    options.absentModulesAcknowledge = parser.isSet(quickAbsent);
    SimInstallation installation(bus, options);

    SimPty pty(bus);
    pty.setBaudRate(parser.value(baud).toInt());
    QString error;
    if (!pty.start(&error)) {
        std::fprintf(stderr, "quarnel_bussim: %s\n", qPrintable(error));
        return 1;
    }
    SimOstrelUdp udp(bus);
    udp.setCredentials(parser.value(user), parser.value(password));
    // Port 0 lets the system choose a free port, so udp.port() is read afterwards for the settings
    // file and the printout.
    if (!udp.start(&error, quint16(udpPortNumber))) {
        std::fprintf(stderr, "quarnel_bussim: UDP port %u: %s\n", udpPortNumber, qPrintable(error));
        return 1;
    }
    // The settings are written only after the UDP session has started, once its real port is
    // known.
    if (parser.isSet(ipSettings)
        && !writeIpSettings(parser.value(ipSettings), udp.port(), parser.value(user), parser.value(password), &error)) {
        std::fprintf(stderr, "quarnel_bussim: %s: %s\n", qPrintable(parser.value(ipSettings)), qPrintable(error));
        return 1;
    }
    const QString linkPath = parser.value(link);
    // The link is made after the terminal has started, because only then does its device path
    // exist.
    if (!linkPath.isEmpty() && !linkTerminal(linkPath, pty.devicePath(), &error)) {
        std::fprintf(stderr, "quarnel_bussim: --link: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("terminal: %s\n", qPrintable(pty.devicePath()));
    if (!linkPath.isEmpty())
        std::printf("link: %s\n", qPrintable(QFileInfo(linkPath).absoluteFilePath()));
    std::printf("udp-port: %u (127.0.0.1, user \"%s\", password \"%s\")\n", unsigned(udp.port()),
                qPrintable(parser.value(user)), qPrintable(parser.value(password)));
    // Flushed so that a process reading through a pipe sees the lines at once; stdout is fully
    // buffered when it is not a terminal.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGTTIN, SIG_IGN); // started in the background of a terminal: no typed commands, no stop
    // --quiet wins when both --quiet and --frames are given.
    const bool trace = parser.isSet(frames) && !parser.isSet(quiet);
    // Counts the records already printed, so each tick prints only new ones. This relies on the
    // record only growing while tracing, since clearRecords runs only when trace is off.
    qsizetype shown = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        if (stopRequested) {
            app.quit();
            return;
        }
        if (!trace) {
            bus.clearRecords(); // nobody reads them: the record does not grow
            return;
        }
        const QList<SimRecord> records = bus.records();
        for (; shown < records.size(); ++shown) {
            const SimRecord &r = records.at(shown);
            // Each line gives the time in milliseconds to one decimal in a 10-wide field, the
            // direction, and the bytes as space-separated hex.
            std::printf("%10.1f %s %s\n", r.atMs, r.direction == SimRecord::Direction::FromPc ? "PC->" : "->PC",
                        r.bytes.toHex(' ').constData());
        }
        std::fflush(stdout);
    });
    // Typed commands, a line at a time; the end of the input leaves the bus running.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Keeps an unfinished line between reads.
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // Reads the descriptor directly so that stdio's buffer cannot hold bytes the notifier has
        // already signalled.
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input or on a read error the notifier is switched off, so it stops firing, and
        // the bus keeps running.
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(buffer, got);
        // Handles every complete line in the buffer and keeps the rest. For example, "a\nb" runs
        // "a" and keeps "b" for the next read.
        for (qsizetype end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QString reply = installation.command(QString::fromLocal8Bit(typed.left(end)));
            typed.remove(0, end + 1);
            if (!reply.isEmpty())
                std::printf("%s\n", qPrintable(reply));
        }
        std::fflush(stdout);
    });
    // The timer both checks for a stop request and prints frames, every 100 ms.
    tick.start(100);
    const int code = app.exec();
    // The link is removed before the terminal stops, while its device path still names this run's
    // terminal.
    if (!linkPath.isEmpty())
        unlinkTerminal(linkPath, pty.devicePath());
    pty.stop();
    return code;
}
