#pragma once

#include "link/framesender.h"
#include "torvik/transfer/terminaltest.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The board terminal test window: the live state of the Torvik's 14 board
// terminals, read once a second. Opened by the main window once it took
// the link gate; every way of closing it releases the gate.
class FrmEtatZoneSurPCB : public QWidget, private TerminalTest::Display
{
    Q_OBJECT

public:
    explicit FrmEtatZoneSurPCB(FrameSender &sender = TransportSender::instance(), TerminalTest::Gate gate = {},
                               QWidget *parent = nullptr);
    ~FrmEtatZoneSurPCB() override;

    void CmdRafraichiEtatEntree_Click();
    void CmdFermer_Click();
    void TimerActualise_Timer();

    QList<QLabel *> LblEntree;
    QList<QLineEdit *> TxtEtat;
    QPushButton *CmdRafraichiEtatEntree = nullptr;
    QPushButton *CmdFermer = nullptr;
    QTimer *TimerActualise = nullptr;

    // The polling timings (the test shortens them).
    void setTimings(int firstTickMs, int periodMs);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setTerminalState(int terminal, const QString &text) override;
    void setRefreshEnabled(bool enabled) override;
    void closeWindow() override;

    TerminalTest m_test;
    int m_periodMs = TerminalTest::PeriodMs;
};
