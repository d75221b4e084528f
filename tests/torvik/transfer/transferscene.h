#pragma once

// A full installation ready to go to the simulated Torvik over the real
// serial carrier: a scratch program folder, a scripted prompter, the link
// on a clock that counts the pauses it asks for, the simulated controller
// with its whole programming memory behind a pseudo-terminal, the program
// in a Torvik session and a customer file filled as a full installation.
//
// The transport waits for each answer as the bus decided about its frame
// (SimDecidedWaitSerial): long for an answer that is coming, hardly at all
// when nobody answers, so that a stall of a loaded machine never turns an
// answer into a silence.

#include "transferfixture.h"
#include "transfersimfixture.h"

#include "link/lienprg_rs485.h"
#include "scriptedprompter.h"
#include "simdecidedwaitserial.h"
#include "testenvironment.h"

#include <QDateTime>
#include <QtTest>
#include <memory>

class TransferScene
{
public:
    // The PC's date and time as the transfer sends them (a Monday).
    static QDateTime pcTime() { return {QDate(2026, 12, 14), QTime(10, 35)}; }
    // The controller polls 5 ms after the bus fell quiet and listens 250 ms
    // after each poll. A stall of the program longer than that between a
    // poll and its frame costs one try (the frame goes unanswered and its
    // wait is short); each frame has three, each after a poll of its own.
    // A longer window costs much time: a poll that the receive event reads
    // between two sends does not count at the next send, and the program
    // then waits out the whole window.
    static constexpr int PollPeriodMs = 5;
    static constexpr int ListenWindowMs = 250;

    TransferScene()
    {
        LienPrgRS485::setClock([] { return pcTime(); });
        db = TransferFixture::createCustomerFile(env);
        TransferFixture::fillFullInstallation(db);
    }
    ~TransferScene()
    {
        stopBus();
        LienPrgRS485::setClock({});
    }
    TransferScene(const TransferScene &) = delete;
    TransferScene &operator=(const TransferScene &) = delete;

    // The bus anew, the serial host loaded on it and the link's clock
    // running speed times faster than real time; false when the simulator
    // or the port could not start.
    bool startBus(int clockSpeed = 1)
    {
        stopBus();
        clock = std::make_unique<PauseCountingClock>(false, clockSpeed);
        Link::setClock(clock.get());
        sim = std::make_unique<TransferSimFixture>(0, PollPeriodMs, ListenWindowMs);
        if (!sim->started || !sim->load())
            return false;
        TransferFixture::startTorvikSession();
        carrier = std::make_unique<SimDecidedWaitSerial>(serialHostPort, sim->bus);
        inPlace = std::make_unique<SerialLinkReplaced>(*carrier);
        return true;
    }

    TestEnvironment env;
    ScriptedPrompter prompter;
    QString db;
    std::unique_ptr<PauseCountingClock> clock;
    std::unique_ptr<TransferSimFixture> sim;
    std::unique_ptr<SimDecidedWaitSerial> carrier;

private:
    void stopBus()
    {
        inPlace.reset();
        carrier.reset();
        sim.reset();
        Link::setClock(nullptr);
        clock.reset();
    }

    std::unique_ptr<SerialLinkReplaced> inPlace;
};
