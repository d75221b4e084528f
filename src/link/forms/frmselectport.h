#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The small dialog in which the installer chooses the COM port (1 to 16) of
// the serial link: it preselects the port of a single USB adapter, switches
// the serial port at once to each port chosen in its list (going back to
// the previous one when the new one cannot be opened), tests the link
// through the link gate, and on OK stores the port and sets the serial link
// up again. Its close box does nothing; it closes through OK or Cancel.
class FrmSelectPort : public QDialog
{
    Q_OBJECT

public:
    explicit FrmSelectPort(QWidget *parent = nullptr);

    QLabel *Label1;
    QComboBox *CmbPort;
    QPushButton *CmdTestConnexion;
    QLabel *LblResultatCommunication;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

    // The port in use before the last change made in the list.
    qint16 previousPort() const { return m_previousPort; }

public slots:
    void CmbPort_Click();
    void CmdTestConnexion_Click();
    void CmdOk_Click();
    void CmdAnnuler_Click();

    // The close box and Esc do nothing.
    void reject() override;
    // Closes and unloads: the next opening starts afresh.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    // Selects a list position the way the user does: the list's handling
    // runs when the position changes.
    void selectPosition(int position);

    qint16 m_previousPort = 0;
};
