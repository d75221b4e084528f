// The simulator itself: its frame reader, how stations and faults shape an
// answer, and the pacing and poll window of the pseudo-terminal endpoint
// (checked from the raw device, without the program's serial code).

#include "simpty.h"
#include "simtorvik.h"

#include <QElapsedTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SimFault)

namespace {

// Accepts spaced hex such as "10 01 00" by stripping the spaces before decoding.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reads from the device until `count` bytes came or the time is up.
QByteArray readBytes(int fd, int count, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // Polls in 50 ms slices so the deadline is rechecked even when nothing arrives. The loop can
    // overshoot timeoutMs by about one slice, and it can return more than count bytes when one
    // read brings them.
    while (got.size() < count && timer.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, n);
    }
    return got;
}

int openRaw(const QString &device)
{
    // Opens non-blocking and without making the device the controlling terminal. Raw mode keeps
    // the line discipline from echoing or translating bytes. A failed open returns -1 without
    // touching any attributes.
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
}

} // namespace

class TestSimBus : public QObject
{
    Q_OBJECT

private slots:
    void frameReader_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QByteArray>("left");

        // A short, valid answer frame, used as the good frame in most rows.
        const QByteArray ack = SimFrame{0, 1, "!"}.encode();
        QTest::newRow("one frame") << ack << 1 << 0 << QByteArray();
        QTest::newRow("junk before") << ("zz" + ack) << 1 << 0 << QByteArray();
        // Each row gives the stream, how many frames takeFront returns, how many damaged frames it
        // counts, and what stays in the buffer. Here the damaged frame is consumed and counted,
        // and the good frame after it still comes out.
        QTest::newRow("bad check, then a good frame") << (hex("23 00 01 02 21 00") + ack) << 1 << 1 << QByteArray();
        // A frame still incomplete at the end stays in the buffer, waiting for more bytes.
        QTest::newRow("incomplete kept") << (ack + hex("23 01 00 05 01")) << 1 << 0 << hex("23 01 00 05 01");
        // The payload holds '#' characters, and the stream must still give exactly one frame and
        // leave nothing behind.
        QTest::newRow("hash in a payload") << SimFrame{1, 0, "#x#"}.encode() << 1 << 0 << QByteArray();
    }
    void frameReader()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, frames);
        QFETCH(int, bad);
        QFETCH(QByteArray, left);
        int found = 0;
        int damaged = 0;
        // Each call removes data from the front of stream and adds damaged frames to the counter
        // through the pointer. The loop ends when no complete good frame remains.
        while (SimFrame::takeFront(stream, &damaged))
            ++found;
        QCOMPARE(found, frames);
        QCOMPARE(damaged, bad);
        QCOMPARE(stream, left);
    }

    void stationsAndFaults_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<QList<QByteArray>>("pieces");

        const QByteArray answer = SimFrame{0, 1, "DATA"}.encode();
        QTest::newRow("no fault") << SimFault::late(0) << QList<QByteArray>{answer};
        QTest::newRow("silence") << SimFault::silence() << QList<QByteArray>{};
        QTest::newRow("junk") << SimFault::junkBefore("xy") << QList<QByteArray>{"xy" + answer};
        // The expected bytes are the good answer with only its last byte XORed with 0x5A.
        QTest::newRow("bad check") << SimFault::badCheck()
                                   << QList<QByteArray>{answer.left(answer.size() - 1) + char(answer.back() ^ 0x5A)};
        // The answer is cut after 3 bytes into two pieces that together make the whole frame.
        QTest::newRow("split") << SimFault::split(3, 20) << QList<QByteArray>{answer.left(3), answer.mid(3)};
        // Expected to equal a properly built frame of "DAT", whose data is one byte shorter than
        // the handler's.
        QTest::newRow("wrong length") << SimFault::wrongLength(-1) << QList<QByteArray>{SimFrame{0, 1, "DAT"}.encode()};
        QTest::newRow("truncate") << SimFault::truncate(4) << QList<QByteArray>{answer.left(4)};
    }
    void stationsAndFaults()
    {
        QFETCH(SimFault, fault);
        QFETCH(QList<QByteArray>, pieces);
        SimBus bus;
        // The request below goes to destination 1, and its first payload byte matches this
        // handler's second argument.
        bus.setHandler(1, 0x10, [](const SimFrame &) { return SimAnswer::withData("DATA"); });
        bus.injectFault(fault);
        const SimOutgoing out = bus.answer({1, 0, hex("10 01 00")});
        QList<QByteArray> got;
        for (const auto &piece : out.pieces)
            got.append(piece.bytes);
        QCOMPARE(got, pieces);
        // One fault, one answer: the next one is whole again.
        const SimOutgoing next = bus.answer({1, 0, hex("10 01 00")});
        QCOMPARE(next.pieces.size(), 1);
        QCOMPARE(next.pieces.first().bytes, SimFrame({0, 1, "DATA"}).encode());
    }

    void dispatch_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("reply"); // "" : no answer

        QTest::newRow("command handler") << 1 << hex("10 01 00") << SimFrame{0, 1, "DATA"}.encode();
        QTest::newRow("station default acknowledges a write") << 1 << hex("20 00 01 05") << SimFrame{0, 1, "!"}.encode();
        // The two station-default rows differ only in payload, so the payload decides between an
        // acknowledgement and silence.
        QTest::newRow("station default keeps quiet on a read") << 1 << hex("20 01 01") << QByteArray();
        QTest::newRow("station handler of another address") << 60 << hex("2D 01 00") << SimFrame{0, 60, "Q"}.encode();
        // No handler exists for address 80, so answer gives an empty outgoing and the row expects
        // an empty reply.
        QTest::newRow("nobody there") << 80 << hex("01 00 00") << QByteArray();
    }
    void dispatch()
    {
        QFETCH(int, destination);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, reply);
        SimBus bus;
        bus.setAnswerDelayMs(0);
        bus.setHandler(1, 0x10, [](const SimFrame &) { return SimAnswer::withData("DATA"); });
        bus.setStationHandler(60, [](const SimFrame &) { return SimAnswer::withData("Q"); });
        const SimOutgoing out = bus.answer({quint8(destination), 0, payload});
        // Only the first piece is compared. An empty outgoing maps to an empty array to match the
        // rows that expect no answer.
        QCOMPARE(out.isEmpty() ? QByteArray() : out.pieces.first().bytes, reply);
    }

    // At 19200 baud a byte takes 10/19200 s: a 200-byte answer cannot come
    // through in less than about 104 ms.
    void bytesArePacedAtTheBaudRate()
    {
        SimBus bus;
        bus.setAnswerDelayMs(0);
        // The 6-byte acknowledgement of a 1-byte payload shows five bytes of framing, so 195 data
        // bytes make the 200-byte frame awaited below.
        bus.setStationHandler(60, [](const SimFrame &) { return SimAnswer::withData(QByteArray(195, 'a')); });
        SimPty pty(bus);
        QVERIFY(pty.start());
        const int fd = openRaw(pty.devicePath());
        QVERIFY(fd >= 0);
        const QByteArray request = SimFrame{60, 0, hex("2D 01 00")}.encode();
        QElapsedTimer timer;
        timer.start();
        // The timer starts before the write, so the measured time also includes the request's own
        // transfer.
        QCOMPARE(::write(fd, request.constData(), size_t(request.size())), ssize_t(request.size()));
        const QByteArray answer = readBytes(fd, 200, 10000);
        const qint64 elapsed = timer.elapsed();
        ::close(fd);
        QCOMPARE(answer.size(), 200);
        // Only a lower bound is checked: the 104 ms minimum is tested against 100 ms for a small
        // margin, and no upper bound is asserted.
        QVERIFY2(elapsed >= 100, qPrintable(QStringLiteral("200 bytes in %1 ms").arg(elapsed)));
    }

    // The controller polls, listens for a while, and ignores frames to it
    // that come outside that window.
    void pollWindow()
    {
        SimBus bus;
        // A window that no stall of a loaded machine outlasts.
        constexpr int WindowMs = 20000;
        SimTorvik torvik(bus, 100, WindowMs);
        SimPty pty(bus);
        QVERIFY(pty.start());
        const int fd = openRaw(pty.devicePath());
        QVERIFY(fd >= 0);
        const QByteArray poll = bus.pollBytes();
        // Comparing against fixed bytes makes any change in the simulator's poll encoding fail
        // here first.
        QCOMPARE(poll, hex("23 00 01 02 3F 3F"));

        // Right after a poll: acknowledged.
        QCOMPARE(readBytes(fd, poll.size(), WindowMs), poll);
        // After the answer, a deaf stretch that no stall outlasts.
        bus.setPolling(SimTorvik::Address, 3600 * 1000, WindowMs);
        const QByteArray write = SimFrame{1, 0, hex("02 00 00 01")}.encode();
        QCOMPARE(::write(fd, write.constData(), size_t(write.size())), ssize_t(write.size()));
        // Reads 6 bytes, the length of an acknowledgement frame. The accessValue check then
        // confirms that the controller applied the write.
        QCOMPARE(readBytes(fd, 6, WindowMs), SimFrame({0, 1, "!"}).encode());
        QCOMPARE(torvik.state().accessValue, 1);

        // Between polls: ignored.
        const QByteArray late = SimFrame{1, 0, hex("02 00 00 07")}.encode();
        QCOMPARE(::write(fd, late.constData(), size_t(late.size())), ssize_t(late.size()));
        // The controller took the frame off the line and left it unanswered.
        const auto recorded = [&](bool accepted) {
            for (const SimRecord &r : bus.records()) {
                if (r.direction == SimRecord::Direction::FromPc && r.bytes == late && r.accepted == accepted)
                    return true;
            }
            return false;
        };
        // Waits until the frame appears in the records, accepted or not, so the check that follows
        // does not race the pty. It then requires that the frame was not accepted.
        QTRY_VERIFY_WITH_TIMEOUT(recorded(false) || recorded(true), WindowMs);
        QVERIFY(recorded(false));
        // The value is still the one from the accepted write, so the ignored frame had no effect.
        QCOMPARE(torvik.state().accessValue, 1);
        ::close(fd);
        pty.stop();
    }
};

QTEST_MAIN(TestSimBus)
#include "tst_simbus.moc"
