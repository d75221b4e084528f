#pragma once

#include "simbus.h"
#include "simhelvan.h"
#include "simostrel.h"
#include "simqelaudio.h"
#include "simtorvik.h"
#include "simtorvikprogram.h"

#include <QString>
#include <memory>

// A whole installation on one simulated bus, as the simulator program plays
// it for a person trying Quarnel: the Torvik with its memory, the relay-group
// unit, the Ostrel interface, ZEF input modules, QEL output modules and QEL
// Audio modules. The Torvik knows the modules for its bus scan and relay
// test, and its terminals are in a mix of states. Commands typed to the
// program (command()) press buttons and change terminal states on demand.
class SimInstallation
{
public:
    struct Options
    {
        bool helvan = false;  // no polls: the Helvan environment
        int pollPeriodMs = 50;
        int zefModules = 2;   // ZEF input modules 1..n (addresses 20 on)
        int qelModules = 2;   // QEL output modules 1..n (addresses 60 on)
        int audioModules = 1; // QEL Audio modules 1..n (addresses 80 on)
        // The ZEF and QEL addresses without a module acknowledge at once
        // rather than stay silent (a shortcut for searches over UDP).
        bool absentModulesAcknowledge = false;
    };

    SimInstallation(SimBus &bus, const Options &options);

    // Carries out one typed command and returns what to print; an unknown
    // command returns the list of commands.
    QString command(const QString &line);
    static QString commandHelp();

    // A push-button with this identifier (8 bytes) pressed: the Torvik's
    // button register takes it, and on a Helvan bus ZEF input module n (when
    // there is one) plays and reports it.
    void press(const QByteArray &identifier, int zefModule = 1);
    // The state code of Torvik terminal 1..14 (1 10k, 2 5k, 3 cut, 4 short).
    void setTerminal(int terminal, int code);

    SimTorvikProgram &program() { return *m_program; }
    SimHelvan &helvan() { return *m_helvan; }
    SimQelAudio &audio() { return *m_audio; }

private:
    SimBus &m_bus;
    Options m_options;
    std::unique_ptr<SimTorvik> m_torvik;
    std::unique_ptr<SimTorvikProgram> m_program;
    std::unique_ptr<SimOstrel> m_ostrel;
    std::unique_ptr<SimQelAudio> m_audio;
    std::unique_ptr<SimHelvan> m_helvan;
};
