#pragma once

// The real serial carrier against the simulated Helvan bus behind a
// pseudo-terminal, with a customer file: what the end-to-end tests share.

#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "link/carrier.h"
#include "link/helvanscreenhook.h"
#include "serialsimfixture.h"
#include "simdecidedwaitserial.h"
#include "simhelvan.h"

#include <QtTest>
#include <memory>

class HelvanSerialBus : public HelvanBench
{
public:
    std::unique_ptr<SerialSimFixture> sim;

    ~HelvanSerialBus() { helvan.reset(); } // before its bus

    bool start()
    {
        startEnvironment();
        sim = std::make_unique<SerialSimFixture>(0);
        if (!sim->started)
            return false;
        sim->torvik.reset(); // a Helvan bus: no Torvik
        helvan = std::make_unique<SimHelvan>(sim->bus);
        if (!sim->load())
            return false;
        sim->useDecidedWaits();
        return makeCustomerFile();
    }
    void stop()
    {
        helvan.reset();
        sim.reset();
        stopEnvironment();
        Link::setHelvanScreen(nullptr);
    }

    // Payloads the simulated bus received, to one address (0: all).
    QList<QByteArray> received(int address = 0) const
    {
        QList<QByteArray> p;
        for (const SimFrame &f : sim->bus.framesFromPc())
            if (address == 0 || f.destination == address)
                p.append(f.payload);
        return p;
    }
    // Input modules 1 and 3, output module 2.
    void fillBus()
    {
        for (int n : {1, 3})
            helvan->addZef(n, HelvanFixture::filledModule(n));
        helvan->addQel(2);
    }
};
