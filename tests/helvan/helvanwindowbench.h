#pragma once

// The connected Helvan window's test bench: the simulated Helvan bus
// reached without a carrier (link kind "IP", so that no adapter is
// searched), a customer file and a scripted prompter.

#include "helvan/forms/frmhelvanconnecte.h"
#include "helvan/modulestrouves.h"
#include "helvanfixture.h"
#include "simhelvan.h"
#include "simsender.h"
#include "common/translation.h"

#include <QtTest>
#include <memory>

class HelvanWindowBench : public HelvanBench
{
public:
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<SimSender> sender;

    ~HelvanWindowBench() { helvan.reset(); } // before its bus

    void start()
    {
        startEnvironment();
        Variables::GlobalMode = ControllerKind::Helvan;
        Variables::TypeCom = LinkKind::Ip;
        bus = std::make_unique<SimBus>();
        helvan = std::make_unique<SimHelvan>(*bus);
        sender = std::make_unique<SimSender>(*bus);
        makeCustomerFile();
        ConnectedHelvan::TestPresenceOk = false;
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
        stopEnvironment();
        Variables::TypeCom = LinkKind::Usb;
    }

    FrmHelvanConnecte *openWindow() { return FrmHelvanConnecte::openWindow(nullptr, *sender, &ProgressWindow::none()); }

    // How many times message number was shown.
    int count(int number) const
    {
        int c = 0;
        for (const Prompter::Message &m : prompter->messages)
            c += m.text == TexteTraduction(number) ? 1 : 0;
        return c;
    }
};
