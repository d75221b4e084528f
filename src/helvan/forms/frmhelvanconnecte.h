#pragma once

#include "helvan/forms/durationbox.h"
#include "helvan/zefmode.h"
#include "helvan/presence.h"
#include "helvan/helvansession.h"
#include "link/framesender.h"
#include "link/helvanscreenhook.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class ProgressWindow;

// The window in which the installer works live on a connected Helvan: the
// modules found on the bus, the reset, the learning of push-buttons for the
// outputs, the special functions, and the transfers between the input
// modules and the customer file. Six screens, chosen by the menu column.
//
// While it is loaded it is the receive parser's Helvan screen (last press
// and sound). A bus exchange of the window is never interrupted by its own
// close, a quit or a second click: the close waits for the exchange to end
// and a click during an exchange does nothing.
class FrmHelvanConnecte : public QWidget, public Link::HelvanScreen
{
    Q_OBJECT

public:
    // Shows the window in the MDI area, loading it when it is not loaded;
    // a loaded window is only brought to the front. The sender and the
    // waiting window are the program's own unless a test gives others.
    static FrmHelvanConnecte *openWindow(QMdiArea *area, FrameSender &sender = TransportSender::instance(),
                                     ProgressWindow *progress = nullptr);
    static FrmHelvanConnecte *instance();

    // Link::HelvanScreen
    void setLastPressCaption(const QString &caption) override;
    bool soundSignalTicked() const override;

    // Window-level state.
    int MenuEnCours = 0;
    int MenuPrecedent = 0;
    // The instruction frame the blink timer toggles.
    enum class CadreClignotant { None, AttribRelais, FonctionSpeciale };
    CadreClignotant CibleClignotement = CadreClignotant::None;
    bool exchangeRunning() const { return m_busy; }
    HelvanSession &session() { return m_session; }

    // The menu column and the common controls.
    std::array<QPushButton *, 6> CmdMenu{};
    QLabel *ImgFlecheMenu;
    QStackedWidget *FraMenuStack;
    std::array<QWidget *, 6> FraMenu{};
    QCheckBox *ChkSignalSonore;
    QLabel *Label2;
    QLabel *LblIdIn;
    QTimer *TmrClignotant;
    QTimer *TmrTestUSB;

    // Screen 0.
    QLabel *Label10, *Label11;
    QListWidget *LstModuleIn, *LstModuleOut;
    QPushButton *CmdInterrogeBus;
    QLabel *ImgAttention, *ImgOk, *LblSup8, *LblDeconnexionUSB, *LblExplicationUSB, *LblUSBOK;
    // Screen 1.
    QLabel *Label14;
    QPushButton *CmdReset;
    // Screen 2.
    QGroupBox *Frame1;
    std::array<QRadioButton *, 3> OptAjoutRetrait{};
    QLabel *Label8, *Label9;
    std::array<QPushButton *, 8> CmdSelectionModule{};
    QLabel *ImgIndiqueModuleOut1, *ImgIndiqueModuleOut2;
    std::array<QLabel *, 8> ImgIndicSortie{};
    std::array<QRadioButton *, 8> OptAttribRelais{};
    QFrame *ShpAttribRelais;
    QLabel *LblRetourAttribRelais;
    // Screen 3.
    QLabel *Label12;
    std::array<QPushButton *, 9> CmdSelectionModuleInBis{};
    QLabel *ImgIndiqueModuleIn1Bis, *ImgIndiqueModuleIn2Bis;
    std::array<QCheckBox *, 5> ChkFonctionSpeciale{};
    DurationBox *TxtTempsTM1, *TxtTempsTM2, *TxtTempsTM3;
    QLabel *Label4, *Label5, *Label6;
    QPushButton *CmdEcrireFctSpecialeEtTimer;
    // Screen 4.
    QLabel *Label7, *Label13;
    std::array<QPushButton *, 8> CmdSelectionModuleIn{};
    QLabel *ImgIndiqueModuleIn1, *ImgIndiqueModuleIn2;
    QRadioButton *OptRecordCT1, *OptRecordCT2, *OptRecordTM1, *OptRecordTM2, *OptRecordTM3;
    QFrame *ShpFonctionSpeciale;
    QLabel *LblRetourModeHelvan;
    QPushButton *CmdRetourUtilisation;
    // Screen 5.
    QPushButton *CmdTransfertPCVesrHelvan, *CmdTransfertHelvanVersPC;

public slots:
    void CmdMenu_Click(int index);
    void CmdInterrogeBus_Click();
    void CmdReset_Click();
    void OptAjoutRetrait_MouseDown(int index);
    void CmdSelectionModule_Click(int index);
    void OptAttribRelais_MouseDown(int index);
    void CmdSelectionModuleIn_Click(int index);
    void CmdRetourUtilisation_Click();
    void OptRecord_MouseDown(ZefMode::SpecialFunction function);
    void CmdSelectionModuleInBis_Click(int index);
    void CmdEcrireFctSpecialeEtTimer_Click();
    void CmdTransfertHelvanVersPC_Click();
    void CmdTransfertPCVesrHelvan_Click();
    void TmrClignotant_Timer();
    void TmrTestUSB_Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FrmHelvanConnecte(FrameSender &sender, ProgressWindow &progress);
    ~FrmHelvanConnecte() override;

    void buildControls();
    void Form_Load();
    void Form_Unload();
    void GestionEcranMenu();
    void readChosenModule();
    void showVerdict(PresenceVerdict verdict);
    void fillLists();
    void placeArrow(QWidget *button, std::initializer_list<QLabel *> images);
    void stopBlinking(QFrame *frame);
    void showOutputs(bool visible);
    void untickOutputs();
    void untickRecordings();
    void setMenusEnabled(bool enabled);
    void closeWindow();
    QList<int> listedModules() const;

    // Runs one bus exchange of the window: nothing when one is running; a
    // close asked for meanwhile happens once it is over.
    template<typename F>
    void runExchange(F &&f);

    FrameSender &m_sender;
    ProgressWindow &m_progress;
    HelvanSession m_session;
    bool m_busy = false;
    bool m_closeAsked = false;
    bool m_unloaded = false;
    bool m_watchTickRunning = false; // a watch tick is under way
    int m_refusedAdapterPort = 0;    // adapter port that would not open, reported once
};

// Program-wide state the window keeps between its openings.
namespace ConnectedHelvan {
inline bool TestPresenceOk = false;
inline bool AdaptateurUSBTrouve = false;
inline QString PortAdaptateurUSB;
} // namespace ConnectedHelvan
