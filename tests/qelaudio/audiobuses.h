#pragma once

// Simulated QEL Audio modules with a customer file, for one test each:
// reached at once through the simulator's own frames (SimAudioBus), or over
// the real serial carrier behind a pseudo-terminal (SerialAudioBus).

#include "audiofixture.h"
#include "scriptedprompter.h"
#include "serialsimfixture.h"
#include "simdecidedwaitserial.h"
#include "simsender.h"

#include <memory>

struct SimAudioBus
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    SimBus bus;
    SimQelAudio audio{bus};
    SimSender sender{bus};
    QString file;

    SimAudioBus()
    {
        Variables::Langue = 2;
        file = AudioFixture::createCustomerFile(env);
    }
};

// A bus without a polling controller. The transport waits as long as a
// loaded machine needs for an answer the bus decided to send, and hardly at
// all after a frame that no module answers.
struct SerialAudioBus
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    SerialSimFixture sim{0};
    std::unique_ptr<SimQelAudio> audio;
    QString file;

    bool start()
    {
        Variables::Langue = 2;
        if (!sim.started)
            return false;
        sim.torvik.reset();
        audio = std::make_unique<SimQelAudio>(sim.bus);
        if (!sim.load())
            return false;
        sim.useDecidedWaits();
        file = AudioFixture::createCustomerFile(env);
        return !file.isEmpty();
    }
    ~SerialAudioBus() { audio.reset(); }
};
