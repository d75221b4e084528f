#pragma once

#include "link/framesender.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class WriteProgress;

// The data-transfer frame of the QEL Audio window: the modules of the open
// customer file, each with a tick, and the two buttons that write the audio
// commands of the ticked modules into them or read them back. While a
// transfer runs both buttons are disabled; the frame survives its window's
// close during the transfer, which then stops at its next step.
class AudioTransferFrame : public QWidget
{
    Q_OBJECT

public:
    // The program's transport and progress window unless a test gives others.
    explicit AudioTransferFrame(QWidget *parent = nullptr, FrameSender &sender = TransportSender::instance(),
                                WriteProgress *progress = nullptr);
    ~AudioTransferFrame() override;

    // Refills the list from QelAu_Qel: "name (address)", every module ticked.
    void refreshModules();

    QListWidget *LstListeQelTransfert;
    QPushButton *CmdEcrireCommandeAudio;
    QPushButton *CmdLireCommandeAudio;

    void CmdEcrireCommandeAudio_Click();
    void CmdLireCommandeAudio_Click();

signals:
    void transferRunning(bool running);

private:
    void transfer(bool write);

    FrameSender &m_sender;
    WriteProgress *m_progress;
    bool m_ownsProgress = false;
};
