#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ButtonPressPoller;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Learns a push-button's identifier: the installer presses the button and
// the dialog shows its 16 hexadecimal digits; OK hands them to the opener.
//
// Opened by the structure tree (source "TorvikStructure"), it polls the
// Torvik's last-button register every 500 ms through the poller it is
// given, which holds the link gate until the dialog closes. Opened by the
// QEL Audio window (source "AudioCommand"), it sends nothing and shows the
// last identifier the link's receive parser recorded.
class FrmIdentificationBouton : public QDialog
{
    Q_OBJECT

public:
    enum class Source { TorvikStructure, AudioCommand };

    explicit FrmIdentificationBouton(QWidget *parent = nullptr);
    ~FrmIdentificationBouton() override;

    // Properties the openers set before showing it.
    QString P_CleNoeud;
    void setSource(Source source); // AudioCommand empties the last identifier
    Source source() const { return m_source; }
    qint16 AudioCommand = 0;
    qint16 QelAudio = 0;
    // The bus side for the structure's source (owned; released with the dialog).
    void setPoller(std::unique_ptr<ButtonPressPoller> poller);

    QLabel *Label1;
    QLineEdit *TxtIdentification;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;
    QTimer *TmrLookTouchID;

    bool FinIdentification = false;

signals:
    // OK with a valid identifier: for the push-button node P_CleNoeud.
    void identifiedForStructure(const QString &buttonKey, const QString &identifier);
    // OK with a valid identifier for an audio command (already stored).
    void identifiedForAudioCommand(qint16 qelAudio, qint16 audioCommand, const QString &identifier);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void TmrLookTouchID_Timer();
    void CmdOk_Click();
    void CmdAnnuler_Click();
    void releaseBus();

    Source m_source = Source::TorvikStructure;
    std::unique_ptr<ButtonPressPoller> m_poller;
    bool m_polling = false; // a tick's exchange runs (its waits may run events)
};
