#pragma once

#include "ostrel/dnsserverstates.h"
#include "ostrel/ipconfigrecord.h"
#include "ostrel/ipsettingschecks.h"
#include "ostrel/ostrelmodule.h"

#include <QPointer>
#include <QWidget>

class AddressBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The Ostrel IP interface settings of the open customer file (its IPConfig
// row): the module's own network settings, how the PC reaches it, and its
// dynamic-DNS account. OK checks and saves them and brings the IP link up to
// date; Cancel closes without saving. The buttons between the warnings act
// on the module wired to the PC's USB-RS485 adapter only: they program it
// from the fields, read it into the fields, and test its DNS resolution and
// dynamic-DNS account; nothing they do reaches the customer file before OK.
//
// Opened modeless by the communication settings window; closes with it and
// when the IP link closes.
class FrmIPParametreCarte : public QWidget
{
    Q_OBJECT

public:
    // Shows the loaded window, or loads (reads the row) and shows a new one.
    static FrmIPParametreCarte *open();
    static FrmIPParametreCarte *instance();

    // Tab 0: network settings and the module commands.
    QTabWidget *SstParametreIP;
    AddressBox *MskLocalIP;
    AddressBox *MskLocalMaskIP;
    AddressBox *MskLocalGateway;
    AddressBox *MskDDNS_IPAdressDNSServer;
    QCheckBox *ChkIPDNS;
    QLineEdit *TxtIP;
    QLineEdit *TxtPort1;
    QLabel *LblPort2;
    QComboBox *CmbPortSelectionne;
    QLineEdit *LblUser;
    QLineEdit *LblPWD;
    QPushButton *CmdProgrammeCarte;
    QPushButton *CmdLireVersion;
    QLineEdit *TxtVersion;
    QPushButton *CmdLireCarte;
    QPushButton *CmdMacAdres;
    QLineEdit *TxtMAC;

    // Tab 1: dynamic DNS and the tests.
    QCheckBox *ChkDDNSActif;
    QLineEdit *TxtDDNS_SiteName;
    QLineEdit *TxtDDNS_User;
    QLineEdit *TxtDDNS_Pwd;
    QPushButton *CmdProgrammeDDNS;
    QPushButton *CmdLitDDNS;
    QPushButton *CmdTestDNSServer;
    QLabel *ImgDNSOk;
    QLabel *ImgDNSPasOk;
    QPushButton *CmdDetailServeurDDNS;
    QPushButton *CmdTestDynDNS;
    QLabel *ImgDynDNSOk;
    QLabel *ImgDynDNSPasOk;
    QLabel *LblInfoCompteDynDNS;

    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

    // The results of the last DNS test.
    const DnsServerStates &dnsServerStates() const { return m_dns; }

    // The fields as a record (what the checks, the save and the module
    // actions take).
    IPConfigRecord fields() const;

    bool TestParametreValideProgrammation();
    bool TestParametreValideEnregistrement();
    bool TestParametreDDNSValide();

public slots:
    void CmdOk_Click();
    void CmdAnnuler_Click();
    void CmdProgrammeCarte_Click();
    void CmdLireCarte_Click();
    void CmdLireVersion_Click();
    void CmdMacAdres_Click();
    void CmdProgrammeDDNS_Click();
    void CmdLitDDNS_Click();
    void CmdTestDNSServer_Click();
    void CmdTestDynDNS_Click();
    void CmdDetailServeurDDNS_Click();
    void TxtIP_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    FrmIPParametreCarte();
    ~FrmIPParametreCarte() override;

    void buildControls();
    void buildNetworkTab(QWidget *tab);
    void buildDdnsTab(QWidget *tab);
    void Form_Load();
    void Form_Unload();
    void fill(const IPConfigRecord &record);
    void ChkIPDNS_Click(bool ticked);
    void MskLocalGateway_Change();
    void TxtPort1_Change();
    void tickIfDnsIsGateway();
    bool showCheckFailure(const std::optional<IpSettingsChecks::Failure> &failure);
    using CheckRule = std::optional<IpSettingsChecks::Failure> (*)(const IPConfigRecord &);
    bool runCheck(const char *routine, CheckRule rule);
    QWidget *fieldWidget(IpSettingsChecks::Field field) const;
    // Runs one module action: the wait pointer, the window disabled when
    // asked, the error trap; nothing when another exchange runs.
    template<typename Body>
    void moduleAction(const char *routine, bool disableWindow, Body &&body);
    // The window closed while the action waited: its controls are left
    // alone and nothing more is shown.
    bool closedMeanwhile() const;
    // No message after an action whose gate was refused or whose window
    // closed; otherwise its failure's warning or the success message.
    bool nothingToTell(const OstrelModule::Status &status) const;
    void tellOutcome(const OstrelModule::Status &status, int success);

    DnsServerStates m_dns;
    QPointer<QWidget> m_detail;
    bool m_unloaded = false;
};
