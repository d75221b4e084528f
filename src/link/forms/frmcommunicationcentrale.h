#pragma once

#include "link/etatliaison.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The window in which the installer chooses how the PC reaches the
// installation: the serial port ("USB") or the UDP link through an Ostrel
// interface ("IP"), whether the UDP link opens with every customer file,
// and the link tests. Changes to the link values take effect at once; OK
// stores the port and the IP choice, Cancel puts the three link values back
// as they were when the window loaded, the close box leaves them as they are.
//
// While it is loaded it shows the UDP link's state (IpLinkStateView) and is
// found by TestFormChargee("FrmCommunicationCentrale"); other code reaches
// it through instance() and the members below.
class FrmCommunicationCentrale : public QWidget, public IpLinkStateView
{
    Q_OBJECT

public:
    // The loaded window, or nullptr.
    static FrmCommunicationCentrale *instance();
    // Loads the window without showing it when it is not loaded (its load
    // runs then); answers the loaded one. nullptr without a widget
    // application.
    static FrmCommunicationCentrale *load();

    // Link kind.
    QRadioButton *OptUSB;
    QRadioButton *OptIP;
    QGroupBox *FraUSB;
    QGroupBox *FraIP;

    // Serial side.
    QLabel *Label1;
    QComboBox *CmbPort;
    QPushButton *CmdTestPresenceUSB;
    QLabel *ImgUSB; // fixed picture
    QLabel *ImgUSBOk;
    QLabel *ImgUSBPasOk;
    QPushButton *CmdTestComCentrale;
    QLabel *ImgComCentrale; // fixed picture
    QLabel *ImgComCentraleOk;
    QLabel *ImgComCentralePasOk;
    QLabel *LblVersion;

    // UDP side.
    QPushButton *CmdConfigConIP;
    QLabel *Label2;
    QLabel *ImgIP; // fixed picture
    QLabel *ImgIPOk;
    QLabel *ImgIPPasOk;
    QLabel *LblVersionOSTRELFromIP;
    QLabel *LblMsgIP;
    QPushButton *CmdTestOstrelCentrale;
    QLabel *ImgOstrelCentrale; // fixed picture
    QLabel *ImgOstrelCentraleOk;
    QLabel *ImgOstrelCentralePasOk;
    QLabel *LblVersionFromIP;
    QCheckBox *ChkIPParDefaut;

    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

    // The values taken at load, which Cancel puts back.
    qint16 portComOrigine() const { return m_portComOrigine; }
    qint16 ipEnableOrigine() const { return m_ipEnableOrigine; }
    LinkKind typeComOrigine() const { return m_typeComOrigine; }

    // The UDP link's state: the link pictures and the controller test over
    // UDP, which a lost link also resets.
    void showIpLinkState(bool connected) override;

    // The Ostrel interface settings window opened from this one: it closes
    // when this one unloads.
    void attachOstrelSettings(QWidget *window) { m_ostrelSettings = window; }
    // What the IP configuration button opens: the program installs the
    // Ostrel interface settings window here (this library knows no Ostrel
    // window); the opener shows it modeless and answers it.
    static void setOstrelSettingsOpener(std::function<QWidget *()> opener);

public slots:
    // Mouse presses on the options and the check box (the link follows the
    // press, not the click).
    void OptUSB_MouseDown();
    void OptIP_MouseDown();
    void ChkIPParDefaut_MouseDown();

    void CmdConfigConIP_Click();
    void CmdOk_Click();
    void CmdAnnuler_Click();

    // The link tests.
    void CmdTestPresenceUSB_Click();
    void CmdTestComCentrale_Click();
    void CmdTestOstrelCentrale_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    FrmCommunicationCentrale();
    ~FrmCommunicationCentrale() override;

    void buildControls();
    void Form_Load();
    void Form_Unload();
    void InitialiseListePort();
    void InitialiseEcran();
    void ResetSymboles();
    void SauveParametresLiaison();
    void RestaureParametresLiaison();
    void EnregistreParametresCom();
    void unloadWindow();

    // Outcome displays of the tests.
    void showAdapterResult(bool ok);
    void showSerialControllerResult(bool ok);
    void showIpControllerResult(bool ok);
    // The controller tests' common part. Torvik: the access test, then the
    // identity block (message 49 when it cannot be read); true with the
    // version. Helvan: the ZEF module search (message 232 when none
    // answers). Both show their outcome through affiche.
    bool testTorvikController(const std::function<void(bool)> &showResult, QString &version);
    bool testHelvanController(const std::function<void(bool)> &showResult);

    void onLinkUnloaded();
    void onLblMsgIPChanged(const QString &text, bool visible);

    qint16 m_portComOrigine = 0;
    qint16 m_ipEnableOrigine = 0;
    LinkKind m_typeComOrigine = LinkKind::Usb;
    bool m_unloaded = false;
    QPointer<QWidget> m_ostrelSettings;
};
