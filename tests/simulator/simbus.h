#pragma once

#include "simframe.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// The device model of the simulated bus: which stations exist, how each
// answers, which faults to play, and the record of every frame both ways.
// It knows nothing of how bytes travel; an endpoint (the pseudo-terminal of
// SimPty, a UDP socket) feeds it the PC's frames and sends what it returns.
//
// Devices are added by registering handlers, without touching this core:
//   bus.setHandler(1, 0x10, [&](const SimFrame &f) { return SimAnswer::data(identity); });
//   bus.setStationHandler(60, qelModule.handler()); // every other command of address 60
// A station exists as soon as it has a handler. Handlers run on the
// endpoint's thread with the bus locked; code that shares state with a
// handler reads it through withLock().

struct SimAnswer
{
    enum class Kind { Silent, Ack, Data };
    Kind kind = Kind::Silent;
    QByteArray data;

    static SimAnswer silent() { return {}; }
    static SimAnswer ack() { return {Kind::Ack, QByteArray()}; }
    static SimAnswer withData(const QByteArray &bytes) { return {Kind::Data, bytes}; }
};

using SimHandler = std::function<SimAnswer(const SimFrame &request)>;

// A fault played on the next answers (polls are left alone).
struct SimFault
{
    enum class Kind {
        Silence,     // no answer at all
        JunkBefore,  // bytes without "#" sent just before the frame
        BadCheck,    // check byte damaged
        Split,       // the frame in two writes, splitAt bytes first, gapMs between
        Late,        // the answer starts delayMs later
        WrongLength, // the payload is lengthDelta bytes longer (or shorter); still a valid frame
        Truncate,    // only the first keepBytes bytes of the frame are ever sent
    };
    Kind kind = Kind::Silence;
    QByteArray junk = QByteArrayLiteral("xyz");
    int splitAt = 3;
    int gapMs = 30;
    int delayMs = 0;
    int lengthDelta = -1;
    int keepBytes = 3;

    static SimFault silence() { return {}; }
    static SimFault junkBefore(const QByteArray &junk) { SimFault f; f.kind = Kind::JunkBefore; f.junk = junk; return f; }
    static SimFault badCheck() { SimFault f; f.kind = Kind::BadCheck; return f; }
    static SimFault split(int at, int gapMs) { SimFault f; f.kind = Kind::Split; f.splitAt = at; f.gapMs = gapMs; return f; }
    static SimFault late(int delayMs) { SimFault f; f.kind = Kind::Late; f.delayMs = delayMs; return f; }
    static SimFault wrongLength(int delta) { SimFault f; f.kind = Kind::WrongLength; f.lengthDelta = delta; return f; }
    static SimFault truncate(int keep) { SimFault f; f.kind = Kind::Truncate; f.keepBytes = keep; return f; }
};

struct SimRecord
{
    enum class Direction { FromPc, ToPc };
    Direction direction = Direction::FromPc;
    double atMs = 0;  // since the endpoint started
    QByteArray bytes; // as on the wire (a reply with its faults)
    bool accepted = true; // FromPc: whether a station took the frame
};

// What an endpoint sends for one answer: pieces, each after a delay.
struct SimOutgoing
{
    struct Piece
    {
        int delayMs = 0;
        QByteArray bytes;
    };
    QList<Piece> pieces;
    bool isEmpty() const { return pieces.isEmpty(); }
};

class SimBus
{
public:
    SimBus();

    // --- Stations ---
    void setHandler(quint8 address, quint8 command, SimHandler handler);
    void setStationHandler(quint8 address, SimHandler handler);
    void removeStation(quint8 address);
    bool hasStation(quint8 address) const;
    // The handler of one command (empty when none): a test wraps it to
    // play a fault on one record.
    SimHandler handler(quint8 address, quint8 command) const;
    // A handler that acknowledges every write (direction byte 0) and keeps
    // quiet otherwise: the default of a device that is there but has no
    // command of its own for a request.
    static SimHandler acknowledgeWrites();

    // --- The polling station (a Torvik on a serial bus) ---
    // It polls the PC with "?" periodMs after the bus fell quiet and then
    // listens listenWindowMs for a frame; frames to it outside that window
    // are ignored, as a real controller does.
    void setPolling(quint8 address, int periodMs, int listenWindowMs = 40);
    void stopPolling();
    quint8 pollingAddress() const;
    int pollPeriodMs() const;
    int listenWindowMs() const;
    // listenWindowMs above 0: the station polls again right behind each
    // answer, in the same run of bytes, and then listens that long; the PC
    // reads the answer and the poll at once. 0: it polls periodMs after the
    // bus fell quiet, as above.
    void setPollBehindAnswers(int listenWindowMs);
    int pollBehindAnswersListenMs() const;

    // The device's own time between the end of a request and its answer.
    void setAnswerDelayMs(int ms);
    int answerDelayMs() const;

    // --- Faults ---
    void injectFault(const SimFault &fault, int count = 1);
    void clearFaults();
    // A silent bus: no polls, no answers (frames are still recorded).
    void setSilent(bool silent);
    // What the line reads before each poll decision: whether the bus is
    // silent. Once the line has read a silence, no poll decided before it
    // can still go out: silenceObserved() tells a test so.
    bool readSilenceForLine();
    bool silenceObserved() const;
    bool isSilent() const;

    // --- What the PC may expect ---
    // Every whole frame of the PC on the serial line is decided once, when
    // the line has it: answered or left unanswered (nobody there, a fault, a
    // frame to the poller outside its window). A test carrier waits for the
    // decision on the frame it just wrote, so that it waits as long as a
    // loaded machine needs for an answer that is coming and hardly at all
    // for one that is not.
    int decisionCount() const;
    // Whether frame number after + 1 is answered; nothing when no decision
    // came within timeoutMs.
    std::optional<bool> waitForDecision(int after, int timeoutMs) const;
    // The answer decided for frame number n + 1, its pieces with their
    // delays (empty when unanswered).
    SimOutgoing decidedAnswer(int n) const;

    // --- Answers on a clock the test controls ---
    // Held answers leave only when the test releases them, piece by piece,
    // not after their delays on the endpoint's real-time clock: the test
    // reads each piece's delay in decidedAnswer() and releases it when its
    // own clock says the device would send it. Polls and spontaneous
    // traffic keep the real-time clock; a held answer keeps the bus busy.
    void setAnswersHeld(bool held);
    bool answersHeld() const;
    void releaseHeldPiece();
    int heldPiecesReleased() const;
    // Whether every released piece is on the wire, waiting up to timeoutMs.
    bool waitForReleasedPiecesSent(int timeoutMs) const;

    // --- Spontaneous traffic (button reports ...) ---
    void sendSpontaneous(const SimFrame &frame);
    void sendRaw(const QByteArray &bytes);

    // --- Record ---
    QList<SimRecord> records() const;
    void clearRecords();
    QList<SimFrame> framesFromPc() const; // whole frames the PC sent, in order
    QList<SimFrame> framesHeardFromPc() const; // those a station took
    int pollCount() const;

    template<typename F>
    auto withLock(F &&f) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return f();
    }

    // --- Endpoint side ---
    // The answer to one frame of the PC (empty when nobody answers).
    SimOutgoing answer(const SimFrame &request);
    // Polls and spontaneous frames as bytes.
    QByteArray pollBytes() const;
    QList<QByteArray> takeSpontaneous();
    void record(SimRecord::Direction direction, double atMs, const QByteArray &bytes, bool accepted = true);
    void decided(bool answered);
    void decided(const SimOutgoing &answer);
    // Held answers: whether a released piece may go out now (it is then
    // counted as taken), and that a taken piece is on the wire.
    bool takeReleasedPiece();
    void releasedPieceSent();
    // Called when a piece is released, to wake the endpoint's loop.
    void setEndpointWake(std::function<void()> wake);

private:
    SimOutgoing applyFault(const SimFrame &reply);

    mutable std::recursive_mutex m_mutex;
    QMap<QPair<quint8, quint8>, SimHandler> m_handlers; // (address, command)
    QMap<quint8, SimHandler> m_stations;
    QList<SimFault> m_faults;
    QList<QByteArray> m_spontaneous;
    static QList<SimFrame> framesFrom(const QList<SimRecord> &records, bool heardOnly);
    QList<SimRecord> m_records;
    quint8 m_pollingAddress = 0;
    int m_pollPeriodMs = 50;
    int m_listenWindowMs = 40;
    int m_pollBehindAnswersListenMs = 0;
    int m_answerDelayMs = 1;
    bool m_silent = false;
    bool m_silenceObserved = false;
    QList<bool> m_decisions;
    QList<SimOutgoing> m_decidedAnswers;
    mutable std::condition_variable_any m_decision;
    bool m_answersHeld = false;
    int m_heldReleased = 0;
    int m_heldTaken = 0;
    int m_heldSent = 0;
    std::function<void()> m_endpointWake;
};
