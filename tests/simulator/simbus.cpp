/*
 * Holds the simulated bus devices and everything a test sets or reads about them, behind one
 * recursive mutex. This lets the endpoint's thread and the test's thread both call in, and lets
 * handlers call back into the bus. An endpoint hands each whole frame from the PC to answer(),
 * which picks a command handler or the station's fallback, builds the reply and passes it through
 * applyFault() to get timed pieces. Endpoints report each frame's outcome through decided(); a
 * condition variable wakes tests in waitForDecision(), and also those waiting on the counters of
 * held pieces released on the test's clock.
 */
#include "simbus.h"

#include <algorithm>

SimBus::SimBus() = default;

void SimBus::setHandler(quint8 address, quint8 command, SimHandler handler)
{
    std::lock_guard lock(m_mutex);
    // A command handler implies the station. If the address has no fallback yet, it gets one that
    // acknowledges writes; an existing fallback is kept.
    m_handlers.insert({address, command}, std::move(handler));
    if (!m_stations.contains(address))
        m_stations.insert(address, acknowledgeWrites());
}

void SimBus::setStationHandler(quint8 address, SimHandler handler)
{
    std::lock_guard lock(m_mutex);
    // Replaces the fallback used for every command of the address that has no handler of its own.
    m_stations.insert(address, std::move(handler));
}

void SimBus::removeStation(quint8 address)
{
    std::lock_guard lock(m_mutex);
    m_stations.remove(address);
    // erase() returns the next iterator, so the loop only advances by hand when nothing was
    // removed.
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        if (it.key().first == address)
            it = m_handlers.erase(it);
        else
            ++it;
    }
}

bool SimBus::hasStation(quint8 address) const
{
    std::lock_guard lock(m_mutex);
    return m_stations.contains(address);
}

SimHandler SimBus::handler(quint8 address, quint8 command) const
{
    std::lock_guard lock(m_mutex);
    // An address and command pair with no handler gives an empty function.
    return m_handlers.value({address, command});
}

SimHandler SimBus::acknowledgeWrites()
{
    return [](const SimFrame &request) {
        // Only a payload of at least two bytes whose second byte is 0 gets an ack. A one-byte
        // payload, or any other second byte, gets silence; for example, payload 0x10 0x00 is
        // acknowledged.
        return request.payload.size() >= 2 && request.payload.at(1) == 0 ? SimAnswer::ack() : SimAnswer::silent();
    };
}

void SimBus::setPolling(quint8 address, int periodMs, int listenWindowMs)
{
    std::lock_guard lock(m_mutex);
    m_pollingAddress = address;
    m_pollPeriodMs = periodMs;
    m_listenWindowMs = listenWindowMs;
    if (!m_stations.contains(address))
        m_stations.insert(address, acknowledgeWrites());
}

void SimBus::stopPolling()
{
    std::lock_guard lock(m_mutex);
    // Only the address is reset; the period and window stay as they were for the next setPolling.
    m_pollingAddress = 0;
}

quint8 SimBus::pollingAddress() const
{
    std::lock_guard lock(m_mutex);
    return m_pollingAddress;
}

int SimBus::pollPeriodMs() const
{
    std::lock_guard lock(m_mutex);
    return m_pollPeriodMs;
}

int SimBus::listenWindowMs() const
{
    std::lock_guard lock(m_mutex);
    return m_listenWindowMs;
}

void SimBus::setPollBehindAnswers(int listenWindowMs)
{
    std::lock_guard lock(m_mutex);
    // Negative windows are clamped to 0, which selects polling after the bus falls quiet.
    m_pollBehindAnswersListenMs = std::max(listenWindowMs, 0);
}

int SimBus::pollBehindAnswersListenMs() const
{
    std::lock_guard lock(m_mutex);
    return m_pollBehindAnswersListenMs;
}

void SimBus::setAnswerDelayMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_answerDelayMs = ms;
}

int SimBus::answerDelayMs() const
{
    std::lock_guard lock(m_mutex);
    return m_answerDelayMs;
}

void SimBus::injectFault(const SimFault &fault, int count)
{
    std::lock_guard lock(m_mutex);
    // Each copy is played on one later answered frame, oldest first; a count of 0 or less queues
    // nothing.
    for (int i = 0; i < count; ++i)
        m_faults.append(fault);
}

void SimBus::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void SimBus::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
    // Each change of silence starts a fresh observation.
    m_silenceObserved = false;
}

bool SimBus::readSilenceForLine()
{
    std::lock_guard lock(m_mutex);
    if (m_silent)
        m_silenceObserved = true;
    return m_silent;
}

bool SimBus::isSilent() const
{
    std::lock_guard lock(m_mutex);
    return m_silent;
}

bool SimBus::silenceObserved() const
{
    std::lock_guard lock(m_mutex);
    return m_silenceObserved;
}

int SimBus::decisionCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_decisions.size());
}

std::optional<bool> SimBus::waitForDecision(int after, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // Decisions are numbered from 0, so after = 0 waits for the first. A decision that already
    // came returns at once, and the predicate covers spurious wakeups.
    if (!m_decision.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_decisions.size() > after; }))
        return std::nullopt;
    return m_decisions.at(after);
}

void SimBus::decided(bool answered)
{
    {
        std::lock_guard lock(m_mutex);
        // Both lists grow together, so index n names the same frame in each; waiters are notified
        // once the lock is released.
        m_decisions.append(answered);
        m_decidedAnswers.append(SimOutgoing());
    }
    m_decision.notify_all();
}

void SimBus::decided(const SimOutgoing &answer)
{
    {
        std::lock_guard lock(m_mutex);
        m_decisions.append(!answer.isEmpty());
        m_decidedAnswers.append(answer);
    }
    m_decision.notify_all();
}

SimOutgoing SimBus::decidedAnswer(int n) const
{
    std::lock_guard lock(m_mutex);
    // An index past the end gives an empty answer, the same as an unanswered frame.
    return m_decidedAnswers.value(n);
}

void SimBus::setAnswersHeld(bool held)
{
    std::lock_guard lock(m_mutex);
    m_answersHeld = held;
}

bool SimBus::answersHeld() const
{
    std::lock_guard lock(m_mutex);
    return m_answersHeld;
}

void SimBus::releaseHeldPiece()
{
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        ++m_heldReleased;
        // The callback is copied under the lock and called after it is released, so a concurrent
        // setEndpointWake cannot replace it mid-call.
        wake = m_endpointWake;
    }
    if (wake)
        wake();
}

int SimBus::heldPiecesReleased() const
{
    std::lock_guard lock(m_mutex);
    return m_heldReleased;
}

bool SimBus::waitForReleasedPiecesSent(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // Shares the decision condition variable, which releasedPieceSent() notifies; the result is
    // true at once when no released piece is still unsent.
    return m_decision.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_heldSent >= m_heldReleased; });
}

bool SimBus::takeReleasedPiece()
{
    std::lock_guard lock(m_mutex);
    // Taken never passes released, so each release lets exactly one piece out.
    if (m_heldTaken >= m_heldReleased)
        return false;
    ++m_heldTaken;
    return true;
}

void SimBus::releasedPieceSent()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_heldSent;
    }
    m_decision.notify_all();
}

void SimBus::setEndpointWake(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_endpointWake = std::move(wake);
}

void SimBus::sendSpontaneous(const SimFrame &frame)
{
    sendRaw(frame.encode());
}

void SimBus::sendRaw(const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    m_spontaneous.append(bytes);
}

QList<QByteArray> SimBus::takeSpontaneous()
{
    std::lock_guard lock(m_mutex);
    // Swapping with an empty list hands over the queue and empties it in one locked step.
    return std::exchange(m_spontaneous, {});
}

QList<SimRecord> SimBus::records() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

void SimBus::clearRecords()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}

QList<SimFrame> SimBus::framesFromPc() const
{
    return framesFrom(records(), false);
}

QList<SimFrame> SimBus::framesHeardFromPc() const
{
    return framesFrom(records(), true);
}

// Each record is cut on a copy of its bytes. Bytes after the last whole frame in a record are left
// out, and a frame split across two records is not joined.
QList<SimFrame> SimBus::framesFrom(const QList<SimRecord> &records, bool heardOnly)
{
    QList<SimFrame> frames;
    for (const SimRecord &r : records) {
        if (r.direction != SimRecord::Direction::FromPc || (heardOnly && !r.accepted))
            continue;
        QByteArray bytes = r.bytes;
        while (auto frame = SimFrame::takeFront(bytes))
            frames.append(*frame);
    }
    return frames;
}

int SimBus::pollCount() const
{
    const QByteArray poll = pollBytes();
    int count = 0;
    for (const SimRecord &r : records()) {
        // Only ToPc records equal to the poll of the current polling address count, so changing
        // the address changes which earlier polls are counted.
        if (r.direction == SimRecord::Direction::ToPc && r.bytes == poll)
            ++count;
    }
    return count;
}

QByteArray SimBus::pollBytes() const
{
    std::lock_guard lock(m_mutex);
    // Built like a reply in answer(): the polling address stands where the replying station does,
    // with 0 in the requester's place.
    return SimFrame{0, m_pollingAddress, QByteArrayLiteral("?")}.encode();
}

void SimBus::record(SimRecord::Direction direction, double atMs, const QByteArray &bytes, bool accepted)
{
    std::lock_guard lock(m_mutex);
    m_records.append({direction, atMs, bytes, accepted});
}

SimOutgoing SimBus::answer(const SimFrame &request)
{
    std::lock_guard lock(m_mutex);
    // A silent bus, or an address with no station, gives an empty answer and consumes no fault.
    if (m_silent || !m_stations.contains(request.destination))
        return {};
    // A handler for this exact command takes precedence over the station's fallback.
    const auto specific = m_handlers.constFind({request.destination, request.command()});
    const SimAnswer answer =
        specific != m_handlers.constEnd() ? (*specific)(request) : m_stations.value(request.destination)(request);
    if (answer.kind == SimAnswer::Kind::Silent)
        return {};
    const SimFrame reply{request.source, request.destination,
                         answer.kind == SimAnswer::Kind::Ack ? QByteArrayLiteral("!") : answer.data};
    return applyFault(reply);
}

SimOutgoing SimBus::applyFault(const SimFrame &reply)
{
    SimOutgoing out;
    // With no queued fault, the reply goes out whole after the answer delay.
    if (m_faults.isEmpty()) {
        out.pieces.append({m_answerDelayMs, reply.encode()});
        return out;
    }
    // One fault is consumed for each answer that is not silent, oldest first.
    const SimFault fault = m_faults.takeFirst();
    QByteArray bytes = reply.encode();
    switch (fault.kind) {
    case SimFault::Kind::Silence:
        // No pieces at all, so the endpoint treats the frame as unanswered.
        return {};
    case SimFault::Kind::JunkBefore:
        bytes.prepend(fault.junk);
        break;
    case SimFault::Kind::BadCheck:
        // XOR with a nonzero value always changes the last byte, the one the fault kind names as
        // the check byte.
        bytes[bytes.size() - 1] = static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x5A);
        break;
    case SimFault::Kind::Split: {
        // The split point is clamped into the frame. With a 10-byte frame and splitAt 3, the first
        // piece has 3 bytes after the answer delay and the second 7 bytes gapMs later; splitAt 0
        // makes the first piece empty.
        const int at = qBound(0, fault.splitAt, int(bytes.size()));
        out.pieces.append({m_answerDelayMs, bytes.left(at)});
        out.pieces.append({fault.gapMs, bytes.mid(at)});
        return out;
    }
    case SimFault::Kind::Late:
        out.pieces.append({m_answerDelayMs + fault.delayMs, bytes});
        return out;
    case SimFault::Kind::WrongLength: {
        SimFrame changed = reply;
        // leftJustified with truncation pads with zero bytes or cuts to size, so a 4-byte payload
        // with delta -1 becomes 3 bytes; sizes below 0 become 0. Re-encoding then gives a frame
        // consistent with its new payload.
        const int size = qMax(0, int(changed.payload.size()) + fault.lengthDelta);
        changed.payload = changed.payload.leftJustified(size, '\0', true);
        bytes = changed.encode();
        break;
    }
    case SimFault::Kind::Truncate:
        // Keeps at most keepBytes bytes of the encoded frame; a larger value keeps it all.
        bytes = bytes.left(fault.keepBytes);
        break;
    }
    out.pieces.append({m_answerDelayMs, bytes});
    return out;
}
