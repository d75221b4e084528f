#pragma once

#include "link/framesender.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// The board terminal test: once a second the state of the Torvik's 14 board
// terminals is read and shown; the refresh button has the Torvik re-read its
// terminals (command 54). The buttons only set requests, carried out by the
// next tick, so that a click during a bus wait never starts a second
// exchange. The gate is taken by the opener and released when the test
// ends.
class TerminalTest
{
public:
    static constexpr int Terminals = 14;
    static constexpr int FirstTickMs = 50;
    static constexpr int PeriodMs = 1000;

    class Display
    {
    public:
        virtual ~Display() = default;
        // terminal 1 to 14
        virtual void setTerminalState(int terminal, const QString &text) = 0;
        virtual void setRefreshEnabled(bool enabled) = 0;
        // The test is over and the gate released: the window goes.
        virtual void closeWindow() = 0;
    };

    using Gate = std::function<bool(qint16)>;

    enum class TickEnd {
        Restart, // the timer restarts with PeriodMs
        Closed,  // the gate is released and the window asked to close
        Stopped, // an error inside the tick: no more ticks
    };

    TerminalTest(Display &display, FrameSender &sender, Gate gate = {});

    // Texts of the state codes, fetched once (at load).
    void loadTexts();
    QString stateText(int code) const;
    // Name of terminal n: message 103, a space, n.
    static QString terminalName(int terminal);

    void requestRefresh();
    // Close asked by the Close button (or No after a failed poll). When no
    // tick will come any more (an error stopped the timer) the test ends at
    // once.
    void requestClose();
    // The window goes by its close box: the gate is released too.
    void windowClosing();

    TickEnd tick();
    bool tickRunning() const { return m_inTick; }
    bool ended() const { return m_ended; }

private:
    void poll();
    void end();

    Display &m_display;
    FrameSender &m_sender;
    Gate m_gate;
    QString m_texteEtat3;
    QString m_texteEtat4;
    bool m_demandeRafraichissement = false;
    bool m_demandeFermeture = false;
    bool m_inTick = false;
    bool m_stopped = false;
    bool m_ended = false;
};
