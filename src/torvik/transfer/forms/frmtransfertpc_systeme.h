#pragma once

#include "common/forms/writeprogresswindow.h"

#include <QDialog>
#include <functional>

class FrameSender;
class QPushButton;
class QRadioButton;

// The programming dialog: every parameter or only the changed ones, then
// Ok runs the transfer (TransferSequence) with the dialog hidden. It is
// unloaded at the end of the transfer, on every failure exit, by Cancel and
// by its close box; after an unexpected error it stays loaded and hidden,
// and the programming menu shows that same window again.
class FrmTransfertPC_Systeme : public QDialog
{
    Q_OBJECT

public:
    // Shows the loaded window, or loads one (not modal).
    static FrmTransfertPC_Systeme *showWindow();
    static FrmTransfertPC_Systeme *instance();

    QRadioButton *OptTout = nullptr;
    QRadioButton *OptModifie = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdAnnuler = nullptr;

    bool isRunning() const { return m_running; }

    // Tests: another transport and gate than the program's.
    void setFrameSender(FrameSender *sender) { m_sender = sender; }
    void setGate(std::function<bool(qint16)> gate) { m_gate = std::move(gate); }

    void CmdOk_Click();
    void CmdAnnuler_Click();

signals:
    // True when the transfer starts, false when it has ended: while it runs
    // nothing may change or close the customer file.
    void transferRunning(bool running);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit FrmTransfertPC_Systeme(QWidget *parent = nullptr);
    void Form_Load();
    void unload();

    FrameSender *m_sender;
    std::function<bool(qint16)> m_gate;
    WriteProgressWindow m_progress;
    bool m_running = false;
};
