#include "simpty.h"

#include <QElapsedTimer>
#include <chrono>
#include <deque>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepUntilNs(qint64 ns)
{
    const qint64 now = monotonicNs();
    if (ns > now)
        std::this_thread::sleep_for(std::chrono::nanoseconds(ns - now));
}

} // namespace

SimPty::SimPty(SimBus &bus) : m_bus(bus) {}

SimPty::~SimPty()
{
    stop();
}

void SimPty::setBaudRate(int baud)
{
    m_baud = baud;
}

double SimPty::byteTimeMs() const
{
    return m_baud > 0 ? 10000.0 / m_baud : 0.0;
}

double SimPty::nowMs() const
{
    return (monotonicNs() - m_startNs) / 1e6;
}

bool SimPty::start(QString *error)
{
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        stop();
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    // Raw line from the first byte: no echo, no line editing, no CR/LF
    // translation, whoever opens the slave.
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveKeeper < 0)
        return fail("open slave");
    termios tio{};
    tcgetattr(m_slaveKeeper, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slaveKeeper, TCSANOW, &tio);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (pipe(m_wake) != 0)
        return fail("pipe");
    fcntl(m_wake[0], F_SETFL, O_NONBLOCK);
    m_startNs = monotonicNs();
    m_stop = false;
    m_bus.setEndpointWake([this] { wake(); });
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimPty::wake()
{
    if (m_wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake[1], &c, 1);
    }
}

void SimPty::stop()
{
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    m_bus.setEndpointWake({});
    for (int *fd : {&m_master, &m_slaveKeeper, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void SimPty::hangUp()
{
    m_hangUp = true;
    wake();
    // Asked by a handler of the bus, on the line's own thread: the line goes
    // down once the handler has returned.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    // Returns once the line is down, however long this thread waits for
    // the simulator's to run.
    const qint64 giveUpNs = monotonicNs() + 20'000'000'000LL;
    while (m_thread.joinable() && !m_lineDown && monotonicNs() < giveUpNs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimPty::run()
{
    // Bytes are timed to the microsecond; the default timer slack would add
    // tens of microseconds to every paced byte.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
    using Direction = SimRecord::Direction;
    struct Pending
    {
        qint64 dueNs;
        QByteArray bytes;
        bool held = false; // leaves when the test releases it, not at dueNs
    };
    std::deque<Pending> out;
    QByteArray rx;
    qint64 rxStartNs = 0;
    const qint64 byteNs = m_baud > 0 ? 10'000'000'000LL / m_baud : 0;

    enum class Poll { Idle, Listening, Busy } poll = Poll::Idle;
    qint64 nextPollNs = monotonicNs() + qint64(m_bus.pollPeriodMs()) * 1'000'000;
    qint64 listenUntilNs = 0;

    // Writes at the pace of the wire: each byte leaves when the previous one
    // is through. Returns when the last byte is on the wire.
    auto sendPaced = [&](const QByteArray &bytes) -> qint64 {
        const qint64 t = monotonicNs();
        int sent = 0;
        while (sent < bytes.size() && !m_stop && m_master >= 0) {
            // A byte reaches the other end once all its bits are through:
            // byte k leaves at t + (k + 1) byte times.
            int due = byteNs > 0 ? int((monotonicNs() - t) / byteNs) : int(bytes.size());
            due = std::min(due, int(bytes.size()));
            if (due <= sent) {
                sleepUntilNs(t + qint64(sent + 1) * byteNs);
                continue;
            }
            const ssize_t n = ::write(m_master, bytes.constData() + sent, size_t(due - sent));
            if (n < 0) {
                if (errno == EAGAIN) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                break;
            }
            sent += int(n);
        }
        const qint64 end = t + qint64(bytes.size()) * byteNs;
        m_bus.record(Direction::ToPc, (t - m_startNs) / 1e6, bytes);
        return std::max(end, monotonicNs());
    };
    auto bytesWaiting = [&] {
        pollfd fd{m_master, POLLIN, 0};
        return m_master >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
    };
    qint64 lastRxNs = 0;
    constexpr qint64 StaleRxNs = 100'000'000; // a controller drops a frame that stops half-way

    while (!m_stop) {
        if (m_hangUp && m_master >= 0) {
            ::close(m_master);
            m_master = -1;
            ::close(m_slaveKeeper);
            m_slaveKeeper = -1;
            m_lineDown = true;
        }
        const qint64 now = monotonicNs();
        // A frame is stale when nothing more of it came for a while; bytes
        // that are already waiting were only not read yet (this thread was
        // not running), and are read first.
        if (!rx.isEmpty() && now - lastRxNs > StaleRxNs && !bytesWaiting()) {
            m_bus.record(Direction::FromPc, (rxStartNs - m_startNs) / 1e6, rx, false);
            rx.clear();
        }
        const quint8 poller = m_bus.pollingAddress();
        const bool silent = m_bus.readSilenceForLine();

        if (m_master >= 0) {
            // 1. Answers that are due.
            if (!out.empty() && (out.front().held ? m_bus.takeReleasedPiece() : out.front().dueNs <= now)) {
                Pending p = out.front();
                out.pop_front();
                qint64 end = sendPaced(p.bytes);
                // The poll right behind the answer leaves before the answer
                // counts as sent, so that the PC finds both together.
                const int behindListenMs = m_bus.pollBehindAnswersListenMs();
                const bool pollBehind = out.empty() && poller != 0 && !silent && behindListenMs > 0;
                if (pollBehind)
                    end = sendPaced(m_bus.pollBytes());
                if (p.held)
                    m_bus.releasedPieceSent();
                if (pollBehind) {
                    poll = Poll::Listening;
                    listenUntilNs = end + qint64(behindListenMs) * 1'000'000;
                } else if (out.empty()) {
                    poll = Poll::Idle;
                    nextPollNs = end + qint64(m_bus.pollPeriodMs()) * 1'000'000;
                }
                continue;
            }
            // 2. Spontaneous traffic when the bus is free.
            if (out.empty() && poll != Poll::Listening && rx.isEmpty()) {
                const QList<QByteArray> spontaneous = m_bus.takeSpontaneous();
                for (const QByteArray &bytes : spontaneous)
                    sendPaced(bytes);
                if (!spontaneous.isEmpty())
                    continue;
            }
            // 3. The controller's poll.
            if (poller != 0 && !silent && out.empty() && poll == Poll::Idle && rx.isEmpty() && now >= nextPollNs) {
                const qint64 end = sendPaced(m_bus.pollBytes());
                poll = Poll::Listening;
                listenUntilNs = end + qint64(m_bus.listenWindowMs()) * 1'000'000;
                continue;
            }
            if (poll == Poll::Listening && rx.isEmpty() && now > listenUntilNs) {
                poll = Poll::Idle;
                nextPollNs = now + qint64(m_bus.pollPeriodMs()) * 1'000'000;
            }
            if (poller == 0)
                poll = out.empty() ? Poll::Idle : Poll::Busy;
        }

        // 4. Wait for the PC's bytes or the next thing to do.
        // After a hang-up nothing timed is left to send.
        qint64 wakeAt = now + 200'000'000;
        if (m_master >= 0) {
            if (!out.empty() && !out.front().held)
                wakeAt = std::min(wakeAt, out.front().dueNs);
            // A poll that is due but held back (the bus is silent, or the PC
            // is half-way through a frame) waits for the bytes or for the
            // silence to end, checked each millisecond, rather than being
            // retried without a pause.
            if (poller != 0 && poll == Poll::Idle)
                wakeAt = std::min(wakeAt, nextPollNs > now ? nextPollNs : now + 1'000'000);
            if (!rx.isEmpty())
                wakeAt = std::min(wakeAt, lastRxNs + StaleRxNs + 1'000'000);
            if (poll == Poll::Listening && rx.isEmpty())
                wakeAt = std::min(wakeAt, listenUntilNs + 1'000'000);
        }
        const qint64 waitNs = std::max<qint64>(0, wakeAt - now);
        pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {m_master, POLLIN, 0}};
        timespec ts{time_t(waitNs / 1'000'000'000), long(waitNs % 1'000'000'000)};
        const int ready = ppoll(fds, m_master >= 0 ? 2 : 1, &ts, nullptr);
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_master < 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char buffer[1024];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            // The program closed its side: nothing to read until it opens
            // again (the keeper fd keeps the line up).
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const qint64 arrived = monotonicNs();
        lastRxNs = arrived;
        if (rx.isEmpty())
            rxStartNs = arrived;
        rx.append(buffer, n);

        // 5. Whole frames of the PC.
        for (;;) {
            const QByteArray before = rx;
            std::optional<SimFrame> frame = SimFrame::takeFront(rx);
            if (!frame) {
                if (rx.isEmpty() && !before.isEmpty())
                    m_bus.record(Direction::FromPc, (rxStartNs - m_startNs) / 1e6, before, false);
                break;
            }
            const QByteArray wire = frame->encode();
            // The frame is through when its last byte would be on the wire.
            const qint64 through = std::max(arrived, rxStartNs + qint64(wire.size()) * byteNs);
            const bool toPoller = poller != 0 && frame->destination == poller;
            const bool accepted = !toPoller || (poll == Poll::Listening && rxStartNs <= listenUntilNs);
            m_bus.record(Direction::FromPc, (rxStartNs - m_startNs) / 1e6, wire, accepted);
            rxStartNs = through;
            if (!accepted) {
                m_bus.decided(false);
                continue;
            }
            const SimOutgoing answer = m_bus.answer(*frame);
            m_bus.decided(answer);
            const bool held = m_bus.answersHeld();
            qint64 due = through;
            for (const SimOutgoing::Piece &piece : answer.pieces) {
                due += qint64(piece.delayMs) * 1'000'000;
                out.push_back({due, piece.bytes, held});
                due += qint64(piece.bytes.size()) * byteNs;
            }
            if (toPoller || !out.empty())
                poll = out.empty() ? Poll::Idle : Poll::Busy;
            if (toPoller && out.empty())
                nextPollNs = through + qint64(m_bus.pollPeriodMs()) * 1'000'000;
        }
    }
}
