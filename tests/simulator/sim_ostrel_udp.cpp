/*
 * Simulates a UDP network interface on the loopback address for tests. readPending() hands each
 * datagram to handle(), which unscrambles it with the session's key and walks the login words.
 * Once a session is connected, any other text is cut into bus frames in relay(), answered by the
 * SimBus and sent back on single-shot timers. Every outgoing datagram passes through sendToPc()
 * and encode(), so it uses the current session's scrambling, mode and table. A 20 ms timer
 * forwards the bus's spontaneous frames, and an optional timer sends ALIVE, all on the object's
 * own thread.
 */
#include "sim_ostrel_udp.h"

#include "common/codepage.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace {

// Builds a login field: the prefix, then the value converted through Codepage, cut to width bytes
// and padded with spaces to exactly width bytes. For "USER:" with "ab" and width 20, the result is
// "USER:ab" followed by 18 spaces.
QByteArray padded(const char *prefix, const QString &value, int width)
{
    QByteArray field = Codepage::fromUnicode(value).left(width);
    return QByteArray(prefix) + field + QByteArray(width - field.size(), ' ');
}

// The interface's own scrambler, written apart from the program's so that
// each checks the other; only the key (the tables) is shared.
QByteArray run(const SecuriteIP::Tables &tables, const QByteArray &session, const QByteArray &text, int mode,
               bool scramble)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    unsigned previous = 0; // the byte on the wire before this one
    for (int i = 0; i < text.size(); ++i) {
        const unsigned c = quint8(text[i]);
        // The key byte for position i is chosen by the previous wire byte XOR i, so each byte
        // depends on the one before it on the wire. At i = 0 the index is 0; after a wire byte
        // 0x41, the index at i = 1 is 0x40.
        const unsigned k = (previous ^ unsigned(i)) & 0xFF;
        // Mode 0 reads one table alone; any other mode XORs the mode-1 table with the session
        // table, indexed modulo 128.
        const unsigned key = mode != 0 ? quint8(tables.mode1[k]) ^ quint8(session[k % 128]) : quint8(tables.mode0[k]);
        const unsigned o = c ^ key;
        out[i] = char(o);
        // Encoding chains on its output and decoding on its input, so both chain on the scrambled
        // byte and the same loop inverts itself.
        previous = scramble ? o : c;
    }
    return out;
}

} // namespace

SimOstrelUdp::SimOstrelUdp(SimBus &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    // Setting the default tables also resets the current session table to theirs.
    setTables(SecuriteIP::Tables::defaults());
    m_socket = new QUdpSocket(this);
    connect(m_socket, &QUdpSocket::readyRead, this, &SimOstrelUdp::readPending);
    m_spontaneous.setInterval(20);
    connect(&m_spontaneous, &QTimer::timeout, this, &SimOstrelUdp::relaySpontaneous);
    // This timer stays idle until setAlivePeriodMs starts it, and it only speaks after a login and
    // while the interface is not silent.
    connect(&m_alive, &QTimer::timeout, this, [this] {
        if (m_session.connected && !m_silent)
            sendToPc(QByteArrayLiteral("ALIVE"));
    });
}

void SimOstrelUdp::setAlivePeriodMs(int periodMs)
{
    // Stopping first lets a new period replace the old one, and lets 0 or a negative value turn
    // the timer off.
    m_alive.stop();
    if (periodMs > 0)
        m_alive.start(periodMs);
}

SimOstrelUdp::~SimOstrelUdp() = default;

bool SimOstrelUdp::start(QString *error, quint16 port)
{
    // On a failed bind the socket's error text goes to error when given, and neither the clock nor
    // the spontaneous timer is started.
    if (!m_socket->bind(QHostAddress::LocalHost, port)) {
        if (error)
            *error = m_socket->errorString();
        return false;
    }
    m_clock.start();
    m_spontaneous.start();
    return true;
}

bool SimOstrelUdp::owesPc() const
{
    return m_answersDue > 0 || m_socket->hasPendingDatagrams();
}

quint16 SimOstrelUdp::port() const
{
    return m_socket->localPort();
}

void SimOstrelUdp::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

void SimOstrelUdp::setTables(const SecuriteIP::Tables &tables)
{
    m_tables = tables;
    m_currentSession = tables.session;
}

QByteArray SimOstrelUdp::decode(const QByteArray &wire, bool scrambled, int mode, const QByteArray &sessionTable) const
{
    // Unscrambled sessions and datagrams longer than MaxTextLength are taken as they are.
    if (!scrambled || wire.size() > SecuriteIP::MaxTextLength)
        return wire;
    return run(m_tables, sessionTable, wire, mode, false);
}

QByteArray SimOstrelUdp::encode(const QByteArray &plain) const
{
    if (!m_session.scrambled)
        return plain;
    return run(m_tables, m_currentSession, plain, m_session.mode, true);
}

void SimOstrelUdp::readPending()
{
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        handle(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

// A "CONNECT" in any scrambling the interface accepts opens a new session.
bool SimOstrelUdp::startSession(const QByteArray &wire, const QHostAddress &from, quint16 fromPort)
{
    // Candidates are tried in order, and the first whose decoding reads exactly "CONNECT" wins.
    // Plain comes first, then mode 0 and mode 1 with the current table, then mode 1 with the key's
    // own session table, which still matches after a login has replaced the current one.
    struct Candidate { bool scrambled; int mode; QByteArray table; };
    QList<Candidate> candidates;
    if (m_acceptsPlain)
        candidates << Candidate{false, 0, {}};
    if (m_acceptsScrambled) {
        candidates << Candidate{true, 0, m_currentSession} << Candidate{true, 1, m_currentSession}
                   << Candidate{true, 1, m_tables.session};
    }
    for (const Candidate &c : candidates) {
        if (decode(wire, c.scrambled, c.mode, c.table) != QByteArrayLiteral("CONNECT"))
            continue;
        // The new session replaces any previous one, dropping its partial bus bytes and login
        // state, and keeps the mode of its CONNECT as its start mode.
        m_session = Session{from, fromPort, c.scrambled, c.mode, c.mode, false, false, {}, true};
        m_currentSession = c.scrambled ? c.table : m_currentSession;
        m_received << QByteArrayLiteral("CONNECT");
        emit datagramReceived(QByteArrayLiteral("CONNECT"));
        // BUSY still goes out in the new session's scrambling; marking the session inactive then
        // stops later datagrams from that sender counting as the peer's.
        if (m_busy) {
            sendToPc(QByteArrayLiteral("BUSY"));
            m_session.active = false;
        } else {
            sendToPc(QByteArrayLiteral("USER?"));
        }
        return true;
    }
    return false;
}

void SimOstrelUdp::handle(const QByteArray &wire, const QHostAddress &from, quint16 fromPort)
{
    if (m_silent)
        return;
    // TolerantConversion lets an IPv4-mapped IPv6 address match its IPv4 form; the port must match
    // exactly.
    const bool fromPeer = m_session.active && from.isEqual(m_session.peer, QHostAddress::TolerantConversion)
                          && fromPort == m_session.peerPort;
    // A datagram from the peer that is not a CONNECT falls through, so the peer's USER: and PWD:
    // are read below before the login.
    if (!fromPeer || !m_session.connected) {
        // Before a login only a "CONNECT" (or the login of the open session) counts.
        if (startSession(wire, from, fromPort))
            return;
        if (!fromPeer)
            return;
    }

    const QByteArray plain = decode(wire, m_session.scrambled, m_session.mode, m_currentSession);
    m_received << plain;
    emit datagramReceived(plain);

    if (plain == QByteArrayLiteral("DISCONNECT")) {
        m_session = Session{};
    } else if (plain.startsWith("USER:")) {
        // The name must match byte for byte after padding; on a mismatch the PC gets no reply.
        m_session.userOk = plain == padded("USER:", m_user, 20);
        if (m_session.userOk)
            sendToPc(QByteArrayLiteral("PWD?"));
    } else if (plain.startsWith("PWD:")) {
        if (!m_session.userOk || plain != padded("PWD:", m_password, 21))
            return;
        ++m_logins;
        if (m_session.scrambled) {
            QByteArray table = m_nextSessionTable;
            m_nextSessionTable.clear();
            // A table given by setNextSessionTable is used once, and only when its size is exactly
            // SessionLength; otherwise every byte is random.
            if (table.size() != SecuriteIP::SessionLength) {
                table.resize(SecuriteIP::SessionLength);
                for (char &b : table)
                    b = char(QRandomGenerator::global()->bounded(256));
            }
            // The word and the table go out with the key of the login; from
            // then on both sides use mode 1 with the new table.
            sendToPc(QByteArrayLiteral("CONNECTED") + table);
            m_currentSession = table;
            m_session.mode = 1;
        } else {
            sendToPc(QByteArrayLiteral("CONNECTED"));
        }
        m_session.connected = true;
    } else if (plain == QByteArrayLiteral("ALIVE")) {
        if (m_answersAlive && m_session.connected)
            sendToPc(QByteArrayLiteral("ALIVE"));
    } else if (plain == QByteArrayLiteral("HELVANALIVE") || plain == QByteArrayLiteral("ALIVEHELVAN")) {
        // The Helvan side of the interface is told the PC is there.
    } else if (m_session.connected) {
        // Text that matches no session word is bus data only after login; before that it is
        // dropped.
        relay(plain);
    }
}

void SimOstrelUdp::relay(const QByteArray &bytes)
{
    // Bytes accumulate across datagrams, so a frame split over several datagrams is cut only once
    // it is whole.
    m_session.rx += bytes;
    int bad = 0;
    while (auto frame = SimFrame::takeFront(m_session.rx, &bad)) {
        const SimOutgoing out = m_bus.answer(*frame);
        m_bus.record(SimRecord::Direction::FromPc, double(m_clock.elapsed()), frame->encode(), !out.isEmpty());
        int delay = m_bus.answerDelayMs();
        for (const SimOutgoing::Piece &piece : out.pieces) {
            // Delays add up piece by piece, so the pieces of one answer leave in order.
            delay += piece.delayMs;
            const QByteArray bytesOut = piece.bytes;
            // The counter feeds owesPc(). Each timer decrements it even when the session has
            // closed or the interface has gone silent, and in that case the bytes are dropped.
            ++m_answersDue;
            QTimer::singleShot(delay, this, [this, bytesOut] {
                --m_answersDue;
                if (!m_session.connected || m_silent)
                    return;
                m_bus.record(SimRecord::Direction::ToPc, double(m_clock.elapsed()), bytesOut);
                sendToPc(bytesOut);
                emit busAnswerSent();
            });
        }
    }
}

void SimOstrelUdp::relaySpontaneous()
{
    // The bus queue is drained on every tick, even with no connected session, so frames queued
    // while nobody is logged in are discarded.
    const QList<QByteArray> frames = m_bus.takeSpontaneous();
    if (!m_session.connected)
        return;
    for (const QByteArray &bytes : frames) {
        m_bus.record(SimRecord::Direction::ToPc, double(m_clock.elapsed()), bytes);
        sendToPc(bytes);
    }
}

void SimOstrelUdp::sendToPc(const QByteArray &plain)
{
    // With no session, or after DISCONNECT has reset it, the peer is null and nothing is sent.
    if (m_session.peer.isNull())
        return;
    m_socket->writeDatagram(encode(plain), m_session.peer, m_session.peerPort);
}
