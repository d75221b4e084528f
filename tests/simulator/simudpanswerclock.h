#pragma once

// The link's clock for tests over the UDP link to the simulated interface,
// which answers from the test's own event loop. It keeps real time, except
// that it stands still while the interface owes the program something: a
// datagram of the program's not read yet, a device's answer waiting for
// its delay, or an answer sent and not yet handled by the program's link.
// A wait of the transport therefore never runs out on a stall of a loaded
// machine while its answer is on the way, and a silence still costs the
// wait's real time. Installed as the link's clock while it lives.

#include "link/carrier.h"
#include "link/frmudp.h"
#include "sim_ostrel_udp.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

class SimUdpAnswerClock : public Link::Clock
{
public:
    // Real time after which the clock moves on even though something still
    // seems owed (a datagram the program dropped unhandled).
    static constexpr int GuardMs = 10000;

    explicit SimUdpAnswerClock(SimOstrelUdp &sim) : m_sim(sim)
    {
        m_real.start();
        m_sent = QObject::connect(&sim, &SimOstrelUdp::busAnswerSent, &sim, [this] { m_answerUnhandled = true; });
        Link::setClock(this);
    }
    ~SimUdpAnswerClock() override
    {
        // A clock made to replace this one is already installed.
        if (&Link::clock() == this)
            Link::setClock(nullptr);
        QObject::disconnect(m_sent);
        QObject::disconnect(m_handled);
    }
    SimUdpAnswerClock(const SimUdpAnswerClock &) = delete;
    SimUdpAnswerClock &operator=(const SimUdpAnswerClock &) = delete;

    qint64 nowMs() const override
    {
        followLink();
        const qint64 real = m_real.elapsed();
        const bool owed = m_sim.owesPc() || m_answerUnhandled;
        if (!owed)
            m_guardTripped = false;
        if (owed && !m_guardTripped && !m_standing) {
            m_standing = true;
            m_standingSince = real;
        }
        if (m_standing && (!owed || real - m_standingSince > GuardMs)) {
            m_stood += real - m_standingSince;
            m_standing = false;
            m_guardTripped = owed;
            m_answerUnhandled = false;
        }
        return (m_standing ? m_standingSince : real) - m_stood;
    }
    void sleepMs(int ms) override
    {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }

private:
    // Watches the datagrams the program's link handles (a link loaded anew
    // is a new one to watch).
    void followLink() const
    {
        FrmUDP *link = FrmUDP::instance();
        if (!link)
            m_answerUnhandled = false; // no link to hand it to
        if (link == m_link)
            return;
        QObject::disconnect(m_handled);
        m_link = link;
        m_answerUnhandled = false;
        if (link)
            m_handled = QObject::connect(link, &FrmUDP::datagramHandled, link, [this] { m_answerUnhandled = false; });
    }

    SimOstrelUdp &m_sim;
    QElapsedTimer m_real;
    QMetaObject::Connection m_sent;
    mutable QMetaObject::Connection m_handled;
    mutable QPointer<FrmUDP> m_link;
    mutable bool m_answerUnhandled = false;
    mutable bool m_standing = false;
    mutable bool m_guardTripped = false;
    mutable qint64 m_standingSince = 0;
    mutable qint64 m_stood = 0;
};
