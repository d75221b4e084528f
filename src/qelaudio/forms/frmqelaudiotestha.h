#pragma once

#include "link/framesender.h"

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// A small diagnostic window that drives the QEL Audio module at bus address
// 80 live: the source, volume and balance of one speaker output, the general
// mute, the state of the four speaker outputs and the firmware version. It
// neither reads nor writes the customer file. Its texts are fixed (the
// window is not translated).
class FrmQelAudioTestHA : public QWidget
{
    Q_OBJECT

public:
    explicit FrmQelAudioTestHA(QWidget *parent = nullptr, FrameSender &sender = TransportSender::instance());

    QLineEdit *TxtSpeaker;
    QLineEdit *TxtSource;
    QLineEdit *TxtVolume;
    QLineEdit *TxtBalance;
    QSlider *Slider1;
    QPushButton *Command2; // Send
    QPushButton *Command3; // general mute
    QPushButton *Command4; // Get Info
    QPushButton *Command5; // Version
    std::array<QLineEdit *, 4> TxtAffSource{};
    std::array<QLineEdit *, 4> TxtAffVolume{};
    std::array<QLineEdit *, 4> TxtAffBalance{};
    std::array<QLineEdit *, 4> TxtAffMute{};
    std::array<QLabel *, 4> LblSpeaker{};
    QLineEdit *TxtNumCmd;
    QLineEdit *TxtVersion;

    void EnvoiReglageAudio();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Slider1_Scroll();

private:
    // Runs one exchange under the click guard; false when it did not run,
    // the module did not answer, or the window closed meanwhile.
    bool exchange(const std::function<QByteArray()> &send, int answerLength);
    void showState(const QByteArray &answer);

    FrameSender &m_sender;
};
