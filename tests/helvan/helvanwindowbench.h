#pragma once

// The connected Helvan window's test bench: the simulated Helvan bus
// reached without a carrier (link kind "IP", so that no adapter is
// searched), a customer file and a scripted prompter.

#include "helvan/forms/frmhelvanconnecte.h"
#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "scriptedprompter.h"
#include "simhelvan.h"
#include "simsender.h"
#include "testenvironment.h"
#include "common/translation.h"

#include <QtTest>
#include <memory>

class HelvanWindowBench
{
public:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimHelvan> helvan;
    std::unique_ptr<SimSender> sender;
    QString file;

    void start()
    {
        env = std::make_unique<TestEnvironment>();
        Variables::Langue = 1;
        Variables::GlobalMode = ControllerKind::Helvan;
        Variables::TypeCom = LinkKind::Ip;
        prompter = std::make_unique<ScriptedPrompter>();
        bus = std::make_unique<SimBus>();
        helvan = std::make_unique<SimHelvan>(*bus);
        sender = std::make_unique<SimSender>(*bus);
        file = HelvanFixture::creeFichierClient(*env);
        HelvanBus::reset();
        HelvanConnecte::TestPresenceOk = false;
    }
    // Closes the window when it is still there, then drops the bench.
    void stop()
    {
        if (FrmHelvanConnecte *w = FrmHelvanConnecte::instance()) {
            QPointer<FrmHelvanConnecte> p(w);
            w->close();
            QTRY_VERIFY(!p);
        }
        sender.reset();
        helvan.reset();
        bus.reset();
        prompter.reset();
        env.reset();
        Variables::TypeCom = LinkKind::Usb;
    }

    FrmHelvanConnecte *ouvre() { return FrmHelvanConnecte::openWindow(nullptr, *sender, &FenetreAttente::aucune()); }

    // How many times message number was shown.
    int count(int number) const
    {
        int c = 0;
        for (const Prompter::Message &m : prompter->messages)
            c += m.text == TexteTraduction(number) ? 1 : 0;
        return c;
    }
};
