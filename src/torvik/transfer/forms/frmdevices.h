#pragma once

#include "link/framesender.h"
#include "torvik/transfer/busscan.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The bus scan window: lists the modules that the Torvik finds on its bus.
// Nothing is read when it opens; each press of the scan button runs one
// scan. A close asked while a scan runs is carried out when the scan ends;
// closing the window releases a gate that a failed scan kept.
class FrmDevices : public QWidget, private BusScan::Display
{
    Q_OBJECT

public:
    explicit FrmDevices(FrameSender &sender = TransportSender::instance(), BusScan::Gate gate = {},
                        QWidget *parent = nullptr);
    ~FrmDevices() override;

    void CmdActualiser_Click();
    void CmdFermer_Click();

    bool scanning() const { return m_scanning; }

    QListWidget *LstDevices = nullptr;
    QProgressBar *AnalyseBar = nullptr;
    QPushButton *CmdActualiser = nullptr;
    QPushButton *CmdFermer = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void clearLines() override;
    void addLine(const QString &line) override;
    void setProgress(int percent) override;
    void letEventsRun() override;
    void scanEnded() override;

    BusScan m_scan;
    bool m_scanning = false;
    bool m_closeAsked = false;
};
